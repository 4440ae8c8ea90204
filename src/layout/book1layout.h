// The format-1 address book's scaling over its layout: sf4Setup puts the caption
// and value fonts (text items 1 and 2), the page and the five layout pairs it uses at their
// 100 % base values; sf4Setup2 multiplies the same working values by the zoom.
#pragma once

#include "layout/layoutstate.h"

namespace layout {

// The working size of the format-1 preview page (single precision, as the picture holds it).
struct Book1Page {
    float pageWidth = 0;
    float pageHeight = 0;
};

void sf4Setup(layout::LayoutState& s, Book1Page& page);
void sf4Setup2(layout::LayoutState& s, Book1Page& page);

}  // namespace layout
