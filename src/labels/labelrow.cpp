/*
 * Draws a row of labels line by line across the row rather than label by label. Each text line is
 * finished for every label before the next line begins. Line tops come from lineTop, and each item
 * adds its own offset from the layout state. Every drawing step goes through render::runStep, so
 * under the tolerant flag a failed step is skipped on its own and the steps after it still run.
 */
#include "labels/labelrow.h"

#include "basic/vb.h"

namespace labels {

using platform::Canvas;

namespace {

const QString& twoBlanks() {
    static const QString s = QStringLiteral("  ");
    return s;
}

// Font, X, Y and Print are four separate steps. The font is set before Print, so the text is drawn
// in its item's font. A tolerated failure of one step still lets the others run.
void printAt(Canvas& c, bool tolerant, const platform::TextItemFont& font, double x, double y,
             const QString& text, bool continued) {
    render::runStep(tolerant, [&] { c.setFont(font); });
    render::runStep(tolerant, [&] { c.setCurrentX(x); });
    render::runStep(tolerant, [&] { c.setCurrentY(y); });
    render::runStep(tolerant, [&] { c.Print(text, continued); });
}

}  // namespace

double lineTop(const layout::LayoutState& s, double lineHeight, double rowTop, int k) {
    return rowTop + s.recordTop + k * s.lineSpacing + k * lineHeight;
}

void drawLabelRow(Canvas& c, const layout::LayoutState& s, double lineHeight, double rowTop,
                  const LabelTexts* labels, const double* columnLeft, int count,
                  const RowStyle& style) {
    const auto& font = s.textItemFont;
    const bool tolerant = style.tolerant;
    const int a = style.addressWrapLine ? 1 : 0;
    const int u = style.unitWrapLine ? 1 : 0;
    auto top = [&](int k) { return lineTop(s, lineHeight, rowTop, k); };

    // Every item is placed at its own position; only an item that the next one follows on its
    // line keeps the position after it (its width is measured only then).
    const double y0 = top(0);
    for (int i = 0; i < count; ++i) {
        const LabelTexts& l = labels[i];
        const double x0 = columnLeft[i];
        const int postcodeChars = platform::textLength(l.postcode);
        const int appendix1Chars = platform::textLength(l.appendix1);
        // Appendix 1 is not placed at the measured end of the postcode but one unit right per
        // textLength of the postcode. For example, a 6-character postcode with appendix1Left 4
        // starts it 10 units right of the origin.
        printAt(c, tolerant, font[1], x0 + s.postcodeLeft, y0 + s.postcodeTop,
                l.postcode + twoBlanks(), false);
        printAt(c, tolerant, font[5], x0 + postcodeChars + s.appendix1Left, y0 + s.appendix1Top,
                l.appendix1 + twoBlanks(), false);
        printAt(c, tolerant, font[9], x0 + postcodeChars + appendix1Chars + s.appendix2Left,
                y0 + s.appendix2Top, l.appendix2, false);
    }
    const double y1 = top(1);
    for (int i = 0; i < count; ++i)
        printAt(c, tolerant, font[2], columnLeft[i] + s.addressLeft, y1 + s.addressTop,
                labels[i].address, false);
    if (a) {
        const double y = top(2);
        for (int i = 0; i < count; ++i)
            printAt(c, tolerant, font[2], columnLeft[i] + s.wrapLine1Left, y + s.wrapLine1Top,
                    labels[i].addressRest, false);
    }
    const double yUnit = top(2 + a);
    for (int i = 0; i < count; ++i)
        printAt(c, tolerant, font[3], columnLeft[i] + s.unitLeft, yUnit + s.unitTop, labels[i].unit,
                false);
    if (u) {
        const double y = top(3 + a);
        for (int i = 0; i < count; ++i)
            printAt(c, tolerant, font[3], columnLeft[i] + s.wrapLine2Left, y + s.wrapLine2Top,
                    labels[i].unitRest, false);
    }
    const double yDepartment = top(3 + a + u);
    for (int i = 0; i < count; ++i) {
        // The department is printed with continued set, so the current X stays after it. The spare
        // name then starts from that point plus spareNameLeft rather than at a fixed column.
        printAt(c, tolerant, font[10], columnLeft[i] + s.departmentLeft,
                yDepartment + s.departmentTop, labels[i].department + twoBlanks(), true);
        render::runStep(tolerant, [&] { c.setFont(font[11]); });
        render::runStep(tolerant, [&] { c.setCurrentX(c.CurrentX() + s.spareNameLeft); });
        render::runStep(tolerant, [&] { c.setCurrentY(yDepartment + s.spareNameTop); });
        render::runStep(tolerant, [&] { c.Print(labels[i].spareName, false); });
    }
    // The receiver line is always the last line of the row, one line below the department line.
    const double yReceiver = top(4 + a + u);
    for (int i = 0; i < count; ++i)
        render::drawReceiverLine(c, s, columnLeft[i], yReceiver, labels[i].receiver, true,
                                 tolerant);
}

}  // namespace labels
