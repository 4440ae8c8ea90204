#include "labels/guidelines.h"

#include <cmath>

namespace labels {

void drawGuideLines(platform::Canvas& c, layout::LayoutState& s, layout::LabelWindowLayout& w,
                    int columns) {
    s.labelRows = static_cast<int16_t>(s.labelsPerPage / columns);
    if (s.labelRows <= 0) return;
    const double width = w.pageWidth;
    const double height = w.pageHeight;
    w.rowPitch = (height - 2 * s.topMargin) / s.labelRows;
    w.rowPitchBase = static_cast<float>(w.rowPitch);

    const QString rule(static_cast<int>(std::floor(width)) + 1, QLatin1Char('-'));
    for (int i = 0; i <= s.labelRows; ++i) {
        c.setCurrentX(0);
        c.setCurrentY(s.topMargin + i * w.rowPitch);
        c.Print(rule);
    }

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

}  // namespace labels
