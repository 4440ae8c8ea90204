/*
 * Scales the format-1 address book's layout in two steps. sf4Setup resets the working values from
 * their 100 % bases, and sf4Setup2 multiplies them by zoomFactor. sf4Setup must come first, or the
 * zoom compounds on values that are already scaled.
 */
#include "layout/book1layout.h"

namespace layout {

void sf4Setup(layout::LayoutState& s, Book1Page& page) {
    s.textItemFont[1].FontSize = s.fontSizeBase[1];
    s.textItemFont[2].FontSize = s.fontSizeBase[2];
    page.pageWidth = s.paperWidth;
    page.pageHeight = s.paperHeight;
    s.columnPitch = s.columnPitchBase;
    s.recordLeft = s.recordLeftBase;
    s.lineSpacing = s.lineSpacingBase;
    s.recordTop = s.recordTopBase;
    s.topMargin = s.topMarginBase;
}

void sf4Setup2(layout::LayoutState& s, Book1Page& page) {
    const double z = s.zoomFactor;
    // For example, a base size of 10 at zoom 1.5 becomes 15.
    s.textItemFont[1].FontSize *= z;
    s.textItemFont[2].FontSize *= z;
    page.pageWidth = static_cast<float>(page.pageWidth * z);
    page.pageHeight = static_cast<float>(page.pageHeight * z);
    s.columnPitch *= z;
    s.recordLeft *= z;
    s.lineSpacing *= z;
    s.recordTop *= z;
    s.topMargin *= z;
}

}  // namespace layout
