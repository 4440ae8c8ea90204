/*
 * Fixed tables behind the label window's paper and grid menus, each built once on first call and
 * returned by reference. printFm1 passes a menu item's position into paperSheet_Click and
 * rule_Click, so the order of the entries is also the order of the menu items.
 */
#include "labels/labelgrids.h"

namespace labels {

// A function-local static is initialised once, on the first call, and the reference stays valid
// for the rest of the program.
const std::vector<PaperSheet>& paperSheets() {
    static const std::vector<PaperSheet> sheets = {
        {QStringLiteral("paperA3"), QStringLiteral("A3 297*420"), 297, 420},
        {QStringLiteral("paperA4"), QStringLiteral("A4 210*297"), 210, 297},
        {QStringLiteral("paperA5"), QStringLiteral("A5 148*210"), 148, 210},
        {QStringLiteral("paperB4"), QStringLiteral("B4 250*354"), 250, 354},
        {QStringLiteral("paperB5"), QStringLiteral("B5 182*257"), 182, 257},
    };
    return sheets;
}

const std::vector<LabelGrid>& labelGrids() {
    // Fields follow LabelGrid's order. For example, "14 2*7" has 2 columns, 14 per page, 23
    // characters a line and record top 7, and 14 ÷ 2 gives its 7 rows. Only the 8- and 9-row grids
    // set topMargin 4 and marginRows. Only "6 2*3" gives recordLeft a value (6); the others keep
    // -1.
    static const std::vector<LabelGrid> grids = {
        {QStringLiteral("rule6"), QStringLiteral("6 2*3"), 2, 6, 21, 0, 14, 0, 6, 0},
        {QStringLiteral("rule10"), QStringLiteral("10 2*5"), 2, 10, 23, 0, 14, 0, -1, 0},
        {QStringLiteral("rule12"), QStringLiteral("12 2*6"), 2, 12, 23, 0, 10, 0, -1, 0},
        {QStringLiteral("rule14"), QStringLiteral("14 2*7"), 2, 14, 23, 0, 7, 0, -1, 0},
        {QStringLiteral("rule16"), QStringLiteral("16 2*8"), 2, 16, 23, 0, 2, 4, -1, 8},
        {QStringLiteral("rule18"), QStringLiteral("18 2*9"), 2, 18, 23, 0, 2, 4, -1, 9},
        {QStringLiteral("rule15A"), QStringLiteral("15 3*5"), 3, 15, 15, 0, 14, 0, -1, 0},
        {QStringLiteral("rule18A"), QStringLiteral("18 3*6"), 3, 18, 15, 0, 10, 0, -1, 0},
        {QStringLiteral("rule21"), QStringLiteral("21 3*7"), 3, 21, 15, 0, 7, 0, -1, 0},
        {QStringLiteral("rule24"), QStringLiteral("24 3*8"), 3, 24, 15, 0, 2, 4, -1, 8},
        {QStringLiteral("rule27"), QStringLiteral("27 3*9"), 3, 27, 15, 0, 2, 4, -1, 9},
    };
    return grids;
}

}  // namespace labels
