/*
 * Builds the three-column cut-label walk and hands it to walkLabelPage. The reader cuts the
 * address and organisation to kThreeColumnChars, and the row drawer places three labels at
 * threeColumnLefts. The preview runs tolerant, so runStep and the row style skip failing steps.
 * Printing sets the orientation, checks a class table's columns, then draws each page through
 * runPages without tolerance.
 */
#include "labels/threecolumn.h"

#include "core/fields.h"
#include "labels/twocolumn.h"

namespace labels {

namespace {

LabelPageWalk threeColumnWalk(platform::Canvas& c, const render::PageJob& job,
                              const layout::LabelWindowLayout& w, bool tolerant) {
    LabelPageWalk walk;
    walk.columns = 3;
    walk.tolerant = tolerant;
    // A place without a record shows nothing but the blanks of its address and organisation.
    walk.cleared.address = walk.cleared.unit = QString(kThreeColumnChars, QLatin1Char(' '));
    // Only column 0 passes firstOfThreeColumns, which adds a trailing blank to a default 所长 title.
    walk.readLabel = [&job](LabelTexts& label, int column, int position) {
        label = readCutLabel(job, position, kThreeColumnChars, column == 0);
    };
    // The lambdas capture c, job and w by reference, so the returned walk is usable only while
    // those arguments live, as inside drawThreeColumnRows.
    walk.drawRow = [&c, &job, &w, tolerant](const LabelTexts* labels, double rowTop) {
        double left[3];
        threeColumnLefts(*job.layout, left);
        RowStyle style;
        style.tolerant = tolerant;
        drawLabelRow(c, *job.layout, w.lineHeight, rowTop, labels, left, 3, style);
    };
    return walk;
}

}  // namespace

void threeColumnLefts(const layout::LayoutState& l, double* left) {
    left[0] = l.recordLeft;
    left[1] = l.recordLeft + l.columnPitch;
    // For example, recordLeft 9, columnPitch 63 and thirdColumnShift 1 give lefts of 9, 72 and
    // 136.
    left[2] = l.recordLeft + 2 * l.columnPitch + l.thirdColumnShift;
}

render::PageResult drawThreeColumnRows(platform::Canvas& c, const render::PageJob& job,
                                       const layout::LabelWindowLayout& w, bool tolerant) {
    // The pen reset goes through runStep, so in tolerant mode a failing canvas call is skipped
    // instead of stopping the page.
    render::runStep(tolerant, [&] {
        c.setCurrentX(0);
        c.setCurrentY(0);
    });
    return walkLabelPage(job, w, threeColumnWalk(c, job, w, tolerant));
}

render::RecordStop drawThreeColumnPage(platform::Canvas& c, const render::PageJob& job,
                                       const layout::LabelWindowLayout& w) {
    render::RecordStop stop;
    try {
        if (!job.hasRecords()) return stop;
        const render::PageResult drawn = drawThreeColumnRows(c, job, w, true);
        stop = drawn.stop;
        // The page label is drawn only when the records end on this page. A page that is cut off
        // by its size gets none.
        if (drawn.end == render::PageEnd::RecordsEnded)
            drawLabelPageLabel(c, job.currentPage, w.pageWidth, true);
    } catch (...) {
        // The preview skips what fails; what was drawn stays.
    }
    return stop;
}

render::RecordStop printThreeColumnPages(platform::PagedCanvas& printer, const render::PageJob& job,
                                         const layout::LabelWindowLayout& w,
                                         platform::Orientation setupOrientation) {
    // Any orientation other than Landscape, an unset one included, prints portrait.
    printer.setOrientation(setupOrientation == platform::Orientation::Landscape
                               ? platform::Orientation::Landscape
                               : platform::Orientation::Portrait);
    // The column check applies only to class tables with records; runPages runs either way.
    if (job.hasRecords() && core::isClassTable(job.table())) requireLabelColumns(*job.records);
    return render::runPages(printer, job, [&](const render::PageJob& page) {
        return drawThreeColumnRows(printer, page, w, false);
    });
}

}  // namespace labels
