/*
 * Composes and outputs the pages of the record listing. drawListingRows lays out the rows of one
 * page and reports where it stopped. The preview functions call it once and add a page label. The
 * printing functions call it for each page through render::runPages, and each skips pages that
 * hold no records. Every entry point first checks that the recordset is open. The position of the
 * page label is fixed and does not change with the zoom.
 */
#include "listing/listingpages.h"

#include "basic/value.h"
#include "basic/vb.h"
#include "device/canvasfont.h"
#include "render/pagelabel.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace listing {

namespace {

// Where the two-column page label stands, millimetres from the page's corner, at every zoom.
constexpr double kLabelLeft = 99;
constexpr double kLabelTop = 282;
// The single-column preview's label: its top, centred across the page.
constexpr double kSingleColumnLabelTop = 292;

// Throws std::runtime_error when there is no recordset or it is not open; every public drawing and
// printing function calls this before drawing anything.
void requireOpen(const render::PageJob& job) {
    if (!job.records || !job.records->isOpen())
        throw std::runtime_error("数据库没有准备好，不能进行此操作！");
}

QString pageLabel(int64_t page) {
    return QStringLiteral(" 第 %1页").arg(page);
}

// The lines of record `position`, one per column.
void readLines(const platform::Recordset& rs, int64_t position, const QStringList& names,
               std::vector<QString>& out) {
    // out must already hold names.size() entries; the 64-bit position is narrowed to int for
    // fieldAt.
    for (int k = 0; k < names.size(); ++k)
        out[k] = columnLine(names[k], rs.fieldAt(static_cast<int>(position), k));
}

// The printer's font for the single-column printing: 宋体 10, its other properties as they are.
void useSingleColumnPrinterFont(platform::Canvas& printer) {
    printer.setFontName(QStringLiteral("宋体"));
    printer.setFontSize(10);
}

}  // namespace

QString paperSeparator(double paperWidth) {
    // The width is floored and one is added: 210 × 0.97 = 203.7 floors to 203, giving 204 hyphens.
    // A negative width gives an empty string.
    const double whole = std::floor(paperWidth);
    const int count = whole < 0 ? 0 : static_cast<int>(whole) + 1;
    return QString(count, QLatin1Char('-'));
}

QString singleColumnPreviewSeparator() {
    return QString(4, QLatin1Char(' ')) + QString(94, QLatin1Char('-'));
}

QString columnLine(const QString& name, const platform::Value& value) {
    return name + QStringLiteral("： ") + platform::fieldLine(value);
}

int maxRecordsPerPage(const ListingLayout& l, int columns, bool singleColumn) {
    // The font is measured from a copy set to its base size, so l.font's working size stays
    // unchanged.
    platform::TextItemFont font = l.font;
    font.FontSize = l.listingFontSizeBase;
    const double h = platform::FontFace::get(font)->height();
    // The first separator under the top margin, then per row: the record space, each line
    // below its spacing, the record space again and the row's separator.
    const double top = l.listingTopMarginBase + h;
    const double row =
        2 * l.listingRecordSpaceBase + std::max(columns, 0) * (l.listingLineSpacingBase + h) + h;
    // A hair of slack, so that rows ending exactly at the edge are not lost to rounding.
    const double room = l.listingPaperHeight - top + 1e-9;
    // When the row height is not positive, the room is negative or NaN, or the ratio is not
    // finite, the answer is INT32_MAX if the top still fits and 0 otherwise; NaN room fails room
    // >= 0 and gives 0.
    if (!(row > 0) || !(room >= 0) || !std::isfinite(room / row)) return room >= 0 ? INT32_MAX : 0;
    const double rows = std::floor(room / row);
    const double perRow = singleColumn ? 1 : 2;
    // For example, with 280 mm of room and 70 mm rows there are 4 rows: 8 records in two columns,
    // 4 in one. The product is capped before the cast so it cannot overflow int.
    return rows * perRow >= INT32_MAX ? INT32_MAX : static_cast<int>(rows * perRow);
}

bool pageHasRecords(const render::PageJob& job) {
    if (!job.hasRecords() || job.pageIndex < 0) return false;
    // Positions are 1-based: page index 2 with a page size of 10 starts at record 21, so it has
    // records only when the count reaches 21.
    const int64_t first = static_cast<int64_t>(job.pageIndex) * job.records->pageSize() + 1;
    return first <= job.records->recordCount();
}

