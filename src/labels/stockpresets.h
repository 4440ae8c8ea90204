// The label stocks of the label maker 艾利 that the label window offers besides its standard
// grids: each sets the whole label geometry of its sheet in one step.
#pragma once

#include "layout/layoutstate.h"

#include <array>

namespace labels {

struct StockPreset {
    const char* code;  // stock number, also the menu caption
    int columns;
    float paperWidth, paperHeight;  // the whole sheet, mm
    // Base copies, mm at 100 %.
    double recordLeft, columnPitch, thirdColumnShift, lineSpacing, recordTop, topMargin, nameLeft;
    int perPage;          // labels on a sheet, and the records per page
    const char* caption;  // shown in the grid box
};

// The twenty stocks, in menu order (U4677 … U4425).
const std::array<StockPreset, 20>& stockPresets();

// Writes a stock's columns, sheet, base copies and labels per page into the layout (nothing is
// scaled; the line lengths, the other offsets, the fonts and the zoom stay).
void applyStockPreset(const StockPreset& p, layout::LayoutState& l);

}  // namespace labels
