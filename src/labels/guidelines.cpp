#include "labels/guidelines.h"

#include <cmath>

namespace labels {

namespace {

// The rows (setRows) and the rules above every row; false when there are no rows (nothing
// drawn, rowPitch and the font kept). The rules and marks are drawn in the picture's starting
// font, not in whatever font the last label of the previous drawing left: one dash a
// millimetre then spans the page at every zoom, and every drawing of the page, the first too,
// shows the same guide lines.
bool drawRows(platform::Canvas& c, layout::LayoutState& s, layout::LabelWindowLayout& w,
              int columns) {
    if (!setRows(s, w, columns)) return false;
    c.setFont(platform::Canvas::startingFont());
    const double width = w.pageWidth;
    const QString rule(static_cast<int>(std::floor(width)) + 1, QLatin1Char('-'));
    for (int i = 0; i <= s.labelRows; ++i) {
        c.setCurrentX(0);
        c.setCurrentY(s.topMargin + i * w.rowPitch);
        c.Print(rule);
    }
    return true;
}

}  // namespace

bool setRows(layout::LayoutState& s, layout::LabelWindowLayout& w, int columns) {
    s.labelRows = static_cast<int16_t>(s.labelsPerPage / columns);
    if (s.labelRows <= 0) return false;
    const double height = w.pageHeight;
    w.rowPitch = (height - 2 * s.topMargin) / s.labelRows;
    w.rowPitchBase = static_cast<float>(w.rowPitch);
    return true;
}

void drawGuideLines(platform::Canvas& c, layout::LayoutState& s, layout::LabelWindowLayout& w,
                    int columns) {
    if (!drawRows(c, s, w, columns)) return;
    const double width = w.pageWidth;
    const double height = w.pageHeight;

    const QString mark = QStringLiteral("|");
    c.setCurrentX(0);
    c.setCurrentY(s.topMargin + 1);
    while (c.CurrentY() < height - s.topMargin) {
        const double y = c.CurrentY();
        if (columns == 3) {
            c.setCurrentX(width / 3 - 1);
            c.Print(mark, true);
            c.setCurrentX(2 * width / 3 - 1);
            c.Print(mark);
        } else {
            c.setCurrentX(width / 2 - 1);
            c.Print(mark);
        }
        if (!(c.CurrentY() > y)) break;  // a font without height would never reach the bottom
    }
}

void drawStockGuideLines3(platform::Canvas& c, layout::LayoutState& s, layout::LabelWindowLayout& w,
                          double side) {
    if (!drawRows(c, s, w, 3)) return;
    const double width = w.pageWidth;
    const double height = w.pageHeight;
    const double third = (width - 2 * side) / 3;
    const QString mark = QStringLiteral("|");
    auto pair = [&] {
        c.setCurrentX(side + third - 3);
        c.Print(mark, true);
        c.setCurrentX(side + 2 * third - 4);
        c.Print(mark);
    };
    c.setCurrentX(0);
    c.setCurrentY(s.topMargin + 1);
    while (c.CurrentY() < height - s.topMargin) {
        const double y = c.CurrentY();
        pair();
        if (!(c.CurrentY() > y)) return;  // a font without height would never reach the bottom
    }
    pair();
}

}  // namespace labels