render::PageResult drawListingRows(platform::Canvas& c, const render::PageJob& job,
                                   const ListingLayout& l, const RowStyle& style) {
    const platform::Recordset& rs = *job.records;
    const int columns = rs.fieldCount();
    QStringList names;
    names.reserve(columns);
    for (int k = 0; k < columns; ++k) names << rs.fieldName(k);
    std::vector<QString> left(columns), right(columns);

    const int64_t size = rs.pageSize();
    const int64_t count = rs.recordCount();
    // first is the position just before the page's first record, so first + j with j from 1 gives
    // 1-based positions.
    const int64_t first = static_cast<int64_t>(job.pageIndex) * size;
    const int64_t step = style.singleColumn ? 1 : 2;

    c.setCurrentX(0);
    c.setCurrentY(l.listingTopMargin);
    c.Print(style.separator);
    render::RecordStop stop;
    // With step 2, j runs 1, 3, 5, and so on. For size 5, the row at j = 5 gets no right record
    // because j + 1 exceeds size, which keeps the page at exactly five records.
    for (int64_t j = 1; j <= size; j += step) {
        const int64_t position = first + j;
        // A negative page index also reaches this branch through position < 1, so the page ends
        // before any row is drawn.
        if (position < 1 || position > count) {
            if (style.separatorWhereRecordsEnd) c.Print(style.separator);
            return {render::PageEnd::RecordsEnded, render::RecordStop::pastEnd()};
        }
        // stop always names the last record read, so it moves on to the right record when one is
        // read.
        stop = render::RecordStop::record(position);
        readLines(rs, position, names, left);
        bool ended = false;
        bool hasRight = false;
        // The right record belongs to the row only while it is still on this page.
        if (!style.singleColumn && j + 1 <= size) {
            // When the left record was the last one, stop moves past the end and the row keeps
            // empty right lines; the page then ends after this row's separator.
            ended = position + 1 > count;
            stop = ended ? render::RecordStop::pastEnd() : render::RecordStop::record(position + 1);
            if (!ended) {
                readLines(rs, position + 1, names, right);
                hasRight = true;
            }
        }

        c.setCurrentY(c.CurrentY() + l.listingRecordSpace);
        for (int k = 0; k < columns; ++k) {
            c.setCurrentY(c.CurrentY() + l.listingLineSpacing);
            c.setCurrentX(l.listingLeftMargin);
            if (style.singleColumn) {
                c.Print(left[k]);
                continue;
            }
            // The right line shares the left line's place: the left one is printed without
            // moving on (which would measure it for nothing) and the position set back.
            const double y = c.CurrentY();
            c.Print(left[k]);
            // Restoring y puts the right line on the same height as the left line.
            c.setCurrentY(y);
            c.setCurrentX(l.listingLeftMargin + l.listingColumnOffset);
            c.Print(hasRight ? right[k] : QString());
        }
        c.setCurrentY(c.CurrentY() + l.listingRecordSpace);
        c.Print(style.separator);
        if (ended) return {render::PageEnd::RecordsEnded, stop};
    }
    // Reached only when every slot held a record: the page is full and stop names its last record.
    return {render::PageEnd::Full, stop};
}

render::RecordStop drawListingPage(platform::Canvas& c, const render::PageJob& job,
                                   const ListingLayout& l) {
    requireOpen(job);
    // Without records the preview draws nothing and returns a default stop.
    if (!job.hasRecords()) return {};
    c.setFont(l.font);
    const render::PageResult drawn =
        drawListingRows(c, job, l, {false, paperSeparator(l.listingPaperWidth), false});
    c.setCurrentX(kLabelLeft);
    c.setCurrentY(kLabelTop);
    c.Print(pageLabel(job.currentPage));
    return drawn.stop;
}

render::RecordStop printListingPages(platform::PagedCanvas& printer, const render::PageJob& job,
                                     const ListingLayout& l) {
    requireOpen(job);
    printer.setFont(l.font);
    const RowStyle style{false, paperSeparator(l.listingPaperWidth), false};
    return render::runPages(printer, job, [&](const render::PageJob& page) {
        // The check comes before drawing, so a page beyond the records returns RecordsEnded with
        // nothing drawn on it.
        if (!pageHasRecords(page))
            return render::PageResult{render::PageEnd::RecordsEnded, render::RecordStop::pastEnd()};
        const render::PageResult drawn = drawListingRows(printer, page, l, style);
        printer.setCurrentX(kLabelLeft);
        printer.setCurrentY(kLabelTop);
        // Printed labels count from pageIndex + 1, while the preview's label uses job.currentPage.
        printer.Print(pageLabel(static_cast<int64_t>(page.pageIndex) + 1));
        return drawn;
    });
}

render::RecordStop drawSingleColumnPage(platform::Canvas& c, const render::PageJob& job,
                                        const ListingLayout& l) {
    requireOpen(job);
    if (!job.hasRecords()) return {};
    c.setFont(l.font);
    const render::PageResult drawn =
        drawListingRows(c, job, l, {true, singleColumnPreviewSeparator(), false});
    render::drawPageLabel(c, job.currentPage, l.pageWidth, kSingleColumnLabelTop);
    return drawn.stop;
}

render::RecordStop printSingleColumnPages(platform::PagedCanvas& printer,
                                          const render::PageJob& job, const ListingLayout& l) {
    requireOpen(job);
    // Only the printer font's name and size are set here, unlike printListingPages, which sets the
    // whole body font.
    useSingleColumnPrinterFont(printer);
    // Printing uses the paper-width separator instead of the fixed preview separator, and adds the
    // extra separator where the records end.
    const RowStyle style{true, paperSeparator(l.listingPaperWidth), true};
    return render::runPages(printer, job, [&](const render::PageJob& page) {
        if (!pageHasRecords(page))
            return render::PageResult{render::PageEnd::RecordsEnded, render::RecordStop::pastEnd()};
        return drawListingRows(printer, page, l, style);
    });
}

render::RecordStop printSingleColumnTestPage(platform::PagedCanvas& printer,
                                             const render::PageJob& job, const ListingLayout& l) {
    requireOpen(job);
    useSingleColumnPrinterFont(printer);
    // Each size is rounded half to even: 203.7 becomes 204, and 297 × 0.97 = 288.09 becomes 288.
    printer.setPaperSize(platform::roundHalfEven(l.listingPaperWidth),
                         platform::roundHalfEven(l.listingPaperHeight));
    // An empty page returns a default stop after the paper is set but before any rows are drawn or
    // EndDoc is called.
    if (!pageHasRecords(job)) return {};
    const render::PageResult drawn =
        drawListingRows(printer, job, l, {true, paperSeparator(l.listingPaperWidth), false});
    // EndDoc closes the one-page document directly after the rows, with no page label.
    printer.EndDoc();
    return drawn.stop;
}

}  // namespace listing
