/*
 * Builds the label adjustment window from a fixed shape and turns its six step buttons into edits
 * of the label window's layout. A click reads the selected option and the print records' source
 * name, then passes applyStep to the label window's adjustLayout. applyStep looks the option up in
 * two tables of member pointers: positions for the four move buttons, spacings for 加 and 减. Each
 * millimetre step writes the working value and then copies it into its base value, so the two are
 * equal after a click.
 */
#include "labels/controlmenufm1.h"

#include "basic/dialogs.h"
#include "basic/failure.h"
#include "core/appstate.h"
#include "labels/printfm1.h"

#include <cstdint>
#include <exception>

namespace {

using Layout = layout::LayoutState;
using Value = double Layout::*;

// The positions the move buttons serve: X and Y offsets (working copy, base copy) and the
// steps in millimetres at 100 %.
struct Position {
    int option;
    Value left, leftBase, top, topBase;
    double xStep, yStep;
};
// Each option number appears only once here, so a move button changes at most one entry; option 6
// (记录) moves only half a millimetre vertically.
const Position kPositions[] = {
    {6, &Layout::recordLeft, &Layout::recordLeftBase, &Layout::recordTop, &Layout::recordTopBase, 1,
     0.5},
    {7, &Layout::postcodeLeft, &Layout::postcodeLeftBase, &Layout::postcodeTop,
     &Layout::postcodeTopBase, 1, 1},
    {8, &Layout::addressLeft, &Layout::addressLeftBase, &Layout::addressTop,
     &Layout::addressTopBase, 1, 1},
    {9, &Layout::unitLeft, &Layout::unitLeftBase, &Layout::unitTop, &Layout::unitTopBase, 1, 1},
    {10, &Layout::nameLeft, &Layout::nameLeftBase, &Layout::nameTop, &Layout::nameTopBase, 1, 1},
    {11, &Layout::titleLeft, &Layout::titleLeftBase, &Layout::titleTop, &Layout::titleTopBase, 1,
     1},
    {12, &Layout::receiveWordLeft, &Layout::receiveWordLeftBase, &Layout::receiveWordTop,
     &Layout::receiveWordTopBase, 1, 1},
    {13, &Layout::codeLeft, &Layout::codeLeftBase, &Layout::codeTop, &Layout::codeTopBase, 1, 1},
    {14, &Layout::appendix1Left, &Layout::appendix1LeftBase, &Layout::appendix1Top,
     &Layout::appendix1TopBase, 1, 1},
    {15, &Layout::appendix2Left, &Layout::appendix2LeftBase, &Layout::appendix2Top,
     &Layout::appendix2TopBase, 1, 1},
    {17, &Layout::wrapLine1Left, &Layout::wrapLine1LeftBase, &Layout::wrapLine1Top,
     &Layout::wrapLine1TopBase, 1, 1},
    {18, &Layout::wrapLine2Left, &Layout::wrapLine2LeftBase, &Layout::wrapLine2Top,
     &Layout::wrapLine2TopBase, 1, 1},
    {19, &Layout::departmentLeft, &Layout::departmentLeftBase, &Layout::departmentTop,
     &Layout::departmentTopBase, 1, 1},
    {20, &Layout::spareNameLeft, &Layout::spareNameLeftBase, &Layout::spareNameTop,
     &Layout::spareNameTopBase, 1, 1},
};
// "右移" moves the first appendix text by one character of the preview font.
constexpr int kAppendix1Option = 14;

// The spacings and line lengths 加 and 减 serve. A line length changes only while the records
// are one of its two class tables.
struct Spacing {
    int option;
    Value work, base;
    double step;
    // chars is set only for the line lengths, and for those work and base are null; tables names
    // the two source names under which chars may change.
    int16_t Layout::*chars;
    const char* tables[2];
};
// Example: 加 on option 3 with records from dTable and a unitLineChars of 40 gives 41, but with
// records from cTable it changes nothing.
const Spacing kSpacings[] = {
    {16, &Layout::topMargin, &Layout::topMarginBase, 1, nullptr, {}},
    {1, &Layout::lineSpacing, &Layout::lineSpacingBase, 0.5, nullptr, {}},
    {2, nullptr, nullptr, 1, &Layout::addressLineChars, {"bTable", "cTable"}},
    {3, nullptr, nullptr, 1, &Layout::unitLineChars, {"bTable", "dTable"}},
    {4, &Layout::columnPitch, &Layout::columnPitchBase, 1, nullptr, {}},
    {5, &Layout::thirdColumnShift, &Layout::thirdColumnShiftBase, 1, nullptr, {}},
};

// The line lengths stay whole numbers from 1 to 32767.
constexpr int kLongestLine = INT16_MAX;

// Adds by to the working value and copies the sum into the base, so a recordTop of 12 after 上移
// becomes 11.5 in both.
void step(Value work, Value base, double by, Layout& l) {
    l.*work += by;
    l.*base = l.*work;
}

// Applies button n (1..6) to the option selected; a button that does not serve the option
// changes nothing.
void applyStep(int n, int option, Layout& l, const QString& table) {
    // Buttons 1 to 4 search only kPositions, so with a spacing option selected they leave the
    // layout as it is.
    if (n <= 4) {
        for (const Position& p : kPositions) {
            if (p.option != option) continue;
            switch (n) {
                case 1:
                    step(p.left, p.leftBase, -p.xStep, l);
                    break;
                case 2:
                    // For 右移 on the first appendix the step is the layout's charStep rather than 1
                    // mm; 左移 on it still steps back 1 mm.
                    step(p.left, p.leftBase, option == kAppendix1Option ? l.charStep : p.xStep, l);
                    break;
                case 3:
                    step(p.top, p.topBase, -p.yStep, l);
                    break;
                default:
                    step(p.top, p.topBase, p.yStep, l);
                    break;
            }
        }
        return;
    }
    // Any n other than 5 reaching this point subtracts.
    const int sign = n == 5 ? 1 : -1;
    for (const Spacing& sp : kSpacings) {
        if (sp.option != option) continue;
        if (!sp.chars) {
            step(sp.work, sp.base, sign * sp.step, l);
            continue;
        }
        // A line length is skipped unless the print records come from one of its two tables.
        if (table != QLatin1String(sp.tables[0]) && table != QLatin1String(sp.tables[1])) continue;
        // Example: an addressLineChars of 0 with 减 gives -1, which fails the check below, so it
        // stays 0.
        const int chars = l.*sp.chars + sign;
        // The shared line lengths stay within 0 … 32 767 in every window.
        if (chars >= 0 && chars <= kLongestLine) l.*sp.chars = static_cast<int16_t>(chars);
    }
}

}  // namespace

