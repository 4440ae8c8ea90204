#include "labels/labelrow.h"

#include "platform/vb.h"

namespace labels {

using platform::Canvas;

namespace {

const QString& twoBlanks() {
    static const QString s = QStringLiteral("  ");
    return s;
}

void printAt(Canvas& c, const platform::TextItemFont& font, double x, double y, const QString& text,
             bool continued) {
    c.setFont(font);
    c.setCurrentX(x);
    c.setCurrentY(y);
    c.Print(text, continued);
}

}  // namespace

double lineTop(const layout::LayoutState& s, double lineHeight, double rowTop, int k) {
    return rowTop + s.recordTop + k * s.lineSpacing + k * lineHeight;
}

void drawLabelRow(Canvas& c, const layout::LayoutState& s, double lineHeight, double rowTop,
                  const LabelTexts* labels, const double* columnLeft, int count) {
    const auto& font = s.textItemFont;
    double y[5];
    for (int k = 0; k < 5; ++k) y[k] = lineTop(s, lineHeight, rowTop, k);

    // Every item is placed at its own position; only an item that the next one follows on its
    // line keeps the position after it (its width is measured only then).
    for (int i = 0; i < count; ++i) {
        const LabelTexts& l = labels[i];
        const double x0 = columnLeft[i];
        const int postcodeChars = platform::textLength(l.postcode);
        const int appendix1Chars = platform::textLength(l.appendix1);
        printAt(c, font[1], x0 + s.postcodeLeft, y[0] + s.postcodeTop, l.postcode + twoBlanks(),
                false);
        printAt(c, font[5], x0 + postcodeChars + s.appendix1Left, y[0] + s.appendix1Top,
                l.appendix1 + twoBlanks(), false);
        printAt(c, font[9], x0 + postcodeChars + appendix1Chars + s.appendix2Left,
                y[0] + s.appendix2Top, l.appendix2, false);
    }
    for (int i = 0; i < count; ++i)
        printAt(c, font[2], columnLeft[i] + s.addressLeft, y[1] + s.addressTop, labels[i].address,
                false);
    for (int i = 0; i < count; ++i)
        printAt(c, font[3], columnLeft[i] + s.unitLeft, y[2] + s.unitTop, labels[i].unit, false);
    for (int i = 0; i < count; ++i) {
        printAt(c, font[10], columnLeft[i] + s.departmentLeft, y[3] + s.departmentTop,
                labels[i].department + twoBlanks(), true);
        c.setFont(font[11]);
        c.setCurrentX(c.CurrentX() + s.spareNameLeft);
        c.setCurrentY(y[3] + s.spareNameTop);
        c.Print(labels[i].spareName, false);
    }
    for (int i = 0; i < count; ++i)
        drawReceiverLine(c, s, columnLeft[i], y[4], labels[i].receiver, true);
}

}  // namespace labels
