/*
 * Resets, zooms and fills in defaults for the envelope layout. sf3Setup copies the bases into the
 * working values and the stored boxes into the window. sf3Setup2 multiplies that same set by
 * zoomFactor, and shapeSetup then adds the box shift to the window boxes. fieldPairs lists the 29
 * position pairs once, so the reset, the zoom and the base-taking all treat the same fields.
 * setEnvelopeLoadDefaults writes working values, and takeEnvelopeBaseCopies then stores them as
 * bases.
 */
#include "layout/envelopelayout.h"

namespace layout {

namespace {

// The text positions in the order the scaling treats them; shared pairs point into the
// layout state.
std::array<layout::PairRef, 29> fieldPairs(layout::LayoutState& s, EnvelopeState& e) {
    // The pointers are rebuilt on every call and point into s and e, so they are valid only while
    // those two objects live.
    return {{
        {&s.columnPitch, &s.columnPitchBase},
        {&s.recordLeft, &s.recordLeftBase},
        {&s.lineSpacing, &s.lineSpacingBase},
        {&e.envPostcodeLeft, &e.envPostcodeLeftBase},
        {&e.envPostcodeSpacing, &e.envPostcodeSpacingBase},
        {&e.envAddressTop, &e.envAddressTopBase},
        {&e.envAddressLeft, &e.envAddressLeftBase},
        {&s.wrapLine1Top, &s.wrapLine1TopBase},
        {&s.wrapLine1Left, &s.wrapLine1LeftBase},
        {&s.wrapLine2Top, &s.wrapLine2TopBase},
        {&s.wrapLine2Left, &s.wrapLine2LeftBase},
        {&e.envUnitTop, &e.envUnitTopBase},
        {&e.envUnitLeft, &e.envUnitLeftBase},
        {&e.envNameTop, &e.envNameTopBase},
        {&e.envNameLeft, &e.envNameLeftBase},
        {&e.envAppendix1Top, &e.envAppendix1TopBase},
        {&e.envAppendix1Left, &e.envAppendix1LeftBase},
        {&e.envAppendix2Left, &e.envAppendix2LeftBase},
        {&e.envAppendix2Top, &e.envAppendix2TopBase},
        {&s.titleLeft, &s.titleLeftBase},
        {&s.titleTop, &s.titleTopBase},
        {&s.departmentLeft, &s.departmentLeftBase},
        {&s.departmentTop, &s.departmentTopBase},
        {&s.spareNameLeft, &s.spareNameLeftBase},
        {&s.spareNameTop, &s.spareNameTopBase},
        {&e.envCodeLeft, &e.envCodeLeftBase},
        {&e.envCodeTop, &e.envCodeTopBase},
        {&e.envReceiveWordLeft, &e.envReceiveWordLeftBase},
        {&e.envReceiveWordTop, &e.envReceiveWordTopBase},
    }};
}

}  // namespace

void sf3Setup(layout::LayoutState& s, EnvelopeState& e, EnvelopeWindowLayout& w) {
    // The window boxes are copied from the envelope's stored arrays on every call. The zoom and
    // shift therefore start fresh after each sf3Setup rather than compounding.
    w.boxTop = e.postcodeBoxTop;
    w.boxLeft = e.postcodeBoxLeft;
    w.boxHeight = e.postcodeBoxHeight;
    w.boxWidth = e.postcodeBoxWidth;
    e.postcodeBoxShiftX = e.postcodeBoxShiftXBase;
    e.postcodeBoxShiftY = e.postcodeBoxShiftYBase;
    // Only indexes 1 to 6 are reset; index 0 keeps its value.
    for (int i = 1; i <= 6; ++i) e.postcodeDigitOffset[i] = e.postcodeDigitOffsetBase[i];
    for (int k = 1; k <= layout::kTextItems; ++k) s.textItemFont[k].FontSize = s.fontSizeBase[k];
    w.pageWidth = s.paperWidth;
    w.pageHeight = s.paperHeight;
    // Every listed pair's working value is set back to its base.
    for (const layout::PairRef& p : fieldPairs(s, e)) *p.work = *p.base;
}

void sf3Setup2(layout::LayoutState& s, EnvelopeState& e, EnvelopeWindowLayout& w) {
    const double z = s.zoomFactor;
    for (auto* boxes : {&w.boxTop, &w.boxLeft, &w.boxHeight, &w.boxWidth})
        for (float& v : *boxes) v = static_cast<float>(v * z);
    e.postcodeBoxShiftX *= z;
    e.postcodeBoxShiftY *= z;
    for (int i = 1; i <= 6; ++i) e.postcodeDigitOffset[i] *= z;
    for (int k = 1; k <= layout::kTextItems; ++k) s.textItemFont[k].FontSize *= z;
    w.pageWidth = static_cast<float>(w.pageWidth * z);
    w.pageHeight = static_cast<float>(w.pageHeight * z);
    // The same 29 pairs reset in sf3Setup are scaled here. Calling this twice without sf3Setup in
    // between applies the zoom twice.
    for (const layout::PairRef& p : fieldPairs(s, e)) *p.work *= z;
}

void shapeSetup(const EnvelopeState& e, EnvelopeWindowLayout& w) {
    // The shift is added to the window boxes, so each further call moves them again until sf3Setup
    // copies them back.
    for (float& left : w.boxLeft) left = static_cast<float>(left + e.postcodeBoxShiftX);
    for (float& top : w.boxTop) top = static_cast<float>(top + e.postcodeBoxShiftY);
}

void setEnvelopeLoadDefaults(layout::LayoutState& s, EnvelopeState& e, float boxWidth) {
    e.postcodeDigitOffset = {0, 0, 0.5, 0.6, 0.6, 0.7, 1.3};
    // The base is set to the same offsets, so a later sf3Setup restores exactly these values.
    e.postcodeDigitOffsetBase = e.postcodeDigitOffset;
    for (int i = 0; i < kPostcodeBoxes; ++i) {
        e.postcodeBoxTop[i] = 9;
        // For example, a boxWidth of 7 puts the box lefts at 8.5, 19, 29.5 and so on, a step of
        // boxWidth + 3.5.
        e.postcodeBoxLeft[i] = static_cast<float>(8.5 + i * (boxWidth + 3.5));
    }
    e.postcodeBoxShiftX = 0;
    e.postcodeBoxShiftY = 0;
    e.envPostcodeLeft = 10;
    e.envPostcodeSpacing = 10;
    // lineSpacing is a shared layout value, and it is defaulted here along with the envelope
    // positions.
    s.lineSpacing = 9.5;
    e.envAddressLeft = 53;
    e.envAddressTop = 40;
    s.wrapLine1Left = 0;
    s.wrapLine1Top = 0;
    e.envUnitLeft = 53;
    e.envUnitTop = 0;
    s.wrapLine2Left = 0;
    s.wrapLine2Top = 0;
    s.departmentLeft = 53;
    s.departmentTop = 58;
    e.envNameLeft = 64;
    e.envNameTop = 67;
    s.titleLeft = 0;
    s.titleTop = 0;
    e.envReceiveWordLeft = 0;
    e.envReceiveWordTop = 0;
    s.spareNameLeft = 63;
    s.spareNameTop = 76;
    e.envAppendix1Left = 63;
    e.envAppendix1Top = 85;
    e.envAppendix2Left = 63;
    e.envAppendix2Top = 94;
}

void takeEnvelopeBaseCopies(layout::LayoutState& s, EnvelopeState& e) {
    // The shift bases are stored as float, so the double working shift is narrowed here.
    e.postcodeBoxShiftXBase = static_cast<float>(e.postcodeBoxShiftX);
    e.postcodeBoxShiftYBase = static_cast<float>(e.postcodeBoxShiftY);
    e.postcodeDigitOffsetBase = e.postcodeDigitOffset;
    // This runs in the opposite direction to sf3Setup: every working value becomes its pair's
    // base.
    for (const layout::PairRef& p : fieldPairs(s, e)) *p.base = *p.work;
}

}  // namespace layout
