/*
 * Carries out the main window's field-map buttons and builds the print records. Each move between
 * the four check lists that changes them ends in mainFm1::syncFieldMap, which copies List2 and
 * List3 into the shared list2 and list3. buildPrintRecordset reads the source table afresh, builds
 * the print query from list2, hands the result to core::setPrintRecordset and keeps in
 * printRecordsProblem why it could not be read. openMappedRecords, activationRebuild and
 * confirmFieldMap all build through it, and they decide what the user is told through reportBuild
 * or info.
 */
#include "app/fieldmap.h"

#include "app/mainfm1.h"
#include "app/opensource.h"
#include "app/printfm2.h"
#include "basic/dialogs.h"
#include "core/appstate.h"
#include "core/stateevents.h"
#include "data/sourceconnection.h"
#include "source/printquery.h"

namespace app {

namespace {

// Appends the checked items of `from` (top to bottom) to `to`, unchecked, and removes them.
void moveChecked(platform::CheckList* from, platform::CheckList* to) {
    // The names are gathered before any removal, so they reach `to` in their top-to-bottom order.
    QStringList moved;
    for (int i = 0; i < from->count(); ++i)
        if (from->isChecked(i)) moved << from->item(i)->text();
    // Removal runs bottom-up so taking an item never shifts those still to be checked: with items
    // 1 and 3 checked, 3 goes first and 1 keeps its index.
    for (int i = from->count() - 1; i >= 0; --i)
        if (from->isChecked(i)) delete from->takeItem(i);
    for (const QString& t : moved) to->addCheckItem(t);
}

void moveAll(platform::CheckList* from, platform::CheckList* to) {
    for (const QString& t : from->items()) to->addCheckItem(t);
    from->clear();
}

void info(const QString& text) {
    platform::dialogs().messageBox(text, platform::MsgButtons::Ok, platform::MsgIcon::None,
                                   QStringLiteral("信息提示"));
}

}  // namespace

void moveColumns(mainFm1& w, int index) {
    switch (index) {
        case 0:
            moveChecked(w.List1, w.List2);
            break;
        case 1:
            moveAll(w.List1, w.List2);
            break;
        case 2:
            moveChecked(w.List2, w.List1);
            break;
        case 3: {
            const platform::RecordsetPtr& rs = core::state().browseRecordset;
            // Without an open browsed table, both lists stay as they are and the map is not
            // synced.
            if (!platform::isOpen(rs)) return;
            w.List1->clear();
            w.List2->clear();
            for (int i = 0; i < rs->fieldCount(); ++i) w.List1->addCheckItem(rs->fieldName(i));
            break;
        }
        default:
            return;
    }
    w.syncFieldMap();
}

void moveStandardNames(mainFm1& w, int index) {
    switch (index) {
        case 0:
            moveChecked(w.List4, w.List3);
            break;
        case 1:
            moveAll(w.List4, w.List3);
            break;
        case 2:
            moveChecked(w.List3, w.List4);
            break;
        case 3:
            w.List3->clear();
            w.List4->setItems(core::standardFields());
            break;
        default:
            return;
    }
    w.syncFieldMap();
}

RecordsBuild buildPrintRecordset(QString* whyNot) {
    core::AppState& s = core::state();
    QString why;
    platform::ReadFailure failure = platform::ReadFailure::None;
    platform::TablePtr table = readSourceTable(s.sourceTable, &why, &failure);
    // Only a file caught mid-change keeps the previous records; every other failure replaces them
    // below.
    if (!table && failure == platform::ReadFailure::Changed) {
        // A file still being saved is read at the next build; until then nothing changes.
        if (whyNot) *whyNot = why;
        return RecordsBuild::Kept;
    }
    platform::RecordsetPtr records;
    if (table) {
        QString missing;
        // When the query cannot be opened, an empty `missing` means there was no field to print;
        // otherwise it names the paired column the table lacks.
        records = source::buildPrintQuery(table, s.list2, s.sourceTable, &missing);
        if (!platform::isOpen(records))
            why = missing.isEmpty()
                      ? QStringLiteral("没有可打印的字段。")
                      : QStringLiteral("表中没有字段“%1”，请重新建立字段名对应关系。").arg(missing);
    } else {
        // With no table, a recordset that is not open replaces the old one, and `why` keeps
        // readSourceTable's reason.
        records = std::make_shared<platform::Recordset>();
    }
    const bool read = platform::isOpen(records);
    s.printRecordsProblem = read ? QString() : why;
    if (whyNot) *whyNot = read ? QString() : why;
    core::setPrintRecordset(records);
    return read ? RecordsBuild::Read : RecordsBuild::NotRead;
}

RecordsBuild openMappedRecords(QString* why) {
    core::AppState& s = core::state();
    s.currentTable = s.sourceTable;
    // With no paired column, nothing is built and the records stay as they are.
    if (s.list2.isEmpty()) return RecordsBuild::Read;
    return buildPrintRecordset(why);
}

void reportBuild(RecordsBuild build, const QString& why) {
    if (build == RecordsBuild::Read) return;
    info(build == RecordsBuild::Kept ? why + QStringLiteral("\n打印记录仍是上次读取的内容。")
                                     : core::unreadRecordsMessage());
}

void activationRebuild() {
    core::AppState& s = core::state();
    if (s.labelWindowReturned == 0) return;
    // Records that could be read and no longer can are said once, not at every activation.
    const bool couldRead = platform::isOpen(s.printRecordset);
    QString why;
    const RecordsBuild build = openMappedRecords(&why);
    // A Kept build is always reported. NotRead is reported only when the records were open before,
    // so a source that stayed unreadable is not reported again at each activation.
    if (build == RecordsBuild::Kept || (build == RecordsBuild::NotRead && couldRead))
        reportBuild(build, why);
}

void confirmFieldMap(mainFm1& w) {
    core::AppState& s = core::state();
    w.syncFieldMap();
    // Each chosen column needs one standard name: with three columns and two names, the message
    // shows and nothing is built.
    if (s.list2.size() != s.list3.size()) {
        info(QStringLiteral("所选对应项个数不等！"));
        return;
    }
    s.currentTable = s.sourceTable;
    if (s.list2.isEmpty()) return;
    QString why;
    if (buildPrintRecordset(&why) != RecordsBuild::Read) {
        info(QStringLiteral("数据库没打开！\n") + why);
        return;
    }
    if (s.printRecordset->recordCount() == 0) {
        info(QStringLiteral("空库！"));
        return;
    }
    platform::forms().show<printFm2>();
}

}  // namespace app
