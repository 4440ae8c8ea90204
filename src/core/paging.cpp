#include "core/paging.h"

#include <algorithm>
#include <climits>

namespace core::paging {

namespace {

void requestPageSize(const platform::RecordsetPtr& rs, int recordsPerPage) {
    // A recordset without records gets the request 0, which it refuses.
    const int size = rs->recordCount() > 0 ? recordsPerPage : 0;
    (void)rs->setPageSize(size);
}

void followCurrentPage(AppState& s, const PagingPolicy& policy) {
    if (policy.drawsPageIndex) s.pageIndex = std::max(s.currentPage - 1, 0);
}

}  // namespace

int32_t pageCount() {
    const platform::RecordsetPtr& rs = state().printRecordset;
    return platform::isOpen(rs) ? rs->pageCount() : 0;
}

void setWholeRange(int recordsPerPage, const PagingPolicy& policy) {
    AppState& s = state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    if (!platform::isOpen(rs)) return;
    requestPageSize(rs, recordsPerPage);
    if (policy.loadResetsPageIndex) s.pageIndex = 0;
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

int32_t clampAfterRebuild(int recordsPerPage, const PagingPolicy& policy) {
    AppState& s = state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    int32_t pages = 0;
    if (platform::isOpen(rs)) {
        if (recordsPerPage >= 1) requestPageSize(rs, recordsPerPage);
        pages = rs->pageCount();
    }
    if (pages <= 0) {
        s.startPage = s.currentPage = s.endPage = 0;
        if (policy.drawsPageIndex) s.pageIndex = 0;
        return 0;
    }
    s.startPage = std::clamp(s.startPage, 1, pages);
    s.endPage = s.endPage < 1 ? pages : std::clamp(s.endPage, s.startPage, pages);
    s.currentPage = std::clamp(s.currentPage, s.startPage, s.endPage);
    followCurrentPage(s, policy);
    return pages;
}

void setRange(int32_t start, int32_t end) {
    AppState& s = state();
    s.startPage = start;
    s.currentPage = start;
    s.endPage = end;
}

void prepareRangeDialog() {
    AppState& s = state();
    if (platform::isOpen(s.printRecordset) && s.printRecordset->recordCount() == 0) s.startPage = 0;
}

void clearRange() {
    AppState& s = state();
    s.currentPage = s.endPage = s.startPage = 0;
    s.pageIndex = 0;
}

bool setRecordsPerPage(int recordsPerPage) {
    AppState& s = state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    if (!platform::isOpen(rs) || recordsPerPage < 1) return false;
    if (!rs->setPageSize(recordsPerPage)) return false;
    s.endPage = rs->pageCount();
    return true;
}

void resetToWholeRange() {
    AppState& s = state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    s.startPage = 1;
    s.endPage = platform::isOpen(rs) ? rs->pageCount() : 0;
    s.currentPage = s.startPage;
    s.pageIndex = s.startPage - 1;
}

bool step(PageButton button, const PagingPolicy& policy, int32_t* shown) {
    AppState& s = state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    const int32_t pages =
        policy.pagesAreRecords ? (platform::isOpen(rs) ? rs->recordCount() : 0) : pageCount();
    if (pages < 1) return false;
    int32_t page = s.currentPage;
    switch (button) {
        case PageButton::First:
            page = s.startPage;
            break;
        case PageButton::Previous:
            if (page > INT32_MIN) --page;
            break;
        case PageButton::Next:
            if (page < INT32_MAX) ++page;
            break;
        case PageButton::Last:
            page = std::min(pages, s.endPage);
            break;
    }
    return goToPage(page, policy, shown);
}

bool goToPage(int32_t page, const PagingPolicy& policy, int32_t* shown) {
    AppState& s = state();
    if (pageCount() < 1) return false;
    page = std::min(page, s.endPage);
    page = std::max(page, s.startPage);
    page = std::max(page, 1);  // a range from page 0 shows its first page of records
    s.currentPage = page;
    followCurrentPage(s, policy);
    if (shown) *shown = page;
    return true;
}

void showStartPage(const PagingPolicy& policy) {
    AppState& s = state();
    s.currentPage = s.startPage;
    followCurrentPage(s, policy);
}

void activate(const PagingPolicy& policy) {
    if (policy.activationShowsStartPage)
        showStartPage(policy);
    else
        followCurrentPage(state(), policy);
}

int32_t beginPrint(const PagingPolicy& policy) {
    AppState& s = state();
    if (!policy.printFromCurrentPage) s.currentPage = s.startPage;
    return s.currentPage;
}

void endPrint(const PagingPolicy& policy) {
    followCurrentPage(state(), policy);
}

TestPrintRange::TestPrintRange() {
    AppState& s = state();
    s.savedEndPage = s.endPage;
    s.endPage = s.currentPage;
}

TestPrintRange::~TestPrintRange() {
    AppState& s = state();
    s.endPage = s.savedEndPage;
}

}  // namespace core::paging
