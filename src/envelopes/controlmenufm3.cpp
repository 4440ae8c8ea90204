#include "envelopes/controlmenufm3.h"

#include "basic/twips.h"
#include "core/appstate.h"
#include "envelopes/printfm3.h"
#include "widgets/controls.h"

#include <cstdint>
#include <vector>

using platform::placeTwips;

namespace {

// The options in the frame, row by row: number, caption, left, top, width (twips).
struct OptionPlace {
    int option;
    const char* caption;
    int left, top, width;
};
const OptionPlace kOptionPlaces[] = {
    {1, "邮编", 120, 240, 855},
    {2, "地址", 1080, 240, 855},
    {3, "单位", 2040, 240, 855},
    {17, "部门", 3000, 240, 855},
    {4, "人名", 3960, 240, 855},
    {19, "职务", 120, 600, 855},
    {6, "收字符", 1080, 600, 855},
    {16, "代码", 2040, 600, 855},
    {18, "备用名", 3000, 600, 855},
    {5, "附语1", 3960, 600, 855},
    {15, "附语2", 120, 960, 855},
    {20, "地址回行", 1080, 960, 1095},
    {21, "单位回行", 2280, 960, 1095},
    {9, "邮编数1", 120, 1320, 975},
    {10, "数2", 1200, 1320, 615},
    {11, "数3", 1920, 1320, 615},
    {12, "数4", 2640, 1320, 615},
    {13, "数5", 3360, 1320, 615},
    {14, "数6", 4080, 1320, 615},
    {8, "邮编间距", 120, 1800, 1215},
    {22, "地址_单位字符数", 120, 2160, 1935},
};
constexpr int kPostcodeOption = 1;
constexpr int kFirstDigitOption = 9;  // 邮编数1; 数2 … 数6 follow
constexpr int kSpacingOption = 8;
constexpr int kLineCharsOption = 22;
constexpr int kLongestLine = INT16_MAX;

// A value a move changes: its working copy and its base copy (a number, or a single-precision
// number for the box shifts).
struct Nudge {
    double* work;
    double* base;
    float* singleBase;
};

// What a move button changes for an option: the values and the step (0: nothing).
struct Move {
    std::vector<Nudge> values;
    double step = 0;
};

Move moveOf(int option, bool horizontal, layout::LayoutState& l, layout::EnvelopeState& e) {
    const double mm = 1, character = l.charStep;
    auto pair = [](double& work, double& base) { return Nudge{&work, &base, nullptr}; };
    auto one = [&](double& xw, double& xb, double xs, double& yw, double& yb) {
        return horizontal ? Move{{pair(xw, xb)}, xs} : Move{{pair(yw, yb)}, mm};
    };
    switch (option) {
        case kPostcodeOption:  // the digits and the boxes together
            if (horizontal)
                return {{pair(e.envPostcodeLeft, e.envPostcodeLeftBase),
                         {&e.postcodeBoxShiftX, nullptr, &e.postcodeBoxShiftXBase}},
                        mm};
            return {{pair(l.lineSpacing, l.lineSpacingBase),
                     {&e.postcodeBoxShiftY, nullptr, &e.postcodeBoxShiftYBase}},
                    mm};
        case 2:
            return one(e.envAddressLeft, e.envAddressLeftBase, character, e.envAddressTop,
                       e.envAddressTopBase);
        case 3:
            return one(e.envUnitLeft, e.envUnitLeftBase, character, e.envUnitTop, e.envUnitTopBase);
        case 17:
            return one(l.departmentLeft, l.departmentLeftBase, mm, l.departmentTop,
                       l.departmentTopBase);
        case 4:
            return one(e.envNameLeft, e.envNameLeftBase, character, e.envNameTop, e.envNameTopBase);
        case 19:
            return one(l.titleLeft, l.titleLeftBase, mm, l.titleTop, l.titleTopBase);
        case 6:
            return one(e.envReceiveWordLeft, e.envReceiveWordLeftBase, character,
                       e.envReceiveWordTop, e.envReceiveWordTopBase);
        case 16:
            return one(e.envCodeLeft, e.envCodeLeftBase, character, e.envCodeTop, e.envCodeTopBase);
        case 18:
            return one(l.spareNameLeft, l.spareNameLeftBase, mm, l.spareNameTop,
                       l.spareNameTopBase);
        case 5:
            return one(e.envAppendix1Left, e.envAppendix1LeftBase, character, e.envAppendix1Top,
                       e.envAppendix1TopBase);
        case 15:
            return one(e.envAppendix2Left, e.envAppendix2LeftBase, character, e.envAppendix2Top,
                       e.envAppendix2TopBase);
        case 20:
            return one(l.wrapLine1Left, l.wrapLine1LeftBase, mm, l.wrapLine1Top,
                       l.wrapLine1TopBase);
        case 21:
            return one(l.wrapLine2Left, l.wrapLine2LeftBase, mm, l.wrapLine2Top,
                       l.wrapLine2TopBase);
        default:
            break;
    }
    if (option >= kFirstDigitOption && option < kFirstDigitOption + 6 && horizontal) {
        const int digit = option - kFirstDigitOption + 1;
        return {{pair(e.postcodeDigitOffset[digit], e.postcodeDigitOffsetBase[digit])}, 0.5};
    }
    return {};
}

void apply(const Move& m, double sign) {
    for (const Nudge& n : m.values) {
        *n.work += sign * m.step;
        if (n.base) *n.base = *n.work;
        if (n.singleBase) *n.singleBase = static_cast<float>(*n.work);
    }
}

}  // namespace

