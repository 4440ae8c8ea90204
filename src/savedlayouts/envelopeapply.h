// Applying a saved envelope layout to the envelope window.
#pragma once

#include "savedlayouts/layoutcommands.h"
#include "savedlayouts/layoutstore.h"

namespace savedlayouts {

// Applies settings row `position` of a store of envelope layouts and its font-style row: the
// pair is read and checked as a whole first (the envelope's place by the window's own limits),
// then every value goes to its 100 % copy, both line lengths take the stored one, the envelope
// goes to its stored place, and the envelope window shows the layout at 100 % with the stored
// size caption and the new place in its position boxes (its activation then shows the layout
// at its zoom). The envelope's size, the zoom and what a layout does not hold stay.
ApplyResult applyEnvelopeLayout(const LayoutStore& store, int position);

}  // namespace savedlayouts
