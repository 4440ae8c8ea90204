/*
 * Reads and draws the wrapped labels, whose address and organisation can run onto a second line.
 * splitLine divides a field at its line length. readWrappedLabel reads every field by column name
 * and splits the two long ones. drawWrappedRows turns on a wrap line for a whole row when any
 * label in it has a rest. The preview and the print run differ from each other in where a
 * three-column page stops once the records end.
 */
#include "labels/wrapped.h"

#include "basic/chars.h"
#include "labels/threecolumn.h"

#include <algorithm>

namespace labels {

void splitLine(const QString& text, int lineChars, QString* first, QString* rest) {
    // For example, a 20-character address with lineChars 15 gives 15 characters first and 5 in
    // rest. A length of -3 counts as 0, so a non-empty text goes wholly to rest.
    const int n = std::max(lineChars, 0);
    if (platform::charCount(text) > n) {
        *first = platform::leftChars(text, n);
        *rest = platform::midChars(text, n);
    } else {
        *first = text;
        // An empty rest is what drawWrappedRows reads as meaning no wrap line is needed.
        rest->clear();
    }
}

LabelTexts readWrappedLabel(const render::PageJob& job, int position) {
    // The reference is bound once, on the first call, and indexes 0 to 7 are read below. In order
    // they give the postcode, address, organisation, name, title, code, department and spare name.
    static const QStringList& names = labelColumnNames();
    auto field = [&](int i) { return job.namedField(position, names[i]); };
    const render::ReceiverSettings& r = job.receiver;
    const layout::LayoutState& layout = *job.layout;
    LabelTexts l;
    l.receiver.receiveWord = r.receiveWord;
    l.appendix1 = r.appendix1;
    l.appendix2 = r.appendix2;
    l.postcode = field(0);
    splitLine(field(1), layout.addressLineChars, &l.address, &l.addressRest);
    splitLine(field(2), layout.unitLineChars, &l.unit, &l.unitRest);
    const QString name = field(3);
    const QString title = field(4);
    l.receiver.code = field(5);
    l.department = field(6);
    l.spareName = field(7);
    const render::ReceiverTexts who =
        render::resolveReceiver(name, title, l.unit, false, r.mode, r.customReceiver);
    l.receiver.name = who.name;
    l.receiver.title = who.title;
    return l;
}

render::PageResult drawWrappedRows(platform::Canvas& c, const render::PageJob& job,
                                   const layout::LabelWindowLayout& w, int columns) {
    c.setCurrentX(0);
    c.setCurrentY(0);
    const layout::LayoutState& layout = *job.layout;
    LabelPageWalk walk;
    walk.columns = columns;
    walk.readLabel = [&job](LabelTexts& label, int, int position) {
        label = readWrappedLabel(job, position);
    };
    walk.drawRow = [&](const LabelTexts* labels, double rowTop) {
        double left[3];
        // Only 3 selects threeColumnLefts; any other value fills just the two-column lefts.
        if (columns == 3) {
            threeColumnLefts(layout, left);
        } else {
            left[0] = layout.recordLeft;
            left[1] = layout.recordLeft + layout.columnPitch;
        }
        RowStyle style;
        // If only one label's address overflows, the whole row still gets an address wrap line,
        // and the other labels leave it empty.
        for (int i = 0; i < columns; ++i) {
            style.addressWrapLine |= !labels[i].addressRest.isEmpty();
            style.unitWrapLine |= !labels[i].unitRest.isEmpty();
        }
        drawLabelRow(c, layout, w.lineHeight, rowTop, labels, left, columns, style);
    };
    return walkLabelPage(job, w, walk);
}

render::RecordStop drawWrappedPage(platform::Canvas& c, const render::PageJob& job,
                                   const layout::LabelWindowLayout& w, int columns) {
    if (!job.hasRecords()) return {};
    const render::PageResult drawn = drawWrappedRows(c, job, w, columns);
    if (drawn.end != render::PageEnd::RecordsEnded) return drawn.stop;
    // With three columns and the records ended, no page label is drawn and the stop becomes the
    // record count. Two columns draw the label and keep the walk's stop.
    if (columns == 3) return render::RecordStop::record(job.records->recordCount());
    drawLabelPageLabel(c, job.currentPage, w.pageWidth);
    return drawn.stop;
}

render::RecordStop printWrappedPages(platform::PagedCanvas& printer, const render::PageJob& job,
                                     const layout::LabelWindowLayout& w, int columns) {
    // Every table's columns are checked here, not only class tables, since each field is read by
    // column name.
    if (job.hasRecords()) requireLabelColumns(*job.records);
    return render::runPages(printer, job, [&](const render::PageJob& page) {
        render::PageResult drawn = drawWrappedRows(printer, page, w, columns);
        // This is the same three-column stop adjustment as the preview, applied to each printed
        // page.
        if (drawn.end == render::PageEnd::RecordsEnded && columns == 3)
            drawn.stop = render::RecordStop::record(page.records->recordCount());
        return drawn;
    });
}

}  // namespace labels
