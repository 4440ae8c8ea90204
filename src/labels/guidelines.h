// The guide lines of the label preview: a rule of hyphens above every row of labels and a
// column of "|" marks between the columns, drawn as text in the picture's starting font (宋体
// 9 pt, black), which the picture keeps afterwards. They set the row height the label renderers
// step by.
#pragma once

#include "device/canvas.h"
#include "layout/labellayout.h"
#include "layout/layoutstate.h"

namespace labels {

// The rows of the page w.pageWidth × w.pageHeight: labelRows := labelsPerPage \ columns; with
// no rows false and rowPitch stays; otherwise rowPitch := (page height − 2 × topMargin) ÷
// labelRows (rowPitchBase its single-precision copy). The guide lines set them as they draw;
// a print run sets them for the sheet at 100 %.
bool setRows(layout::LayoutState& s, layout::LabelWindowLayout& w, int columns);

// drawstructure (columns 2) and drawstructure3 (columns 3), on a page of w.pageWidth ×
// w.pageHeight preview millimetres: labelRows := labelsPerPage \ columns; with no rows nothing
// is drawn and rowPitch stays; otherwise rowPitch := (page height − 2 × topMargin) ÷ labelRows
// (rowPitchBase its single-precision copy), rules at topMargin + i × rowPitch for i = 0 to
// labelRows, and marks one text line apart from topMargin + 1 down to the bottom margin at a
// half (or a third and two thirds) of the width less 1 mm.
void drawGuideLines(platform::Canvas& c, layout::LayoutState& s, layout::LabelWindowLayout& w,
                    int columns);

// aili_drawline3, the three-column guide lines of a label stock: the rows as above (three
// columns), and the marks at the thirds of the width inside the side margins `side`, 3 and 4 mm
// to the left of them (side + (width - 2 side) / 3 - 3 and side + 2 (width - 2 side) / 3 - 4),
// one text line apart from topMargin + 1 down to the bottom margin, with one more pair on the
// line that reaches it.
void drawStockGuideLines3(platform::Canvas& c, layout::LayoutState& s, layout::LabelWindowLayout& w,
                          double side);

}  // namespace labels
