/*
 * Builds an adjustment window from its shape table and dispatches its buttons. The constructor
 * creates the frame, the option buttons indexed by number, the rules, and the buttons, each wired
 * to Command_Click with its number. Form_Load places the window and checks the shape's load
 * option. Command_Click looks the number up in the shape again to find the handler.
 */
#include "print/adjustwindow.h"

#include "basic/twips.h"
#include "core/appstate.h"
#include "widgets/controls.h"

#include <algorithm>

AdjustWindow::AdjustWindow(const print::AdjustShape& shape)
    : Form(QString::fromLatin1(shape.formName)), shape_(shape) {
    setWindowTitle(QString::fromUtf8(shape.caption));
    setBorder(shape.border, false);
    frame = new QGroupBox(client());
    frame->setObjectName(QString::fromLatin1(shape.frameName));
    platform::placeTwips(frame, shape.frame.left, shape.frame.top, shape.frame.width,
                         shape.frame.height);

    // Option is sized to the largest number so it can be indexed by number, and gaps stay nullptr.
    // For example, options 1, 2 and 5 give size 6 with 0, 3 and 4 empty.
    int lastOption = 0;
    for (const print::AdjustOption& o : shape.options) lastOption = std::max(lastOption, o.number);
    Option.assign(lastOption + 1, nullptr);
    for (const print::AdjustOption& o : shape.options)
        Option[o.number] =
            platform::makeOption(frame, QStringLiteral("Option%1").arg(o.number),
                                 QString::fromUtf8(o.caption), o.left, o.top, o.width);
    for (const print::AdjustRule& r : shape.rules)
        rules.push_back(
            platform::makeRule(frame, QString::fromLatin1(r.name), r.left, r.top, r.width));

    int lastButton = 0;
    for (const print::AdjustButton& b : shape.buttons) lastButton = std::max(lastButton, b.number);
    Command.assign(lastButton + 1, nullptr);
    for (const print::AdjustButton& b : shape.buttons) {
        const int n = b.number;
        QPushButton* button = platform::makeButton(frame, QStringLiteral("Command%1").arg(n),
                                                   QString::fromUtf8(b.caption), b.place.left,
                                                   b.place.top, b.place.width, b.place.height);
        // The number, not the button, is captured, and the handler is found again in the shape at
        // click time.
        connect(button, &QPushButton::clicked, this, [this, n] { Command_Click(n); });
        Command[n] = button;
    }
    setTwipsSize(shape.widthTwips, shape.heightTwips);
}

void AdjustWindow::Form_Load() {
    moveTwips(shape_.loadLeft, shape_.loadTop);
    // loadOption must name an option of the shape; any other number holds nullptr here.
    Option[shape_.loadOption]->setChecked(true);
}

int AdjustWindow::selectedOption() const {
    // The search starts at 1 because 0 means "none", so an option numbered 0 would never be
    // reported.
    for (int n = 1; n < static_cast<int>(Option.size()); ++n)
        if (Option[n] && Option[n]->isChecked()) return n;
    return 0;
}

void AdjustWindow::Command_Click(int n) {
    const auto button = std::find_if(shape_.buttons.begin(), shape_.buttons.end(),
                                     [n](const print::AdjustButton& b) { return b.number == n; });
    // A number absent from the shape does nothing.
    if (button == shape_.buttons.end()) return;
    if (!button->onClick) {
        closeForm();
        return;
    }
    // Step handlers run only while the shared print records hold records; otherwise the click is
    // ignored silently.
    if (!platform::hasRecords(core::state().printRecordset)) return;
    button->onClick(*this);
}
