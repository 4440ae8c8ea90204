/*
 * Runs the save shared by both kinds of layout and reports damaged layouts. saveLayout calls
 * storeUnlessSaved, which reloads the store, looks for an equal stored layout, prompts for a tag
 * and appends the row pair. It then points the application's shared layout recordsets at the row
 * found or written. saveLayout turns the outcome into one message.
 */
#include "savedlayouts/layoutcommands.h"

#include "basic/dialogs.h"
#include "core/appstate.h"
#include "savedlayouts/layoutcolumns.h"

namespace savedlayouts {

namespace {

const QString& noticeTitle() {
    static const QString title = QStringLiteral("信息提示");
    return title;
}

// The shared saved-layout rows follow the tables of the store as they are now, on the row the
// save ended on, as the window's activation would have opened them.
void showRowsOf(const LayoutStore& store, int position) {
    // The store's recordsets become the shared ones. When no font-style row has the tag, the font
    // recordset moves to its first row instead.
    core::AppState& s = core::state();
    s.layoutRecordset = store.settings();
    s.layoutFontRecordset = store.fontStyles();
    s.layoutRecordset->setAbsolutePosition(position);
    const int partner = store.fontStyleRowOf(store.tagOf(position));
    if (partner > 0)
        s.layoutFontRecordset->setAbsolutePosition(partner);
    else
        s.layoutFontRecordset->moveFirst();
}

// The check, the prompts and the writing. False with *error when the database fails;
// *written when a new layout was stored.
bool storeUnlessSaved(const LayoutInForce& layout, bool* written, QString* error) {
    core::AppState& s = core::state();
    platform::Dialogs& d = platform::dialogs();
    LayoutStore store(s.ownDbConnection, layout.kind);
    // The reload waits while the database is held, so only a real failure ends the save here.
    if (store.reload(error, platform::OwnDb::IfHeld::Wait, QStringLiteral("设置没有保存")) !=
        LayoutStore::Reading::Read)
        return false;

    // The first stored layout equal to the one in force is named and the shared rows move to it;
    // nothing is written.
    for (int p = 1; p <= store.layoutCount(); ++p) {
        if (!layout.storedAt(store, p)) continue;
        d.messageBox(
            QStringLiteral("该设置已保存，标记为") + textOf(store.settingsValue(p, tagColumn())),
            platform::MsgButtons::Ok, platform::MsgIcon::None, noticeTitle());
        showRowsOf(store, p);
        return true;
    }

    // The prompt starts from the last tag typed, which is kept in the application state.
    s.layoutTag = d.inputBox(QStringLiteral("请为此设置输入一个标记名（<= 10字符）："),
                             noticeTitle(), s.layoutTag);
    if (s.layoutTag.isEmpty()) return true;
    // The repeat check uses the trimmed tag against settingsRowTagged's trimmed stored tags, so
    // "ab " clashes with a stored "ab".
    while (store.settingsRowTagged(trimmedForm(s.layoutTag)) > 0) {
        s.layoutTag =
            d.inputBox(QStringLiteral("标记名重复，请重新输入！"), noticeTitle(), s.layoutTag);
        if (s.layoutTag.isEmpty()) return true;
    }

    int position = 0;
    if (!store.appendPair(layout.settingsRow(s.layoutTag), fontStyleRow(layout.fonts, s.layoutTag),
                          &position, error))
        return false;
    showRowsOf(store, position);
    *written = true;
    return true;
}

}  // namespace

void saveLayout(const LayoutInForce& layout) {
    bool written = false;
    QString error;
    const bool ok = storeUnlessSaved(layout, &written, &error);
    platform::Dialogs& d = platform::dialogs();
    if (!ok)
        d.messageBox(error, platform::MsgButtons::Ok, platform::MsgIcon::None,
                     QStringLiteral("提示信息"));
    else if (written)
        d.messageBox(QStringLiteral("保存设置成功!"), platform::MsgButtons::Ok,
                     platform::MsgIcon::None, noticeTitle());
}

ApplyResult refuseDamagedLayout(const QString& why) {
    platform::dialogs().messageBox(QStringLiteral("所选设置已损坏，不能使用：%1。").arg(why),
                                   platform::MsgButtons::Ok, platform::MsgIcon::None,
                                   QStringLiteral("提示信息"));
    return ApplyResult::Refused;
}

}  // namespace savedlayouts
