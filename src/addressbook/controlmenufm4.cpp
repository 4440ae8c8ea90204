#include "addressbook/controlmenufm4.h"

#include "addressbook/printfm4.h"
#include "basic/twips.h"
#include "core/appstate.h"
#include "widgets/controls.h"

using platform::placeTwips;

namespace {

using Layout = layout::LayoutState;
using Value = double Layout::*;

// The four options, left to right: caption, the layout value pair, the step in millimetres at
// 100 % (0: the width of one character, charStep).
struct Adjustment {
    const char* caption;
    Value work, base;
    double step;
};
const Adjustment kAdjustments[5] = {
    {},
    {"行距", &Layout::lineSpacing, &Layout::lineSpacingBase, 0.5},
    {"左边距", &Layout::recordLeft, &Layout::recordLeftBase, 0},
    {"顶边距", &Layout::topMargin, &Layout::topMarginBase, 0.5},
    {"记录空间", &Layout::recordTop, &Layout::recordTopBase, 0.5},
};

}  // namespace

control_menuFm4::control_menuFm4() : Form(QStringLiteral("control_menuFm4")) {
    setWindowTitle(QStringLiteral("通讯录格式调整"));
    setBorder(Border::FixedToolWindow, false);
    Frame1 = new QGroupBox(client());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 60, 0, 4155, 915);
    const int optionLeft[5] = {0, 120, 900, 1860, 2820};
    const int optionWidth[5] = {0, 735, 915, 915, 1095};
    for (int n = 1; n <= 4; ++n)
        Option[n] = platform::makeOption(Frame1, QStringLiteral("Option%1").arg(n),
                                         QString::fromUtf8(kAdjustments[n].caption), optionLeft[n],
                                         180, optionWidth[n]);
    Line1 = platform::makeRule(Frame1, QStringLiteral("Line1"), 120, 480, 3915);
    const char* const captions[4] = {"", "加", "减", "关闭"};
    const int buttonLeft[4] = {0, 2160, 2820, 3480};
    for (int n = 1; n <= 3; ++n) {
        QPushButton* b =
            platform::makeButton(Frame1, QStringLiteral("Command%1").arg(n),
                                 QString::fromUtf8(captions[n]), buttonLeft[n], 570, 615, 255);
        connect(b, &QPushButton::clicked, this, [this, n] { Command_Click(n); });
        Command[n] = b;
    }
    setTwipsSize(4305, 1335);
}

void control_menuFm4::Form_Load() {
    moveTwips(7500, 6000);
    Option[1]->setChecked(true);
}

int control_menuFm4::selectedOption() const {
    for (int n = 1; n <= 4; ++n)
        if (Option[n]->isChecked()) return n;
    return 0;
}

void control_menuFm4::Command_Click(int n) {
    if (n == 3) {
        closeForm();
        return;
    }
    if (n < 1 || n > 2) return;
    core::AppState& s = core::state();
    if (!platform::hasRecords(s.printRecordset)) return;
    // A closed book window is left closed.
    printFm4* book = platform::forms().find<printFm4>();
    const int option = selectedOption();
    if (!book || option < 1) return;
    Layout& l = s.layout;
    const Adjustment& a = kAdjustments[option];
    // The step applies at 100 %; the page then shows the value at the zoom.
    book->sf4_Setup();
    const double step = a.step > 0 ? a.step : l.charStep;
    l.*a.work += n == 1 ? step : -step;
    l.*a.base = l.*a.work;
    book->sf4_Setup2();
    book->clearAndDraw();
}
