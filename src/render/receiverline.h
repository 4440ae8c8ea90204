// The receiver line of a label (and of an envelope): which name and title it carries, chosen by
// the receiver mode from the record and the custom receiver, with the default title taken from
// the end of the organisation text when no name comes out; and the four items of the line.
#pragma once

#include "device/canvas.h"
#include "layout/layoutstate.h"

#include <QString>

namespace render {

struct ReceiverTexts {
    QString name;
    QString title;
};

// The title that replaces an empty receiver name, from the end of the organisation text as the
// renderer prints it (blanks at either end not counted): 厂 厂长, 所 所长, 公司 总经理, 委 主任,
// 局 局长, else 负责人. In the first column of three-column cutting labels 所 gives "所长 ".
QString defaultReceiverTitle(const QString& organisation, bool firstOfThreeColumns = false);

// The receiver name and title of one label whose record exists. Modes: 1 name only; 2 (and 0 or
// any other value) name and title; 3 nobody; 4 the custom receiver; 5 the record's name and
// title, or the custom receiver when the record has no name. An empty name then becomes the
// default title and the title is dropped; a name of blanks stays as it is.
ReceiverTexts resolveReceiver(const QString& recordName, const QString& recordTitle,
                              const QString& organisation, bool firstOfThreeColumns,
                              int receiverMode, const QString& customReceiver);

// The four texts of the line as printed.
struct ReceiverLine {
    QString name;
    QString title;
    QString receiveWord;
    QString code;
};

// Draws the line: the name (font 4) at (x, lineTop + nameTop) followed by two blanks; then the
// title (6), the receive word (7), each followed by two blanks, and the code (8), each starting
// where the previous item ended plus its own left offset, at its own top offset. The code ends
// the text line when `endsLine`, else the position stays after it. When `tolerant`, a step that
// fails (a font, a position, a text) is skipped and the line goes on.
void drawReceiverLine(platform::Canvas& c, const layout::LayoutState& s, double x, double lineTop,
                      const ReceiverLine& line, bool endsLine, bool tolerant = false);

}  // namespace render