control_menuFm3::control_menuFm3() : Form(QStringLiteral("control_menuFm3")) {
    setWindowTitle(QStringLiteral("信封格式调整"));
    setBorder(Border::FixedDialog, false);
    // One frame holds every control, so the options form one group.
    Frame1 = new QGroupBox(client());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 240, 120, 6855, 3495);
    for (const OptionPlace& o : kOptionPlaces)
        Option[o.option] =
            platform::makeOption(Frame1, QStringLiteral("Option%1").arg(o.option),
                                 QString::fromUtf8(o.caption), o.left, o.top, o.width);
    Line1 = platform::makeRule(Frame1, QStringLiteral("Line1"), 120, 1680, 6600);
    Line2 = platform::makeRule(Frame1, QStringLiteral("Line2"), 120, 2520, 6600);
    // 加 and 减 at the right of the rows of the two options they serve, the moves above them,
    // 关闭 at the bottom right.
    const struct {
        const char* caption;
        int top;
    } buttons[] = {{"加", 1800},  {"减", 2160},   {"左移", 240}, {"右移", 600},
                   {"上移", 960}, {"下移", 1320}, {"关闭", 2880}};
    for (int n = 1; n <= 7; ++n) {
        QPushButton* b = platform::makeButton(Frame1, QStringLiteral("Command%1").arg(n),
                                              QString::fromUtf8(buttons[n - 1].caption), 5760,
                                              buttons[n - 1].top, 855, 315);
        connect(b, &QPushButton::clicked, this, [this, n] { Command_Click(n); });
        Command[n] = b;
    }
    setTwipsSize(7335, 3870);
}

void control_menuFm3::Form_Load() {
    moveTwips(8000, 6500);
    Option[kPostcodeOption]->setChecked(true);
    core::state().envelope.positionEditLive = false;
}

void control_menuFm3::Form_Unload() {
    layout::EnvelopeState& e = core::state().envelope;
    e.positionEditLive = true;
    // The envelope window's next activation finds the envelope drawn already.
    e.adjustWindowState = QStringLiteral("Close");
}

int control_menuFm3::selectedOption() const {
    for (int n = 1; n < static_cast<int>(Option.size()); ++n)
        if (Option[n] && Option[n]->isChecked()) return n;
    return 0;
}

void control_menuFm3::Command_Click(int n) {
    if (n == 7) {
        closeForm();
        return;
    }
    if (n < 1 || n > 6) return;
    core::AppState& s = core::state();
    if (!platform::hasRecords(s.printRecordset)) return;
    // A closed envelope window is left closed.
    printFm3* envelope = platform::forms().find<printFm3>();
    if (!envelope) return;
    layout::LayoutState& l = s.layout;
    layout::EnvelopeState& e = s.envelope;
    const int option = selectedOption();
    if (n >= 3) {
        // The step applies at 100 %; the envelope then shows it at the zoom.
        envelope->sf3_Setup();
        apply(moveOf(option, n <= 4, l, e), n == 3 || n == 5 ? -1 : 1);
        envelope->shape_setup();
        envelope->sf3_Setup2();
        envelope->showRecord();
        return;
    }
    const int sign = n == 1 ? 1 : -1;
    if (option == kSpacingOption) {
        envelope->sf3_Setup();
        e.envPostcodeSpacing += sign * 0.5;
        e.envPostcodeSpacingBase = e.envPostcodeSpacing;
        envelope->sf3_Setup2();
        envelope->shape_setup();
        envelope->showRecord();
    } else if (option == kLineCharsOption) {
        // Both line lengths take the new address line length, from 0 to 32767.
        const int chars = l.addressLineChars + sign;
        if (chars >= 0 && chars <= kLongestLine) l.addressLineChars = static_cast<int16_t>(chars);
        l.unitLineChars = l.addressLineChars;
        envelope->showRecord();
    }
}
