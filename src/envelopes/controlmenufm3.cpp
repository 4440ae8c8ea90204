/*
 * Builds the envelope adjustment window from a declared shape and turns its button clicks into
 * edits of the envelope window's layout. moveOf maps the chosen option and a direction to the
 * working values it changes and the step, and apply adds the signed step and copies each result
 * into its base copy. Both click handlers look up the printFm3 window on every click and do
 * nothing without it. Each edit goes through adjustLayout or adjustLineChars. Opening this window
 * clears the envelope's positionEditLive, and closing it sets the flag again.
 */
#include "envelopes/controlmenufm3.h"

#include "core/appstate.h"
#include "envelopes/printfm3.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int kPostcodeOption = 1;
// Options 9 to 14 are the six digits: option 9 maps to postcodeDigitOffset[1] and option 14 to
// [6], the same indices drawEnvelope reads.
constexpr int kFirstDigitOption = 9;  // 邮编数1; 数2 … 数6 follow
constexpr int kSpacingOption = 8;
constexpr int kLineCharsOption = 22;
// The upper bound for the line length, because the new length is passed on as an int16_t.
constexpr int kLongestLine = INT16_MAX;

// A value a move changes: its working copy and its base copy (a number, or a single-precision
// number for the box shifts).
struct Nudge {
    double* work;
    double* base;
    // Either base or singleBase may be null; apply writes only the copies that are set.
    float* singleBase;
};

// What a move button changes for an option: the values and the step (0: nothing).
struct Move {
    std::vector<Nudge> values;
    // The default Move has no values, so apply changes nothing for it.
    double step = 0;
};

Move moveOf(int option, bool horizontal, layout::LayoutState& l, layout::EnvelopeState& e) {
    // Horizontal moves of the address, organisation, name, receive word, code and appendices step
    // one character (l.charStep). Horizontal moves of the other items, and every vertical move,
    // step 1 mm.
    const double mm = 1, character = l.charStep;
    auto pair = [](double& work, double& base) { return Nudge{&work, &base, nullptr}; };
    auto one = [&](double& xw, double& xb, double xs, double& yw, double& yb) {
        // Gives the X pair with the option's step for a horizontal move, or the Y pair with 1 mm
        // otherwise.
        return horizontal ? Move{{pair(xw, xb)}, xs} : Move{{pair(yw, yb)}, mm};
    };
    switch (option) {
        case kPostcodeOption:  // the digits and the boxes together
            // The postcode moves its digits and boxes together. Sideways it changes
            // envPostcodeLeft and the box shift X; up and down it changes lineSpacing (the digits'
            // offset below the top) and the box shift Y, whose base copy is single precision.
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
    // Digits move only sideways, in 0.5 steps. A vertical move of a digit, or options 8, 22 and
    // any other unlisted number, falls through to the empty move.
    if (option >= kFirstDigitOption && option < kFirstDigitOption + 6 && horizontal) {
        const int digit = option - kFirstDigitOption + 1;
        return {{pair(e.postcodeDigitOffset[digit], e.postcodeDigitOffsetBase[digit])}, 0.5};
    }
    return {};
}

// For example, with step 0.5 and sign -1 a working value of 3.0 becomes 2.5, and its base copy is
// set to 2.5, so the two stay equal after a move.
void apply(const Move& m, double sign) {
    for (const Nudge& n : m.values) {
        *n.work += sign * m.step;
        if (n.base) *n.base = *n.work;
        if (n.singleBase) *n.singleBase = static_cast<float>(*n.work);
    }
}

}  // namespace

