/*
 * Builds the format-1 book's adjustment window from a fixed shape and turns each 加 or 减 press into
 * one step on a layout value pair of the open printFm4. The chosen option indexes kAdjustments,
 * and stepOption hands the book's adjustLayout a change that is applied at 100 % before the page
 * is redrawn at its zoom.
 */
#include "addressbook/controlmenufm4.h"

#include "addressbook/printfm4.h"
#include "core/appstate.h"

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
// Entry 0 is empty so that option numbers 1 to 4 index the table directly; stepOption returns
// before reading it when no option (below 1) is chosen.
const Adjustment kAdjustments[5] = {
    {},
    {"行距", &Layout::lineSpacing, &Layout::lineSpacingBase, 0.5},
    {"左边距", &Layout::recordLeft, &Layout::recordLeftBase, 0},
    {"顶边距", &Layout::topMargin, &Layout::topMarginBase, 0.5},
    {"记录空间", &Layout::recordTop, &Layout::recordTopBase, 0.5},
};

}  // namespace

print::AdjustShape control_menuFm4::shape() {
    print::AdjustShape w;
    w.formName = "control_menuFm4";
    w.caption = "通讯录格式调整";
    w.border = Border::FixedToolWindow;
    w.widthTwips = 4305;
    w.heightTwips = 1335;
    w.loadLeft = 7500;
    w.loadTop = 6000;
    w.loadOption = 1;
    w.frameName = "Frame1";
    w.frame = {60, 0, 4155, 915};
    // Left edges and widths in twips, indexed like kAdjustments with an unused slot 0.
    const int optionLeft[5] = {0, 120, 900, 1860, 2820};
    const int optionWidth[5] = {0, 735, 915, 915, 1095};
    for (int n = 1; n <= 4; ++n)
        w.options.push_back({n, kAdjustments[n].caption, optionLeft[n], 180, optionWidth[n]});
    w.rules = {{"Line1", 120, 480, 3915}};
    w.buttons = {
        {1, "加", {2160, 570, 615, 255}, print::press(&control_menuFm4::stepOption, 1)},
        {2, "减", {2820, 570, 615, 255}, print::press(&control_menuFm4::stepOption, 2)},
        {3, "关闭", {3480, 570, 615, 255}},
    };
    return w;
}

control_menuFm4::control_menuFm4() : AdjustWindow(shape()) {
    Frame1 = frame;
    Line1 = rules[0];
}

void control_menuFm4::stepOption(int n) {
    // A closed book window is left closed.
    printFm4* book = platform::forms().find<printFm4>();
    const int option = selectedOption();
    if (!book || option < 1) return;
    const Adjustment& a = kAdjustments[option];
    book->adjustLayout([&](Layout& l) {
        // A step of 0 stands for one character width, so with a charStep of 6 each press moves 左边距
        // by 6.
        const double step = a.step > 0 ? a.step : l.charStep;
        l.*a.work += n == 1 ? step : -step;
        // The base copy follows the working value, keeping the two equal at 100 % so the step is
        // not lost when adjustLayout scales the page to the zoom.
        l.*a.base = l.*a.work;
    });
}
