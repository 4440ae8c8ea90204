/*
 * Sizes the pages of the shared print recordset and keeps the shared start, current and end pages
 * within its page count. Both entry points go through requestPageSize, which asks for a non-zero
 * size only when the recordset has records.
 */
#include "app/pagerange.h"

#include "app/appstate.h"

#include <algorithm>

namespace app {

namespace {

void requestPageSize(const platform::RecordsetPtr& rs, int recordsPerPage) {
    // A recordset without records gets the request 0, which it refuses.
    const int size = rs->recordCount() > 0 ? recordsPerPage : 0;
    (void)rs->setPageSize(size);
}

}  // namespace

void setWholePageRange(int recordsPerPage) {
    AppState& s = state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    if (!platform::isOpen(rs)) return;
    requestPageSize(rs, recordsPerPage);
    if (rs->recordCount() > 0) {
        s.currentPage = 1;
        s.endPage = rs->pageCount();
        s.startPage = 1;
    } else {
        s.currentPage = 0;
        s.endPage = 0;
        s.startPage = 0;
    }
}

int32_t applyRecordsPerPageAfterRebuild(int recordsPerPage) {
    AppState& s = state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    int32_t pages = 0;
    if (platform::isOpen(rs)) {
        requestPageSize(rs, recordsPerPage);
        pages = rs->pageCount();
    }
    if (pages <= 0) {
        s.startPage = s.currentPage = s.endPage = 0;
        return 0;
    }
    // Start is clamped first because end and current are bounded by it; e.g. 3 pages, start 5, end
    // 0, current 7 gives start 3, end 3, current 3.
    s.startPage = std::clamp(s.startPage, 1, pages);
    s.endPage = s.endPage < 1 ? pages : std::clamp(s.endPage, s.startPage, pages);
    s.currentPage = std::clamp(s.currentPage, s.startPage, s.endPage);
    return pages;
}

}  // namespace app
