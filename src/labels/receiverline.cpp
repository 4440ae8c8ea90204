/*
 * Works out and draws the receiver line of an address label. resolveReceiver picks the name and
 * title by the receiver mode, and falls back to a title taken from the organisation's ending when
 * no name is left. drawReceiverLine then prints the name, title, receive word and code in that
 * order, each with its own font and offsets.
 */
#include "labels/receiverline.h"

#include "platform/vb.h"

namespace labels {

// The endings are checked in this order on the trimmed organisation, so a name ending in 公司 gets
// 总经理 and anything unmatched gets 负责人. Only 所 depends on firstOfThreeColumns, which adds a
// trailing blank to 所长.
QString defaultReceiverTitle(const QString& organisation, bool firstOfThreeColumns) {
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
    // Mode 1 keeps the record's name only and mode 3 keeps nothing. Mode 4 takes the custom
    // receiver. Mode 5 takes the record's name and title, or the custom receiver when the name is
    // empty. Any other mode, 0 and 2 included, takes the name and title.
    switch (receiverMode) {
        case 1:
            r.name = recordName;
            break;
        case 3:
            break;
        case 4:
            r.name = customReceiver;
            break;
        case 5:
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
    // An empty name is replaced by the default title and the title is dropped. An empty name can
    // come from mode 3, an empty field or an empty custom text. So the line never shows a title
    // without a name.
    if (r.name.isEmpty()) {
        r.name = defaultReceiverTitle(organisation, firstOfThreeColumns);
        r.title.clear();
    }
    return r;
}

void drawReceiverLine(platform::Canvas& c, const layout::LayoutState& s, double x, double lineTop,
                      const ReceiverLine& line, bool endsLine) {
    const QString twoBlanks = QStringLiteral("  ");
    c.setFont(s.textItemFont[4]);
    c.setCurrentX(x + s.nameLeft);
    c.setCurrentY(lineTop + s.nameTop);
    c.Print(line.name + twoBlanks, true);

    c.setFont(s.textItemFont[6]);
    // X starts from the pen position after the previous item plus this item's left offset, so a
    // longer name pushes the title right. Y is always lineTop plus the item's own top offset.
    c.setCurrentX(c.CurrentX() + s.titleLeft);
    c.setCurrentY(lineTop + s.titleTop);
    c.Print(line.title + twoBlanks, true);

    c.setFont(s.textItemFont[7]);
    c.setCurrentX(c.CurrentX() + s.receiveWordLeft);
    c.setCurrentY(lineTop + s.receiveWordTop);
    c.Print(line.receiveWord + twoBlanks, true);

    c.setFont(s.textItemFont[8]);
    c.setCurrentX(c.CurrentX() + s.codeLeft);
    c.setCurrentY(lineTop + s.codeTop);
    c.Print(line.code, !endsLine);
}

}  // namespace labels
