/*
 * Resets and scales the label window's layout in two steps that run in order on each redraw.
 * sf1Setup copies each base value into its working copy, sets the working font sizes from
 * fontSizeBase and sizes the page to the paper. sf1Setup2 then multiplies that same set of values
 * by zoomFactor.
 */
#include "layout/labellayout.h"

namespace layout {

void sf1Setup(LayoutState& s, LabelWindowLayout& w) {
    // Font sizes are restored from fontSizeBase rather than read back from the font records, so a
    // size scaled on an earlier redraw does not carry over.
    for (int k = 1; k <= kTextItems; ++k) s.textItemFont[k].FontSize = s.fontSizeBase[k];
    w.pageWidth = s.paperWidth;
    w.pageHeight = s.paperHeight;
    w.rowPitch = w.rowPitchBase;
    s.columnPitch = s.columnPitchBase;
    s.recordLeft = s.recordLeftBase;
    s.thirdColumnShift = s.thirdColumnShiftBase;
    w.lineHeight = w.lineHeightBase;
    s.wrapLine1Left = s.wrapLine1LeftBase;
    s.wrapLine2Left = s.wrapLine2LeftBase;
    for (const PairRef& p : itemLeftPairs(s)) *p.work = *p.base;
    s.wrapLine1Top = s.wrapLine1TopBase;
    s.wrapLine2Top = s.wrapLine2TopBase;
    for (const PairRef& p : itemTopPairs(s)) *p.work = *p.base;
    s.lineSpacing = s.lineSpacingBase;
    s.recordTop = s.recordTopBase;
    s.topMargin = s.topMarginBase;
}

void sf1Setup2(LayoutState& s, LabelWindowLayout& w) {
    const double z = s.zoomFactor;
    // Each value is multiplied in place, so calling this twice without sf1Setup in between
    // compounds the zoom: 1.5 and then 1.5 gives 2.25.
    for (int k = 1; k <= kTextItems; ++k) s.textItemFont[k].FontSize *= z;
    // The page's size is a single-precision number.
    w.pageWidth = static_cast<float>(w.pageWidth * z);
    // rowPitch and lineHeight are doubles restored from float base copies, so their working values
    // carry the float's precision.
    w.pageHeight = static_cast<float>(w.pageHeight * z);
    w.rowPitch *= z;
    s.columnPitch *= z;
    s.recordLeft *= z;
    s.thirdColumnShift *= z;
    w.lineHeight *= z;
    s.wrapLine1Left *= z;
    s.wrapLine2Left *= z;
    for (const PairRef& p : itemLeftPairs(s)) *p.work *= z;
    s.wrapLine1Top *= z;
    s.wrapLine2Top *= z;
    for (const PairRef& p : itemTopPairs(s)) *p.work *= z;
    s.lineSpacing *= z;
    s.recordTop *= z;
    s.topMargin *= z;
}

}  // namespace layout
