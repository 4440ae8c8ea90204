#include "labels/controlmenufm1.h"

#include "basic/dialogs.h"
#include "basic/failure.h"
#include "basic/twips.h"
#include "core/appstate.h"
#include "labels/printfm1.h"
#include "widgets/controls.h"

#include <QPalette>

#include <cstdint>
#include <exception>

using platform::placeTwips;

namespace {

using Layout = layout::LayoutState;
using Value = double Layout::*;

// The options in the frame: number, caption, left, top, width (twips inside the frame).
struct OptionPlace {
    int option;
    const char* caption;
    int left, top, width;
};
const OptionPlace kOptionPlaces[] = {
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

// The positions the move buttons serve: X and Y offsets (working copy, base copy) and the
// steps in millimetres at 100 %.
struct Position {
    int option;
    Value left, leftBase, top, topBase;
    double xStep, yStep;
};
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
    int16_t Layout::*chars;
    const char* tables[2];
};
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

void step(Value work, Value base, double by, Layout& l) {
    l.*work += by;
    l.*base = l.*work;
}

// Applies button n (1..6) to the option selected; a button that does not serve the option
// changes nothing.
void applyStep(int n, int option, Layout& l, const QString& table) {
    if (n <= 4) {
        for (const Position& p : kPositions) {
            if (p.option != option) continue;
            switch (n) {
                case 1:
                    step(p.left, p.leftBase, -p.xStep, l);
                    break;
                case 2:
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
    const int sign = n == 5 ? 1 : -1;
    for (const Spacing& sp : kSpacings) {
        if (sp.option != option) continue;
        if (!sp.chars) {
            step(sp.work, sp.base, sign * sp.step, l);
            continue;
        }
        if (table != QLatin1String(sp.tables[0]) && table != QLatin1String(sp.tables[1])) continue;
        const int chars = l.*sp.chars + sign;
        // The shared line lengths stay within 0 … 32 767 in every window.
        if (chars >= 0 && chars <= kLongestLine) l.*sp.chars = static_cast<int16_t>(chars);
    }
}

}  // namespace

control_menuFm1::control_menuFm1() : Form(QStringLiteral("control_menuFm1")) {
    setWindowTitle(QStringLiteral("标签格式调整"));
    setBorder(Border::FixedToolWindow, false);
    Frame2 = new QGroupBox(client());
    Frame2->setObjectName(QStringLiteral("Frame2"));
    placeTwips(Frame2, 240, 120, 5895, 2775);
    for (const OptionPlace& o : kOptionPlaces)
        Option[o.option] =
            platform::makeOption(Frame2, QStringLiteral("Option%1").arg(o.option),
                                 QString::fromUtf8(o.caption), o.left, o.top, o.width);
    Line1 = platform::makeRule(Frame2, QStringLiteral("Line1"), 120, 1320, 5400);
    Line2 = platform::makeRule(Frame2, QStringLiteral("Line2"), 120, 2160, 5400);
    const struct {
        const char* caption;
        int top;
    } buttons[] = {{"左移", 240}, {"右移", 480}, {"上移", 720}, {"下移", 960},
                   {"加", 1440},  {"减", 1680},  {"关闭", 2280}};
    for (int n = 1; n <= 7; ++n) {
        QPushButton* b = platform::makeButton(Frame2, QStringLiteral("Command%1").arg(n),
                                              QString::fromUtf8(buttons[n - 1].caption), 4920,
                                              buttons[n - 1].top, 615, 255);
        connect(b, &QPushButton::clicked, this, [this, n] { Command_Click(n); });
        Command[n] = b;
    }
    setTwipsSize(6360, 3195);
}

void control_menuFm1::Form_Load() {
    moveTwips(7500, 6000);
    Option[7]->setChecked(true);
}

int control_menuFm1::selectedOption() const {
    for (int n = 1; n <= 20; ++n)
        if (Option[n] && Option[n]->isChecked()) return n;
    return 0;
}

void control_menuFm1::Command_Click(int n) {
    if (n == 7) {
        closeForm();
        return;
    }
    if (n < 1 || n > 6) return;
    core::AppState& s = core::state();
    if (!platform::hasRecords(s.printRecordset)) return;
    // A closed label window is left closed.
    printFm1* labelWindow = platform::forms().find<printFm1>();
    if (!labelWindow) return;
    // The step applies to the value at 100 %; the page then shows it at the zoom.
    labelWindow->sf1_Setup();
    applyStep(n, selectedOption(), s.layout, s.printRecordset->sourceName());
    labelWindow->sf1_Setup2();
    try {
        labelWindow->previewSurface().Cls();
        labelWindow->showA_AA();
    } catch (...) {
        platform::dialogs().messageBox(platform::describeFailure(std::current_exception()),
                                       platform::MsgButtons::Ok, platform::MsgIcon::None,
                                       QStringLiteral("提示信息"));
    }
}
