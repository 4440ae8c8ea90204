// --window envelopes: 打印信封 opens the envelope window; its size menus and the dialog
// 信封打印方向 apply the options. One envelope per record, on the printer's paper.
//
//   [--size 一号|二号|…|十号|B6/DL/ZL|C5/C4|自 W H] [--orientation 1|2]
//
// --size names an item of the menus 信封尺寸 and 新信封尺寸 by the start of its caption; 自
// answers the two prompts of 自定义尺寸 with the width and the height in millimetres.
// --orientation 1 is 横向 (printed portrait), 2 纵向 (printed landscape).
#include "envelopes/envelop_orient.h"
#include "envelopes/envelopesizes.h"
#include "envelopes/printfm3.h"
#include "session.h"

namespace {

// The size option's values: the name, and for 自 the width and the height.
bool takeSize(printtool::Session& session, QStringList* values) {
    const int i = session.options.indexOf(QStringLiteral("--size"));
    if (i < 0) return true;
    const bool custom = session.options.value(i + 1) == QStringLiteral("自");
    return session.take(QStringLiteral("--size"), values, custom ? 3 : 1);
}

int run(printtool::Session& session) {
    using printtool::Session;
    QStringList size;
    QString orientation;
    if (!takeSize(session, &size)) return Session::fail(QStringLiteral("--size wants a size"));
    if (session.take(QStringLiteral("--orientation"), &orientation) &&
        orientation != QLatin1String("1") && orientation != QLatin1String("2"))
        return Session::fail(QStringLiteral("--orientation is 1 or 2"));

    session.open(session.menu->Command6);
    printFm3* envelopes = platform::forms().find<printFm3>();
    if (!envelopes) return Session::fail(QStringLiteral("the envelope window did not open"));

    if (!size.isEmpty()) {
        QString item;
        for (const envelopes::EnvelopeSize& s : envelopes::envelopeSizes())
            if (QString::fromUtf8(s.caption).startsWith(size.first()))
                item = QString::fromUtf8(s.item);
        if (item.isEmpty())
            return Session::fail(QStringLiteral("no envelope size ") + size.first());
        if (size.size() == 3) session.dialogs->inputAnswers = {size[1], size[2]};
        envelopes->menuItem(item)->trigger();
        if (size.size() == 3 && !envelopes->Text1->text().startsWith(QStringLiteral("自")))
            return Session::fail(QStringLiteral("size refused: ") + size.join(' '));
    }
    if (!orientation.isEmpty()) {
        envelopes->menuItem(QStringLiteral("pSetup1"))->trigger();
        Envelop_Orient* dialog = platform::forms().find<Envelop_Orient>();
        if (!dialog) return Session::fail(QStringLiteral("the orientation dialog did not open"));
        (orientation == QLatin1String("2") ? dialog->Option1 : dialog->Option2)->click();
        dialog->Command1->click();
    }
    return session.print(envelopes, envelopes->Command12, printtool::recordsInRange);
}

const bool registered = printtool::registerDriver(
    {"envelopes", "[--size 五号|…|B6/DL/ZL|C5/C4|自 W H] [--orientation 1|2]", run});

}  // namespace
