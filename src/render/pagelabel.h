// The page label a preview writes where the records end: " 第 " + the page + "页", centred on
// the page at a fixed distance from its top, in the font the page holds.
#pragma once

#include "device/canvas.h"

#include <cstdint>

namespace render {

// Tolerant: a step that fails is skipped.
void drawPageLabel(platform::Canvas& c, int32_t page, double pageWidth, double top,
                   bool tolerant = false);

}  // namespace render
