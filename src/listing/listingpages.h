// The pages of the full-record listing: every column of every record as one line, the column's
// name, "： " and the value trimmed of blanks, the records of a row divided from the next row by
// a line of hyphens. Two records stand side by side (mode "A") or one per row (mode "D"). A page
// is composed once by drawListingRows and drawn on the preview or printed; the preview and the
// printer differ only in the separator, the font and the page label, as each function says.
#pragma once

#include "device/canvas.h"
#include "listing/listinglayout.h"
#include "render/job.h"
#include "render/printloop.h"

#include <QString>

#include <cstdint>

namespace listing {

// A hyphen for every whole millimetre from 0 to the page width at 100 %: 204 for A4.
QString paperSeparator(double paperWidth);
// The single-column preview's separator: four blanks and 94 hyphens on every paper.
QString singleColumnPreviewSeparator();

// The line of a column: its name, "： " and the value as one line (platform::fieldLine).
QString columnLine(const QString& name, const platform::Value& value);

// How the rows of a page are set.
struct RowStyle {
    bool singleColumn = false;
    QString separator;
    // A second separator where a row finds the records ended (the single-column printing).
    bool separatorWhereRecordsEnd = false;
};

// Draws the rows of page job.pageIndex from the top of `c` in the font that `c` holds: the
// first separator at the top margin, then for each row of records the record space, a line
// per column (each preceded by the line spacing; the right record's line at the column
// offset), the record space again and a separator. A page holds exactly its page size of
// records: with an odd page size the last row's right record stays empty. Stops on the last
// record drawn, or past the last record when they ran out; says which.
render::PageResult drawListingRows(platform::Canvas& c, const render::PageJob& job,
                                   const ListingLayout& l, const RowStyle& style);

// The most records a page holds whose rows, drawn as drawListingRows draws them at 100 %, end
// within the page's height (listingPaperHeight): `columns` lines a record, in the body font at
// its base size, with the spacings' Base copies. Two records a row, or one in the single-column
// mode. 0 when not even one row fits.
int maxRecordsPerPage(const ListingLayout& l, int columns, bool singleColumn);

// True when page job.pageIndex holds at least one record.
bool pageHasRecords(const render::PageJob& job);

// The two-column page on the preview (printA): the rows in the body font, then the page label
// " 第 n页" of job.currentPage at (99, 282) millimetres, unscaled. Nothing without records.
// Each of the functions below gives where it stopped reading the records.
render::RecordStop drawListingPage(platform::Canvas& c, const render::PageJob& job,
                                   const ListingLayout& l);

// The two-column pages job.currentPage to job.endPage on the printer (printB), in the body font
// at the size the layout holds (the caller restores 100 %): each page with its label " 第 n页" at
// (99, 282). Print jobs of at most 1000 pages; no sheet is begun without a record.
render::RecordStop printListingPages(platform::PagedCanvas& printer, const render::PageJob& job,
                                     const ListingLayout& l);

// The single-column page on the preview (printD): the rows with the fixed preview separator,
// then the page label of job.currentPage centred on the page at 292 millimetres, unscaled.
render::RecordStop drawSingleColumnPage(platform::Canvas& c, const render::PageJob& job,
                                        const ListingLayout& l);

// The single-column pages job.currentPage to job.endPage on the printer (printE), in 宋体 10
// (the printer's other font properties stay), without page labels; a second separator follows
// the last record where a row finds the records ended. Jobs as printListingPages.
render::RecordStop printSingleColumnPages(platform::PagedCanvas& printer,
                                          const render::PageJob& job, const ListingLayout& l);

// Page job.pageIndex alone as a document of its own (print_testD): 宋体 10, the paper set to the
// page's size in whole millimetres, no page label and no page break.
render::RecordStop printSingleColumnTestPage(platform::PagedCanvas& printer,
                                             const render::PageJob& job, const ListingLayout& l);

}  // namespace listing
