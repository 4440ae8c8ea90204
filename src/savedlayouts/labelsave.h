// 保留设置 of the label window: stores the label layout in force under a tag the user types,
// unless an equal layout is stored already.
#pragma once

namespace savedlayouts {

// Nothing while the print records are not open or the label window is not. Otherwise: the
// working layout at 100 % while it runs and back at the zoom afterwards (nothing is redrawn);
// a stored layout equal to the one in force, whatever its tag, is named and nothing is
// written; else the tag prompt (an empty answer ends it), the prompt again while the tag,
// blanks at both ends removed, equals a stored one, and the two rows written together. A
// failure of the database writes nothing and says why.
void saveLabelLayout();

}  // namespace savedlayouts
