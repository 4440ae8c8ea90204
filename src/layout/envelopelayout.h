// The envelope window's scaling: sf3Setup puts the working layout at its 100 % base values
// (the picture at the envelope's size, the postcode boxes at their base place without shift),
// sf3Setup2 multiplies the working layout, the boxes and the picture by the zoom, and
// shapeSetup adds the working box shift to the boxes' current place. A redraw runs sf3Setup,
// sf3Setup2 (left out at zoom 1) and shapeSetup once each.
#pragma once

#include "layout/envelopestate.h"
#include "layout/layoutstate.h"

#include <array>

namespace layout {

// The working geometry of the envelope picture and its postcode boxes (single precision, as
// the picture and the boxes hold it).
struct EnvelopeWindowLayout {
    float pageWidth = 0;
    float pageHeight = 0;
    std::array<float, kPostcodeBoxes> boxLeft{};
    std::array<float, kPostcodeBoxes> boxTop{};
    std::array<float, kPostcodeBoxes> boxWidth{};
    std::array<float, kPostcodeBoxes> boxHeight{};
};

void sf3Setup(layout::LayoutState& s, EnvelopeState& e, EnvelopeWindowLayout& w);
void sf3Setup2(layout::LayoutState& s, EnvelopeState& e, EnvelopeWindowLayout& w);
void shapeSetup(const EnvelopeState& e, EnvelopeWindowLayout& w);

// The defaults the envelope window's load writes: the postcode digit offsets with their base
// copies, the box tops and lefts (given the box width read from the boxes), the working box
// shift and the working text positions, those of the kind every window has included. Base copies of
// the positions are taken later by takeEnvelopeBaseCopies.
void setEnvelopeLoadDefaults(layout::LayoutState& s, EnvelopeState& e, float boxWidth);
// Every base copy of the envelope layout := its working value (the box shift, the digit
// offsets and all text positions, those of the kind every window has included).
void takeEnvelopeBaseCopies(layout::LayoutState& s, EnvelopeState& e);

}  // namespace layout
