#include "labels/threecolumn.h"

#include "labels/twocolumn.h"
#include "source/printquery.h"

namespace labels {

namespace {

LabelPageWalk threeColumnWalk(platform::Canvas& c, core::AppState& s,
                              const layout::LabelWindowLayout& w, bool tolerant) {
    LabelPageWalk walk;
    walk.columns = 3;
    walk.tolerant = tolerant;
    // A place without a record shows nothing but the blanks of its address and organisation.
    walk.cleared.address = walk.cleared.unit = QString(kThreeColumnChars, QLatin1Char(' '));
    walk.readLabel = [&s](LabelTexts& label, int column) {
        label = readCutLabel(s, kThreeColumnChars, column == 0);
    };
    walk.drawRow = [&c, &s, &w, tolerant](const LabelTexts* labels, double rowTop) {
        double left[3];
        threeColumnLefts(s.layout, left);
        RowStyle style;
        style.tolerant = tolerant;
        drawLabelRow(c, s.layout, w.lineHeight, rowTop, labels, left, 3, style);
    };
    return walk;
}

}  // namespace

void threeColumnLefts(const layout::LayoutState& l, double* left) {
    left[0] = l.recordLeft;
    left[1] = l.recordLeft + l.columnPitch;
    left[2] = l.recordLeft + 2 * l.columnPitch + l.thirdColumnShift;
}

render::PageEnd drawThreeColumnRows(platform::Canvas& c, core::AppState& s,
                            const layout::LabelWindowLayout& w, bool tolerant) {
    render::runStep(tolerant, [&] {
        c.setCurrentX(0);
        c.setCurrentY(0);
    });
    return walkLabelPage(s, w, threeColumnWalk(c, s, w, tolerant));
}

void drawThreeColumnPage(platform::Canvas& c, core::AppState& s,
                         const layout::LabelWindowLayout& w) {
    try {
        if (!platform::hasRecords(s.printRecordset)) return;
        if (drawThreeColumnRows(c, s, w, true) == render::PageEnd::RecordsEnded)
            drawPageLabel(c, s.currentPage, w.pageWidth, true);
    } catch (...) {
        // The preview skips what fails; what was drawn stays.
    }
}

void printThreeColumnPages(platform::PagedCanvas& printer, core::AppState& s,
                           const layout::LabelWindowLayout& w,
                           platform::Orientation setupOrientation) {
    printer.setOrientation(setupOrientation == platform::Orientation::Landscape
                               ? platform::Orientation::Landscape
                               : platform::Orientation::Portrait);
    if (platform::hasRecords(s.printRecordset) &&
        source::isClassTable(s.printRecordset->sourceName()))
        requireLabelColumns(*s.printRecordset);
    render::runLabelPages(printer, s, [&] { return drawThreeColumnRows(printer, s, w, false); });
}

}  // namespace labels