print::AdjustShape control_menuFm3::shape() {
    print::AdjustShape w;
    w.formName = "control_menuFm3";
    w.caption = "信封格式调整";
    w.border = Border::FixedDialog;
    w.widthTwips = 7335;
    w.heightTwips = 3870;
    w.loadLeft = 8000;
    w.loadTop = 6500;
    // The postcode option is the one selected when the window loads.
    w.loadOption = kPostcodeOption;
    // One frame holds every control, so the options form one group.
    w.frameName = "Frame1";
    w.frame = {240, 120, 6855, 3495};
    // Row by row.
    w.options = {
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
    w.rules = {{"Line1", 120, 1680, 6600}, {"Line2", 120, 2520, 6600}};
    // 加 and 减 at the right of the rows of the two options they serve, the moves above them,
    // 关闭 at the bottom right.
    const auto widen = &control_menuFm3::widenOption;
    const auto move = &control_menuFm3::moveOption;
    // Each button's number is bound into its handler, so one handler serves several buttons.
    w.buttons = {
        {1, "加", {5760, 1800, 855, 315}, print::press(widen, 1)},
        {2, "减", {5760, 2160, 855, 315}, print::press(widen, 2)},
        {3, "左移", {5760, 240, 855, 315}, print::press(move, 3)},
        {4, "右移", {5760, 600, 855, 315}, print::press(move, 4)},
        {5, "上移", {5760, 960, 855, 315}, print::press(move, 5)},
        {6, "下移", {5760, 1320, 855, 315}, print::press(move, 6)},
        {7, "关闭", {5760, 2880, 855, 315}},
    };
    return w;
}

control_menuFm3::control_menuFm3() : AdjustWindow(shape()) {
    // Takes the frame and rules that AdjustWindow created; the rules come in the order of w.rules,
    // so Line1 is rules[0].
    Frame1 = frame;
    Line1 = rules[0];
    Line2 = rules[1];
}

void control_menuFm3::Form_Load() {
    AdjustWindow::Form_Load();
    // Live position editing in the envelope window is off while this window is open.
    if (printFm3* envelope = platform::forms().find<printFm3>()) envelope->positionEditLive = false;
}

void control_menuFm3::Form_Unload() {
    printFm3* envelope = platform::forms().find<printFm3>();
    if (!envelope) return;
    envelope->positionEditLive = true;
    // The envelope window's next activation finds the envelope drawn already.
    envelope->adjustWindowState = QStringLiteral("Close");
}

void control_menuFm3::moveOption(int n) {
    // A closed envelope window is left closed.
    printFm3* envelope = platform::forms().find<printFm3>();
    if (!envelope) return;
    const int option = selectedOption();
    envelope->adjustLayout(
        [&](layout::LayoutState& l, layout::EnvelopeState& e) {
            // Buttons 3 and 4 (左移, 右移) are horizontal and 5 and 6 vertical, and 3 and 5 subtract.
            // For example, 上移 with 地址 chosen lowers envAddressTop by 1 mm.
            apply(moveOf(option, n <= 4, l, e), n == 3 || n == 5 ? -1 : 1);
        },
        printFm3::BoxShift::BeforeZoom);
}

void control_menuFm3::widenOption(int n) {
    printFm3* envelope = platform::forms().find<printFm3>();
    if (!envelope) return;
    const int option = selectedOption();
    // 加 (1) widens and 减 (2) narrows. Options other than the spacing and the line length leave the
    // click without effect.
    const int sign = n == 1 ? 1 : -1;
    if (option == kSpacingOption) {
        envelope->adjustLayout(
            [&](layout::LayoutState&, layout::EnvelopeState& e) {
                // The spacing steps by 0.5, and its base copy follows the working value.
                e.envPostcodeSpacing += sign * 0.5;
                e.envPostcodeSpacingBase = e.envPostcodeSpacing;
            },
            printFm3::BoxShift::AfterZoom);
    } else if (option == kLineCharsOption) {
        // Both line lengths take the new address line length, from 0 to 32767.
        const int chars = envelope->layout().layout.addressLineChars + sign;
        // For example, a length of 0 with 减 gives -1, which is out of range. In that case the
        // current length is passed again instead of a clamped one.
        if (chars >= 0 && chars <= kLongestLine)
            envelope->adjustLineChars(static_cast<int16_t>(chars));
        else
            envelope->adjustLineChars(envelope->layout().layout.addressLineChars);
    }
}
