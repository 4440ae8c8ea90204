// The label window's standard sheets and label grids, as its menus offer them.
#pragma once

#include <QString>

#include <vector>

namespace labels {

struct PaperSheet {
    QString item;     // menu item name
    QString caption;  // menu caption, also shown in the paper box
    float width;      // millimetres
    float height;     // nominal height; the sheet stores it less twice the top margin
};

// A3, A4, A5, B4, B5, in menu order.
const std::vector<PaperSheet>& paperSheets();

struct LabelGrid {
    QString item;
    QString caption;  // also shown in the grid box
    int columns;
    int perPage;
    int lineChars;  // address and organisation characters per line
    double lineSpacing;
    double recordTop;
    double topMargin;
    double recordLeft;  // set only by "6 2*3"; negative: left as it is
    int marginRows;     // 8 or 9: the margins come from set_z_8 / set_z_9; else 0
};

// "6 2*3" … "18 2*9", then "15 3*5" … "27 3*9", in menu order.
const std::vector<LabelGrid>& labelGrids();

}  // namespace labels