// Geometry is in twips: twenty option buttons with their place and width, two rule lines and seven
// buttons, of which 1 to 6 call stepOption with their own number. Option 7 (邮编) is selected when
// the window loads.
print::AdjustShape control_menuFm1::shape() {
    print::AdjustShape w;
    w.formName = "control_menuFm1";
    w.caption = "标签格式调整";
    w.border = Border::FixedToolWindow;
    w.widthTwips = 6360;
    w.heightTwips = 3195;
    w.loadLeft = 7500;
    w.loadTop = 6000;
    w.loadOption = 7;
    w.frameName = "Frame2";
    w.frame = {240, 120, 5895, 2775};
    w.options = {
        {6, "记录", 120, 240, 735},         {7, "邮编", 960, 240, 735},
        {8, "地址", 1800, 240, 735},        {9, "单位", 2760, 240, 735},
        {19, "部门", 3600, 240, 735},       {10, "人名", 120, 600, 735},
        {11, "职务", 960, 600, 735},        {12, "收字", 1800, 600, 735},
        {13, "代码", 2760, 600, 735},       {14, "附语1", 3600, 600, 975},
        {15, "附语2", 120, 960, 855},       {17, "回行1", 960, 960, 855},
        {18, "回行2", 1800, 960, 975},      {20, "备用名", 2760, 960, 1095},
        {16, "顶边", 120, 1440, 735},       {1, "行距", 960, 1440, 735},
        {2, "地址宽", 1800, 1440, 855},     {3, "单位宽", 2760, 1440, 855},
        {4, "第二列间距", 120, 1800, 1215}, {5, "第三列间距", 1800, 1800, 1215},
    };
    w.rules = {{"Line1", 120, 1320, 5400}, {"Line2", 120, 2160, 5400}};
    const auto h = &control_menuFm1::stepOption;
    w.buttons = {
        {1, "左移", {4920, 240, 615, 255}, print::press(h, 1)},
        {2, "右移", {4920, 480, 615, 255}, print::press(h, 2)},
        {3, "上移", {4920, 720, 615, 255}, print::press(h, 3)},
        {4, "下移", {4920, 960, 615, 255}, print::press(h, 4)},
        {5, "加", {4920, 1440, 615, 255}, print::press(h, 5)},
        {6, "减", {4920, 1680, 615, 255}, print::press(h, 6)},
        {7, "关闭", {4920, 2280, 615, 255}},
    };
    return w;
}

// The base class builds the widgets from shape(); the constructor only binds the named members to
// the frame and to the two rules, in order.
control_menuFm1::control_menuFm1() : AdjustWindow(shape()) {
    Frame2 = frame;
    Line1 = rules[0];
    Line2 = rules[1];
}

void control_menuFm1::stepOption(int n) {
    // A closed label window is left closed.
    printFm1* labelWindow = platform::forms().find<printFm1>();
    if (!labelWindow) return;
    // The option and the source name are read once per click, before the layout is handed to
    // applyStep.
    const int option = selectedOption();
    const QString table = core::state().printRecordset->sourceName();
    labelWindow->adjustLayout([&](Layout& l) { applyStep(n, option, l, table); });
}
