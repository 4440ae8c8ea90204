/*
 * Holds the fixed table of label stocks and writes a chosen stock into the layout's base values.
 * stockPresets builds the table once as a function-local static and returns it by reference.
 * applyStockPreset writes only base copies and labelsPerPage, so the working positions keep their
 * old values until something copies the bases into them.
 */
#include "labels/stockpresets.h"

namespace labels {

// The first nine rows have three columns and the last eleven have two. Each row's per-page count
// equals the first number in its caption. At 100 %, U4677's three columns fall at 9, 72 and 136
// mm, that is 9 + 2 × 63 + 1 for the third.
const std::array<StockPreset, 20>& stockPresets() {
    // code, columns, sheet, X, pitch, third-column shift, line spacing, Y, top margin, name X,
    // per page, caption
    static const std::array<StockPreset, 20> presets = {{
        {"U4677", 3, 210, 297, 9, 63, 1, 0.5, 1.5, 17, 8, 21, "U4677/21/3*7"},
        {"U4265", 3, 210, 297, 8, 65, -1, 0, 5.5, 9, 8, 18, "U4265/ 18 / 3*6"},
        {"U4262", 3, 210, 297, 7, 63, 2, 0, 2, 14, 8, 24, "U4262/24/3*8"},
        {"U4670", 3, 210, 297, 7, 63, 2, 0, 2, 14, 8, 24, "U4670/24/3*8"},
        {"U4429", 3, 210, 297, 0, 68, 1, 0, 3, 9, 8, 24, "U4429/24/3*8"},
        {"U4453", 3, 210, 297, 0, 68, 2, 0, 2, 5, 8, 24, "U4453/24/3*8"},
        {"U4464", 3, 210, 297, 0, 68, 2, 0, 2, 3, 8, 24, "U4464/24/3*8"},
        {"U4668", 3, 210, 297, 0, 68, 2, 0, 2, 1, 8, 21, "U4668/21/3*7"},
        {"U4278", 3, 210, 297, 0, 68, 1, 0, 2, 21, 8, 15, "U4278/15/3*5"},
        {"U4672", 2, 210, 297, 10, 96, 0, 0, 2, 14, 8, 16, "U4672/16/2*8"},
        {"U4669", 2, 210, 297, 7, 98, -1, 0, 2, 23, 8, 12, "U4669/12/2*6"},
        {"U4267", 2, 210, 297, 6, 99, 0, 0, 2, 14, 8, 16, "U4267/16/2*8"},
        {"U4678", 2, 210, 297, 7, 98, 0, 0, 3.5, 16.5, 8, 14, "U4678/14/2*7"},
        {"U4268", 2, 210, 297, 7, 98, 0, 0, 13, 6, 8, 10, "U4268/10/2*5"},
        {"U4427", 2, 210, 297, 1, 104, 0, 0, 2, 9, 8, 16, "U4427/16/2*8"},
        {"U4462", 2, 210, 297, 1, 104, 0, 0, 2, 1, 8, 16, "U4462/16/2*8"},
        {"U4475", 2, 210, 297, 0, 105, 0, 0, 2, 7, 8, 14, "U4475/14/2*7"},
        {"U4452", 2, 210, 297, 0, 105, 0, 0, 2, 3, 8, 14, "U4452/14/2*7"},
        {"U4457", 2, 210, 291, 0, 105, 0, 0, 3.5, 2, 8, 12, "U4457/12/2*6"},
        {"U4425", 2, 210, 291, 0, 105, 1, 0, 8, 9, 8, 10, "U4425/10/2*5"},
    }};
    return presets;
}

void applyStockPreset(const StockPreset& p, layout::LayoutState& l) {
    // The value is narrowed to int16_t; every table row holds 2 or 3.
    l.labelColumns = static_cast<int16_t>(p.columns);
    l.paperWidth = p.paperWidth;
    l.paperHeight = p.paperHeight;
    l.recordLeftBase = p.recordLeft;
    l.columnPitchBase = p.columnPitch;
    l.thirdColumnShiftBase = p.thirdColumnShift;
    l.lineSpacingBase = p.lineSpacing;
    l.recordTopBase = p.recordTop;
    l.topMarginBase = p.topMargin;
    l.nameLeftBase = p.nameLeft;
    l.labelsPerPage = p.perPage;
}

}  // namespace labels
