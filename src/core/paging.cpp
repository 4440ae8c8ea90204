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

// The range of the page state now belongs to the print records as they are.
void rangeOfTheseRecords(AppState& s) {
    s.pageStateRecords = s.printRecordsCount;
}

// start within 1..pages, end within start..pages (0: the last page), current within start..end.
void clampRange(AppState& s, int32_t pages) {
    s.startPage = std::clamp(s.startPage, 1, pages);
    s.endPage = s.endPage < 1 ? pages : std::clamp(s.endPage, s.startPage, pages);
    s.currentPage = std::clamp(s.currentPage, s.startPage, s.endPage);
}

// The range of `before` pages (-1: not known) refitted to `pages`: a range that covered every
// page covers every page again, so no record is left out; a range the user narrowed stays as
// set, clamped. Every page 0 without pages.
void fitRange(AppState& s, int32_t before, int32_t pages, const PagingPolicy& policy) {
    if (pages <= 0) {
        s.startPage = s.currentPage = s.endPage = 0;
        if (policy.drawsPageIndex) s.pageIndex = 0;
        s.pageStatePages = 0;
        return;
    }
    if (before >= 0 && s.startPage <= 1 && s.endPage >= before) {
        s.startPage = 1;
        s.endPage = pages;
    }
    clampRange(s, pages);
    followCurrentPage(s, policy);
    s.pageStatePages = pages;
}

}  // namespace

bool take(const QString& window, int recordsPerPage, const PagingPolicy& policy) {
    AppState& s = state();
    const bool holds = s.pageStateWindow == window;
    if (holds && s.pageStateRecords == s.printRecordsCount) return false;
    const platform::RecordsetPtr& rs = s.printRecordset;
    const bool open = platform::isOpen(rs);

    // The range of the window that held the page state is kept as its own.
    WindowPageState own{s.startPage, s.currentPage, s.endPage, 0, s.pageStatePages};
    bool known = holds;
    if (!holds) {
        if (!s.pageStateWindow.isEmpty())
            s.keptPageStates[s.pageStateWindow] = {s.startPage, s.currentPage, s.endPage,
                                                   open ? rs->pageSize() : 0, s.pageStatePages};
        const auto kept = s.keptPageStates.find(window);
        known = kept != s.keptPageStates.end();
        if (known) own = kept->second;
    }
    s.pageStateWindow = window;
    rangeOfTheseRecords(s);
    if (!open) {
        // Records that cannot be read: the window's own range as it was kept, unfitted (none
        // yet: an empty one, which becomes the whole range once records can be read), so that
        // no other window's numbers become its own.
        if (!holds) {
            s.startPage = known ? own.startPage : 0;
            s.currentPage = known ? own.currentPage : 0;
            s.endPage = known ? own.endPage : 0;
            s.pageStatePages = known ? own.pages : 0;
        }
        return true;
    }

    if (recordsPerPage >= 1) requestPageSize(rs, recordsPerPage);
    const int32_t pages = rs->pageCount();
    if (!known) {
        // The whole range, from its first page.
        s.startPage = s.currentPage = s.endPage = 0;
        fitRange(s, 0, pages, policy);
    } else {
        s.startPage = own.startPage;
        s.currentPage = own.currentPage;
        s.endPage = own.endPage;
        fitRange(s, own.pages, pages, policy);
    }
    return true;
}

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
    rangeOfTheseRecords(s);
    if (rs->recordCount() > 0) {
        s.currentPage = 1;
        s.endPage = rs->pageCount();
        s.startPage = 1;
    } else {
        s.currentPage = 0;
        s.endPage = 0;
        s.startPage = 0;
    }
    s.pageStatePages = s.endPage;
}

int32_t clampAfterRebuild(int recordsPerPage, const PagingPolicy& policy) {
    AppState& s = state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    if (!platform::isOpen(rs)) {
        rangeOfTheseRecords(s);
        fitRange(s, -1, 0, policy);
        return 0;
    }
    // The pages the range was set against: these records' at their size now, or (records
    // replaced since) the count it was last fitted to.
    const int32_t before =
        s.pageStateRecords == s.printRecordsCount ? rs->pageCount() : s.pageStatePages;
    if (recordsPerPage >= 1) requestPageSize(rs, recordsPerPage);
    const int32_t pages = rs->pageCount();
    rangeOfTheseRecords(s);
    fitRange(s, before, pages, policy);
    return std::max(pages, 0);
}

void setRange(int32_t start, int32_t end) {
    AppState& s = state();
    if (!s.rangeDialogWindow.isEmpty() && s.rangeDialogWindow != s.pageStateWindow) {
        // Another window has taken the page state since the dialog opened.
        WindowPageState& kept = s.keptPageStates[s.rangeDialogWindow];
        kept.startPage = start;
        kept.currentPage = start;
        kept.endPage = end;
        kept.pages = rangeDialogPageCount();
        return;
    }
    s.startPage = start;
    s.currentPage = start;
    s.endPage = end;
    s.pageStatePages = pageCount();
}

void prepareRangeDialog() {
    AppState& s = state();
    s.rangeDialogWindow = s.pageStateWindow;
    if (platform::isOpen(s.printRecordset) && s.printRecordset->recordCount() == 0) s.startPage = 0;
}

int32_t rangeDialogPageCount() {
    const AppState& s = state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    if (!platform::isOpen(rs)) return 0;
    if (s.rangeDialogWindow.isEmpty() || s.rangeDialogWindow == s.pageStateWindow)
        return rs->pageCount();
    const auto kept = s.keptPageStates.find(s.rangeDialogWindow);
    const int perPage = kept == s.keptPageStates.end() ? 0 : kept->second.recordsPerPage;
    if (perPage < 1) return rs->pageCount();
    const int64_t records = rs->recordCount();
    return static_cast<int32_t>((records + perPage - 1) / perPage);
}

void clearRange() {
    AppState& s = state();
    s.currentPage = s.endPage = s.startPage = 0;
    s.pageIndex = 0;
    s.pageStatePages = 0;
}

bool setRecordsPerPage(int recordsPerPage, const PagingPolicy& policy) {
    AppState& s = state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    if (!platform::isOpen(rs) || recordsPerPage < 1) return false;
    const int32_t before = rs->pageCount();
    if (!rs->setPageSize(recordsPerPage)) return false;
    rangeOfTheseRecords(s);
    fitRange(s, before, rs->pageCount(), policy);
    return true;
}

void resetToWholeRange() {
    AppState& s = state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    rangeOfTheseRecords(s);
    s.endPage = platform::isOpen(rs) ? rs->pageCount() : 0;
    s.startPage = s.endPage > 0 ? 1 : 0;  // no page 1 without records
    s.currentPage = s.startPage;
    s.pageIndex = std::max(s.startPage - 1, 0);
    s.pageStatePages = s.endPage;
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
