// 保留设置 of the envelope window: stores the envelope layout in force under a tag the user
// types, unless an equal layout is stored already.
#pragma once

namespace savedlayouts {

// Nothing while the print records are not open or the envelope window is not. Otherwise the
// save of saveLayout with the envelope's 100 % copies, its size caption and its place: no
// layout value changes and nothing is redrawn.
void saveEnvelopeLayout();

}  // namespace savedlayouts
