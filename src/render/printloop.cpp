/*
 * Drives a print run page by page through the draw callback. It keeps the stop of the last page
 * that read records and ends the document once, after the loop.
 */
#include "render/printloop.h"

#include "basic/pointer.h"

#include <algorithm>

namespace render {

RecordStop runPages(platform::PagedCanvas& printer, const PageJob& job,
                    const std::function<PageResult(const PageJob& page)>& drawPage) {
    platform::PointerGuard pointer(platform::Pointer::NoDrop);
    RecordStop stop;
    if (!job.hasRecords()) return stop;
    platform::JobPageCounter counter;
    PageJob page = job;
    // A range that starts below page 1 (pages of an earlier empty recordset) starts at page 1.
    for (int32_t p = std::max<int32_t>(job.currentPage, 1); p <= job.endPage; ++p) {
        printer.setCurrentX(0);
        printer.setCurrentY(0);
        page.pageIndex = p - 1;
        const PageResult drawn = drawPage(page);
        if (drawn.stop.read()) stop = drawn.stop;
        // A page on which the records ended gets no count and no page break, so no empty sheet
        // follows it.
        if (drawn.end == PageEnd::RecordsEnded) break;
        counter.pageFinished(printer);
        printer.NewPage();
        // Stops here so that ++p cannot overflow when endPage is INT32_MAX.
        if (p == INT32_MAX) break;
    }
    printer.EndDoc();
    return stop;
}

}  // namespace render
