/*
 * Chooses the receiver's name and title for one label and draws the four-item receiver line.
 * resolveReceiver falls back on defaultReceiverTitle whenever the chosen name comes out empty.
 */
#include "render/receiverline.h"

#include "basic/vb.h"
#include "render/runstep.h"

namespace render {

QString defaultReceiverTitle(const QString& organisation, bool firstOfThreeColumns) {
    // Blanks at either end are removed first, so "某厂 " still gives 厂长.
    const QString s = platform::trimBlanks(organisation);
    if (s.endsWith(QStringLiteral("厂"))) return QStringLiteral("厂长");
    if (s.endsWith(QStringLiteral("所")))
        return firstOfThreeColumns ? QStringLiteral("所长 ") : QStringLiteral("所长");
    if (s.endsWith(QStringLiteral("公司"))) return QStringLiteral("总经理");
    if (s.endsWith(QStringLiteral("委"))) return QStringLiteral("主任");
    if (s.endsWith(QStringLiteral("局"))) return QStringLiteral("局长");
    return QStringLiteral("负责人");
}

ReceiverTexts resolveReceiver(const QString& recordName, const QString& recordTitle,
                              const QString& organisation, bool firstOfThreeColumns,
                              int receiverMode, const QString& customReceiver) {
    ReceiverTexts r;
    switch (receiverMode) {
        case 1:
            r.name = recordName;
            break;
        case 3:
            // Mode 3 leaves the name empty, so the fallback below always supplies the default
            // title.
            break;
        case 4:
            r.name = customReceiver;
            break;
        case 5:
            // Only a fully empty record name falls back; a name made of blanks is kept.
            if (!recordName.isEmpty()) {
                r.name = recordName;
                r.title = recordTitle;
            } else {
                r.name = customReceiver;
            }
            break;
        default:
            r.name = recordName;
            r.title = recordTitle;
            break;
    }
    // Any mode can end up here, for example mode 1 with an empty record name or mode 4 with an
    // empty custom receiver. The title is then cleared, so only the default title prints.
    if (r.name.isEmpty()) {
        r.name = defaultReceiverTitle(organisation, firstOfThreeColumns);
        r.title.clear();
    }
    return r;
}

void drawReceiverLine(platform::Canvas& c, const layout::LayoutState& s, double x, double lineTop,
                      const ReceiverLine& line, bool endsLine, bool tolerant) {
    const QString twoBlanks = QStringLiteral("  ");
    // Each item: its font, its X (from `x` or after the item before it), its Y, its text.
    auto item = [&](int font, bool chained, double left, double top, const QString& text,
                    bool continued) {
        runStep(tolerant, [&] { c.setFont(s.textItemFont[font]); });
        // A chained item starts at the canvas's current X after the previous Print, so its left
        // offset counts from where the last text ended.
        runStep(tolerant, [&] { c.setCurrentX((chained ? c.CurrentX() : x) + left); });
        runStep(tolerant, [&] { c.setCurrentY(lineTop + top); });
        runStep(tolerant, [&] { c.Print(text, continued); });
    };
    item(4, false, s.nameLeft, s.nameTop, line.name + twoBlanks, true);
    item(6, true, s.titleLeft, s.titleTop, line.title + twoBlanks, true);
    item(7, true, s.receiveWordLeft, s.receiveWordTop, line.receiveWord + twoBlanks, true);
    // Only the code item may end the text line; the three items before it always print as
    // continued.
    item(8, true, s.codeLeft, s.codeTop, line.code, !endsLine);
}

}  // namespace render
