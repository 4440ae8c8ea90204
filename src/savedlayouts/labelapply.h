// Applying a saved label layout to the label window.
#pragma once

#include "savedlayouts/layoutcommands.h"
#include "savedlayouts/layoutstore.h"

namespace savedlayouts {

// Applies settings row `position` of a store of label layouts and its font-style row: the
// pair is read and checked as a whole first (its records per page through the label window's
// one check), then every value goes to its 100 % copy, the page size and the records-per-page
// box take the labels per page, a page range beyond the new last page comes back to it, and
// the label window shows the layout at 100 % (its activation then shows it at its zoom).
ApplyResult applyLabelLayout(const LayoutStore& store, int position);

}  // namespace savedlayouts
