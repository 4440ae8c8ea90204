// The paging of the print windows: the one owner of the page state (startPage, currentPage,
// endPage, pageIndex, savedEndPage in the shared state). Every print window pages through it;
// where the windows page differently, the difference is a named flag of its PagingPolicy.
#pragma once

#include "core/appstate.h"

#include <cstdint>

namespace core {

enum class PageButton { First = 0, Previous = 1, Next = 2, Last = 3 };

// How one window's paging differs from the others'.
struct PagingPolicy {
    // The window's preview draws page pageIndex, so paging and activation keep pageIndex at
    // the current page (labels, books, listing). The envelope window draws the record at the
    // cursor instead and leaves pageIndex alone.
    bool drawsPageIndex = true;
    // Its activation shows the start page as the current page (labels, envelopes); the
    // format-1 book keeps the current page it had.
    bool activationShowsStartPage = false;
    // 打印 prints from the current page instead of the start page (the tabular books).
    bool printFromCurrentPage = false;
    // Its load resets pageIndex to 0 with the whole range (labels, the books, the listing).
    bool loadResetsPageIndex = false;
    // A page is one record, addressed by its position whatever page size another window has
    // since given the records (envelopes): the page buttons count the records as the pages.
    bool pagesAreRecords = false;
};

namespace paging {

// The page count of the print records (0 when not open or empty).
int32_t pageCount();

// Each print window owns its records per page and its page range (start, current, end page, in
// its own unit); the shared page state holds the range of one window at a time.
//
// `window` takes the shared page state, as it becomes active and before it draws, pages or
// prints. Nothing while it holds it already on the same print records. Otherwise the range of
// the window that held it is kept as that window's own; `recordsPerPage` (when at least 1) goes
// to the print records; and the window's own range comes back fitted to their pages: the range
// it was kept with (whether the print records were rebuilt since or not), or its whole range
// from page 1 when it had none. Fitted: a range that covered every page it was set against
// covers every page now; another is clamped (start within 1..pages, end within start..pages or
// the last page when it was 0, current within start..end). Every page 0 without pages;
// pageIndex follows the current page when the policy says so. True when the page state was
// set. Not open print records: the window holds the page state with its own range as it was
// kept, unfitted, or an empty one (every page 0) when it has none yet; the range of the window
// that held it is kept as that window's; the page size and pageIndex stay.
bool take(const QString& window, int recordsPerPage, const PagingPolicy& policy);

// A window's load on open print records: page size := recordsPerPage and the whole set as the
// range (start 1, current 1, end the page count), pageIndex 0 when the policy says so. On
// open, empty records the page size request is refused (the recordset keeps its size) and
// every page is 0. Not open: nothing.
void setWholeRange(int recordsPerPage, const PagingPolicy& policy);

// The print records were rebuilt under an open print window, or its page size changes with a
// layout applied to it: its records per page go to the records (as at its load; a value below 1
// is not applied), and the range is fitted to their pages: a range that covered every page
// before covers every page after; another is clamped (start within 1..pages, end within
// start..pages, a range left at 0 by an empty load becoming the whole set, current within
// start..end); pageIndex follows the current page when the policy says so. Every page 0
// without pages or when not open. Gives the page count.
int32_t clampAfterRebuild(int recordsPerPage, const PagingPolicy& policy);

// The range the print-range dialog confirmed, for the window that opened it: start and current
// page := start, end := end (kept as that window's when another window holds the page state by
// then).
void setRange(int32_t start, int32_t end);
// Before the print-range dialog opens: the window that holds the page state is the one whose
// range it sets; open print records without records get the start page 0.
void prepareRangeDialog();
// The pages the print-range dialog offers: those of the records at the page size of the window
// whose range it sets.
int32_t rangeDialogPageCount();
// Every page 0: open print records without records (class printing of an empty class).
void clearRange();

// A new page size (records per page, a label grid or stock, 规格, a spacing that changes how
// many fit): the page size of the open print records := recordsPerPage (at least 1, else false
// and nothing changes). A range that covered every page covers every page of the new size, so
// 打印 still reaches the last record; a range the user set stays as set, clamped to the new
// page count; the current page stays within the range and pageIndex follows it when the policy
// says so. Every page 0 without records.
bool setRecordsPerPage(int recordsPerPage, const PagingPolicy& policy);

// The whole set of the current page size as the range, from its first page: start 1, end the
// page count, current the start page, pageIndex its index (a grid change, class printing).
// Every page 0 without records.
void resetToWholeRange();

// The page a page button shows: "<<" the start page, "<" and ">" one page from the current
// page, ">>" the end page or the last page (the last record when pages are records) when that
// is smaller; always within [startPage, endPage] and at least 1 (the range is never widened).
// currentPage := that page, and pageIndex its index when the policy draws by page index.
// False, and nothing changes, while the print records are not open or hold no page.
bool step(PageButton button, const PagingPolicy& policy, int32_t* page = nullptr);

// A page chosen by other means than the page buttons (the listing's grid buttons show the page
// of the record they moved to): currentPage := `page` kept within [startPage, endPage] and at
// least 1, and pageIndex its index when the policy draws by page index. False, and nothing
// changes, while the print records hold no page.
bool goToPage(int32_t page, const PagingPolicy& policy, int32_t* shown = nullptr);

// The start page becomes the current page and the page shown.
void showStartPage(const PagingPolicy& policy);
// A window's activation: the start page shown when the policy says so, else the current page
// kept and shown (pageIndex follows it when the policy draws by page index, so the page shown
// is the one the window itself or its print-range dialog left as the current page).
void activate(const PagingPolicy& policy);

// The first page a print run prints: the start page (which becomes the current page), or the
// current page when the policy says so.
int32_t beginPrint(const PagingPolicy& policy);

// After a print run: the page shown is the current page.
void endPrint(const PagingPolicy& policy);

// 打印测试: while it lasts the range ends at the current page (savedEndPage keeps the end
// page, which comes back on every way out).
class TestPrintRange {
public:
    TestPrintRange();
    ~TestPrintRange();
    TestPrintRange(const TestPrintRange&) = delete;
    TestPrintRange& operator=(const TestPrintRange&) = delete;
};

}  // namespace paging

}  // namespace core
