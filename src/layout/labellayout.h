// The label window's own layout pairs and its two scaling procedures: the first copies every
// base copy into its working copy and sizes the page to the sheet, the second multiplies the
// working copies, the working font sizes and the page by the zoom.
#pragma once

#include "layout/layoutstate.h"

namespace layout {

struct LabelWindowLayout {
    double rowPitch = 0;
    float rowPitchBase = 0;
    double lineHeight = 0;
    float lineHeightBase = 0;
    // The preview page (its working size), millimetres of the preview area.
    float pageWidth = 0;
    float pageHeight = 0;
};

void sf1Setup(LayoutState& s, LabelWindowLayout& w);
void sf1Setup2(LayoutState& s, LabelWindowLayout& w);

}  // namespace layout
