// The paging controller without windows: the page buttons, the range (load, rebuild, the
// print-range dialog, records per page), a window taking the page state and its activation, and
// the print bracket, under the paging policies of the print windows. One row per case: the
// policy, the records, the starting page state, the action, the page state it leaves.
#include "core/appstate.h"
#include "core/paging.h"
#include "core/stateevents.h"
#include "support/records.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

using core::PageButton;
using core::PagingPolicy;

namespace {

// The paging of each print window, by the flags: drawsPageIndex, activationShowsStartPage,
// printFromCurrentPage, loadResetsPageIndex, pagesAreRecords.
const PagingPolicy kLabels{true, true, false, true, false};
const PagingPolicy kEnvelopes{false, true, false, false, true};
const PagingPolicy kBook1{true, false, false, true, false};
const PagingPolicy kTabular{true, false, true, true, false};

const char* policyName(const PagingPolicy& p) {
    if (&p == &kLabels) return "labels";
    if (&p == &kEnvelopes) return "envelopes";
    if (&p == &kBook1) return "book 1";
    return "tabular";
}

// The window under test is "W"; "V" is another print window.
const QString kWindow = QStringLiteral("W");
const QString kOther = QStringLiteral("V");

constexpr int kClosed = -1;                               // records: no open print records
constexpr int kNone = platform::Recordset::adPosUnknown;  // the cursor of no records

// The page state, and the cursor of the print records (a position, or kNone).
struct Pages {
    int32_t start, current, end, pageIndex;
    int cursor;
};

// Who holds the page state before the action.
enum class Holder {
    Own,             // W, on these print records
    OwnOnOld,        // W, with a range of the records these replaced
    Other,           // V; W has no range of its own yet
    OtherKept,       // V; W keeps `kept` on these records
    OtherKeptOnOld,  // V; W keeps `kept` of the records these replaced (fitted alike)
};

// W's own range while V holds the page state.
struct Kept {
    int32_t start, current, end;
    int perPage;
};

// An action on the page state under a policy; gives what the controller returned (a page, a
// page count, 1/0 for true/false, -1 for a page button or page that changed nothing).
struct Action {
    const char* name;
    std::function<int(const PagingPolicy&)> run;
};

Action press(PageButton b) {
    static const char* const names[] = {"<<", "<", ">", ">>"};
    return {names[static_cast<int>(b)], [b](const PagingPolicy& p) {
                int32_t page = -1;
                const bool moved = core::paging::step(b, p, &page);
                EXPECT_EQ(moved, page != -1);
                return page;
            }};
}
Action goTo(int32_t page) {
    return {"go to a page", [page](const PagingPolicy& p) {
                int32_t shown = -1;
                const bool moved = core::paging::goToPage(page, p, &shown);
                EXPECT_EQ(moved, shown != -1);
                return shown;
            }};
}
Action load(int perPage) {
    return {"load", [perPage](const PagingPolicy& p) {
                core::paging::setWholeRange(perPage, p);
                return 0;
            }};
}
Action rebuild(int perPage) {
    return {"rebuilt records", [perPage](const PagingPolicy& p) {
                return core::paging::clampAfterRebuild(perPage, p);
            }};
}
Action openRangeDialog() {
    return {"range dialog opened", [](const PagingPolicy&) {
                core::paging::prepareRangeDialog();
                return core::paging::rangeDialogPageCount();
            }};
}
Action confirmRange(int32_t start, int32_t end) {
    return {"range dialog confirmed", [start, end](const PagingPolicy&) {
                core::paging::prepareRangeDialog();
                core::paging::setRange(start, end);
                return 0;
            }};
}
// The dialog opened by W, V taking the page state (as the envelope window, a record a page)
// before it is confirmed; then, with `takeBack`, W taking it back. Gives the pages the dialog
// offers once V holds the page state.
Action confirmWhileVHolds(int32_t start, int32_t end, bool takeBack) {
    return {takeBack ? "range confirmed while V held, W back" : "range confirmed while V held",
            [=](const PagingPolicy& p) {
                core::paging::prepareRangeDialog();
                core::paging::take(kOther, 1, kEnvelopes);
                const int offered = core::paging::rangeDialogPageCount();
                core::paging::setRange(start, end);
                if (takeBack) core::paging::take(kWindow, 14, p);
                return offered;
            }};
}
Action perPage(int n) {
    return {"records per page",
            [n](const PagingPolicy& p) { return core::paging::setRecordsPerPage(n, p) ? 1 : 0; }};
}
Action wholeRange() {
    return {"whole range", [](const PagingPolicy&) {
                core::paging::resetToWholeRange();
                return 0;
            }};
}
Action clearRange() {
    return {"clear range", [](const PagingPolicy&) {
                core::paging::clearRange();
                return 0;
            }};
}
Action showStart() {
    return {"show start page", [](const PagingPolicy& p) {
                core::paging::showStartPage(p);
                return 0;
            }};
}
Action activate() {
    return {"activation", [](const PagingPolicy& p) {
                core::paging::activate(p);
                return 0;
            }};
}
Action take(int perPage) {
    return {"take", [perPage](const PagingPolicy& p) {
                const bool set = core::paging::take(kWindow, perPage, p);
                EXPECT_EQ(core::state().pageStateWindow, kWindow);
                return set ? 1 : 0;
            }};
}
// 打印: the first page, a run that leaves pageIndex at the last page it began, the end.
Action print() {
    return {"print", [](const PagingPolicy& p) {
                const int32_t first = core::paging::beginPrint(p);
                core::state().pageIndex = core::state().endPage - 1;
                core::paging::endPrint(p);
                return first;
            }};
}
// 打印测试: the range ends at the current page while it lasts (the run as above, or failing);
// gives the end page the run saw.
Action testPrint(bool fails) {
    return {fails ? "test print failing" : "test print", [fails](const PagingPolicy& p) {
                core::AppState& s = core::state();
                const int32_t end = s.endPage;
                int32_t seen = -1;
                try {
                    core::paging::TestPrintRange range;
                    seen = s.endPage;
                    EXPECT_EQ(s.savedEndPage, end);
                    s.pageIndex = s.endPage - 1;
                    if (fails) throw std::runtime_error("printer failed");
                } catch (const std::runtime_error&) {
                }
                core::paging::endPrint(p);
                return seen;
            }};
}

struct Case {
    const PagingPolicy& policy;
    int records;  // kClosed: no open print records
    int perPage;  // their page size
    Pages before;
    Holder holder;
    Kept kept;  // W's own range (OtherKept, OtherKeptOnOld)
    Action action;
    Pages after;
    int pageSize;  // of the print records after (0 when not open)
    int result;
};

constexpr PageButton kFirst = PageButton::First;
constexpr PageButton kPrev = PageButton::Previous;
constexpr PageButton kNext = PageButton::Next;
constexpr PageButton kLast = PageButton::Last;
constexpr Holder kOwn = Holder::Own;
constexpr Holder kOwnOld = Holder::OwnOnOld;
constexpr Holder kTook = Holder::Other;
constexpr Holder kKept = Holder::OtherKept;
constexpr Holder kKeptOld = Holder::OtherKeptOnOld;

// 30 records at 14 a page are 3 pages; the cursor stands on record 7 and no paging moves it.
// clang-format off
const Case kCases[] = {
    // Page buttons: one page from the current page, within the range, never widening it.
    {kLabels, 30, 14, {1, 1, 3, 0, 7}, kOwn, {}, press(kNext), {1, 2, 3, 1, 7}, 14, 2},
    {kLabels, 30, 14, {1, 2, 3, 1, 7}, kOwn, {}, press(kNext), {1, 3, 3, 2, 7}, 14, 3},
    {kLabels, 30, 14, {1, 3, 3, 2, 7}, kOwn, {}, press(kNext), {1, 3, 3, 2, 7}, 14, 3},
    {kLabels, 30, 14, {1, 3, 3, 2, 7}, kOwn, {}, press(kPrev), {1, 2, 3, 1, 7}, 14, 2},
    {kLabels, 30, 14, {1, 1, 3, 0, 7}, kOwn, {}, press(kPrev), {1, 1, 3, 0, 7}, 14, 1},
    {kLabels, 30, 14, {1, 1, 3, 0, 7}, kOwn, {}, press(kLast), {1, 3, 3, 2, 7}, 14, 3},
    {kLabels, 30, 14, {1, 3, 3, 2, 7}, kOwn, {}, press(kFirst), {1, 1, 3, 0, 7}, 14, 1},
    // The range 2 to 2: every button shows page 2.
    {kLabels, 30, 14, {2, 2, 2, 5, 7}, kOwn, {}, press(kFirst), {2, 2, 2, 1, 7}, 14, 2},
    {kLabels, 30, 14, {2, 2, 2, 5, 7}, kOwn, {}, press(kPrev), {2, 2, 2, 1, 7}, 14, 2},
    {kLabels, 30, 14, {2, 2, 2, 5, 7}, kOwn, {}, press(kNext), {2, 2, 2, 1, 7}, 14, 2},
    {kLabels, 30, 14, {2, 2, 2, 5, 7}, kOwn, {}, press(kLast), {2, 2, 2, 1, 7}, 14, 2},
    // The range 1 to 2 while page 3 is shown: back into the range, the end page kept.
    {kLabels, 30, 14, {1, 3, 2, 2, 7}, kOwn, {}, press(kNext), {1, 2, 2, 1, 7}, 14, 2},
    {kLabels, 30, 14, {1, 3, 2, 2, 7}, kOwn, {}, press(kLast), {1, 2, 2, 1, 7}, 14, 2},
    // An end page past the last page: ">>" stops at the last page.
    {kLabels, 30, 14, {1, 1, 5, 0, 7}, kOwn, {}, press(kLast), {1, 3, 5, 2, 7}, 14, 3},
    // A range left at 0 by a load without records: page 1 at least.
    {kLabels, 30, 14, {0, 0, 0, 0, 7}, kOwn, {}, press(kNext), {0, 1, 0, 0, 7}, 14, 1},
    // No page: nothing changes.
    {kLabels, 0, 14, {0, 0, 0, 3, kNone}, kOwn, {}, press(kNext), {0, 0, 0, 3, kNone}, 14, -1},
    {kLabels, kClosed, 14, {2, 2, 3, 1, kNone}, kOwn, {}, press(kFirst), {2, 2, 3, 1, kNone}, 0, -1},
    {kEnvelopes, 0, 1, {0, 0, 0, 3, kNone}, kOwn, {}, press(kLast), {0, 0, 0, 3, kNone}, 1, -1},
    // Envelopes: a page is a record whatever page size another window left; pageIndex stays.
    {kEnvelopes, 30, 14, {1, 5, 30, 7, 7}, kOwn, {}, press(kNext), {1, 6, 30, 7, 7}, 14, 6},
    {kEnvelopes, 30, 14, {1, 5, 30, 7, 7}, kOwn, {}, press(kLast), {1, 30, 30, 7, 7}, 14, 30},
    {kEnvelopes, 30, 1, {3, 3, 9, 7, 7}, kOwn, {}, press(kPrev), {3, 3, 9, 7, 7}, 1, 3},
    {kEnvelopes, 30, 1, {3, 9, 9, 7, 7}, kOwn, {}, press(kNext), {3, 9, 9, 7, 7}, 1, 9},
    {kEnvelopes, 30, 1, {3, 9, 9, 7, 7}, kOwn, {}, press(kFirst), {3, 3, 9, 7, 7}, 1, 3},
    {kBook1, 25, 10, {1, 1, 3, 0, 7}, kOwn, {}, press(kLast), {1, 3, 3, 2, 7}, 10, 3},
    {kTabular, 100, 45, {1, 3, 3, 0, 7}, kOwn, {}, press(kPrev), {1, 2, 3, 1, 7}, 45, 2},
    // A page chosen otherwise (the listing's grid buttons): kept within the range.
    {kBook1, 30, 14, {1, 1, 3, 0, 7}, kOwn, {}, goTo(5), {1, 3, 3, 2, 7}, 14, 3},
    {kLabels, 30, 14, {2, 3, 3, 2, 7}, kOwn, {}, goTo(0), {2, 2, 3, 1, 7}, 14, 2},
    {kEnvelopes, 30, 1, {3, 5, 9, 7, 7}, kOwn, {}, goTo(12), {3, 9, 9, 7, 7}, 1, 9},
    {kLabels, 0, 14, {0, 0, 0, 3, kNone}, kOwn, {}, goTo(2), {0, 0, 0, 3, kNone}, 14, -1},

    // A load: its page size and the whole set; pageIndex 0 where the policy says so.
    {kLabels, 30, 10, {2, 3, 3, 2, 7}, kOwn, {}, load(14), {1, 1, 3, 0, 7}, 14, 0},
    {kEnvelopes, 30, 14, {2, 3, 3, 2, 7}, kOwn, {}, load(1), {1, 1, 30, 2, 7}, 1, 0},
    {kBook1, 25, 14, {2, 2, 2, 1, 7}, kOwn, {}, load(10), {1, 1, 3, 0, 7}, 10, 0},
    {kTabular, 100, 10, {2, 2, 3, 1, 7}, kOwn, {}, load(45), {1, 1, 3, 0, 7}, 45, 0},
    // Without records: the page size request refused, every page 0.
    {kLabels, 0, 10, {1, 1, 1, 2, kNone}, kOwn, {}, load(14), {0, 0, 0, 0, kNone}, 10, 0},
    {kEnvelopes, 0, 10, {1, 1, 1, 2, kNone}, kOwn, {}, load(1), {0, 0, 0, 2, kNone}, 10, 0},
    {kLabels, kClosed, 10, {2, 2, 3, 1, kNone}, kOwn, {}, load(14), {2, 2, 3, 1, kNone}, 0, 0},

    // Records rebuilt under the window: its page size, its range clamped to the new pages.
    {kLabels, 30, 10, {2, 4, 5, 3, 7}, kOwn, {}, rebuild(14), {2, 3, 3, 2, 7}, 14, 3},
    {kLabels, 30, 10, {5, 7, 9, 6, 7}, kOwn, {}, rebuild(14), {3, 3, 3, 2, 7}, 14, 3},
    {kLabels, 30, 10, {0, 0, 0, 0, 7}, kOwn, {}, rebuild(14), {1, 1, 3, 0, 7}, 14, 3},
    {kLabels, 30, 10, {2, 2, 3, 1, 7}, kOwn, {}, rebuild(0), {2, 2, 3, 1, 7}, 10, 3},
    {kEnvelopes, 30, 14, {3, 12, 9, 7, 7}, kOwn, {}, rebuild(1), {3, 9, 9, 7, 7}, 1, 30},
    {kLabels, 0, 10, {1, 1, 3, 2, kNone}, kOwn, {}, rebuild(14), {0, 0, 0, 0, kNone}, 10, 0},
    {kEnvelopes, 0, 10, {1, 1, 3, 2, kNone}, kOwn, {}, rebuild(1), {0, 0, 0, 2, kNone}, 10, 0},
    {kLabels, kClosed, 10, {1, 1, 3, 2, kNone}, kOwn, {}, rebuild(14), {0, 0, 0, 0, kNone}, 0, 0},

    // The print-range dialog: it offers the window's pages and sets its range, not pageIndex.
    {kLabels, 30, 14, {1, 2, 3, 1, 7}, kOwn, {}, openRangeDialog(), {1, 2, 3, 1, 7}, 14, 3},
    {kLabels, 0, 14, {1, 1, 0, 0, kNone}, kOwn, {}, openRangeDialog(), {0, 1, 0, 0, kNone}, 14, 0},
    {kLabels, 30, 14, {1, 3, 3, 2, 7}, kOwn, {}, confirmRange(2, 3), {2, 2, 3, 2, 7}, 14, 0},
    {kEnvelopes, 30, 1, {1, 3, 30, 7, 7}, kOwn, {}, confirmRange(4, 9), {4, 4, 9, 7, 7}, 1, 0},
    // Confirmed after the envelope window took the page state: the range is W's, V's stays.
    {kLabels, 30, 14, {1, 1, 3, 0, 7}, kOwn, {}, confirmWhileVHolds(2, 3, false), {1, 1, 30, 0, 7}, 1, 3},
    {kLabels, 30, 14, {1, 1, 3, 0, 7}, kOwn, {}, confirmWhileVHolds(2, 3, true), {2, 2, 3, 1, 7}, 14, 3},

    // Records per page: a range over every page covers every page of the new size, fewer or
    // more; a range the user set stays, clamped; the current page within the range.
    {kLabels, 30, 14, {1, 3, 3, 2, 7}, kOwn, {}, perPage(20), {1, 2, 2, 1, 7}, 20, 1},
    {kLabels, 30, 14, {1, 2, 3, 1, 7}, kOwn, {}, perPage(5), {1, 2, 6, 1, 7}, 5, 1},
    {kBook1, 91, 10, {1, 1, 10, 0, 7}, kOwn, {}, perPage(9), {1, 1, 11, 0, 7}, 9, 1},
    {kTabular, 100, 45, {1, 3, 3, 2, 7}, kOwn, {}, perPage(10), {1, 3, 10, 2, 7}, 10, 1},
    {kLabels, 30, 14, {2, 2, 3, 1, 7}, kOwn, {}, perPage(5), {2, 2, 3, 1, 7}, 5, 1},
    {kLabels, 30, 14, {1, 1, 2, 0, 7}, kOwn, {}, perPage(5), {1, 1, 2, 0, 7}, 5, 1},
    {kBook1, 91, 10, {3, 4, 5, 3, 7}, kOwn, {}, perPage(30), {3, 4, 4, 3, 7}, 30, 1},
    {kLabels, 0, 14, {0, 0, 0, 0, kNone}, kOwn, {}, perPage(20), {0, 0, 0, 0, kNone}, 20, 1},
    {kLabels, 30, 14, {1, 1, 3, 0, 7}, kOwn, {}, perPage(0), {1, 1, 3, 0, 7}, 14, 0},
    {kLabels, kClosed, 14, {1, 1, 3, 0, kNone}, kOwn, {}, perPage(20), {1, 1, 3, 0, kNone}, 0, 0},
    // The whole set from its first page (a grid change, class printing); none without records.
    {kTabular, 100, 44, {2, 3, 3, 2, 7}, kOwn, {}, wholeRange(), {1, 1, 3, 0, 7}, 44, 0},
    {kLabels, 0, 14, {1, 1, 2, 1, kNone}, kOwn, {}, wholeRange(), {0, 0, 0, 0, kNone}, 14, 0},
    {kLabels, 30, 14, {2, 3, 3, 2, 7}, kOwn, {}, clearRange(), {0, 0, 0, 0, 7}, 14, 0},

    // Activation: the start page shown, or the current page kept; pageIndex follows it.
    {kLabels, 30, 14, {2, 3, 3, 2, 7}, kOwn, {}, activate(), {2, 2, 3, 1, 7}, 14, 0},
    {kEnvelopes, 30, 1, {3, 9, 9, 7, 7}, kOwn, {}, activate(), {3, 3, 9, 7, 7}, 1, 0},
    {kBook1, 30, 10, {2, 3, 3, 0, 7}, kOwn, {}, activate(), {2, 3, 3, 2, 7}, 10, 0},
    {kTabular, 100, 45, {1, 2, 3, 0, 7}, kOwn, {}, activate(), {1, 2, 3, 1, 7}, 45, 0},
    {kTabular, 100, 45, {2, 3, 3, 2, 7}, kOwn, {}, showStart(), {2, 2, 3, 1, 7}, 45, 0},
    {kEnvelopes, 30, 1, {3, 9, 9, 7, 7}, kOwn, {}, showStart(), {3, 3, 9, 7, 7}, 1, 0},

    // Taking the page state: held already on these records, nothing (not even its page size).
    {kLabels, 30, 14, {2, 3, 3, 2, 7}, kOwn, {}, take(5), {2, 3, 3, 2, 7}, 14, 0},
    // From V: W's page size and its whole range, or the range it kept, clamped.
    {kEnvelopes, 30, 14, {2, 3, 3, 1, 7}, kTook, {}, take(1), {1, 1, 30, 1, 7}, 1, 1},
    {kLabels, 30, 1, {2, 3, 3, 1, 7}, kTook, {}, take(14), {1, 1, 3, 0, 7}, 14, 1},
    {kLabels, 30, 1, {5, 6, 9, 4, 7}, kKept, {2, 2, 3, 14}, take(14), {2, 2, 3, 1, 7}, 14, 1},
    {kLabels, 30, 1, {1, 1, 30, 0, 7}, kKept, {2, 3, 9, 14}, take(14), {2, 3, 3, 2, 7}, 14, 1},
    {kBook1, 30, 1, {1, 1, 30, 5, 7}, kKept, {1, 3, 3, 10}, take(10), {1, 3, 3, 2, 7}, 10, 1},
    {kEnvelopes, 30, 14, {1, 2, 3, 1, 7}, kKept, {3, 5, 9, 1}, take(1), {3, 5, 9, 1, 7}, 1, 1},
    // No records per page given: the page size stays.
    {kLabels, 30, 1, {1, 1, 30, 0, 7}, kKept, {1, 2, 3, 14}, take(0), {1, 2, 3, 1, 7}, 1, 1},
    // Records replaced since W's range (whoever rebuilt them): the range it set stays, clamped;
    // a range left at 0 by an empty load becomes the whole set.
    {kLabels, 30, 1, {1, 1, 30, 0, 7}, kKeptOld, {2, 2, 3, 14}, take(14), {2, 2, 3, 1, 7}, 14, 1},
    {kLabels, 20, 1, {1, 1, 20, 0, 7}, kKeptOld, {2, 3, 3, 14}, take(14), {2, 2, 2, 1, 7}, 14, 1},
    {kLabels, 20, 14, {2, 3, 3, 2, 7}, kOwnOld, {}, take(14), {2, 2, 2, 1, 7}, 14, 1},
    {kLabels, 30, 10, {0, 0, 0, 0, 7}, kOwnOld, {}, take(14), {1, 1, 3, 0, 7}, 14, 1},
    // Without records every page 0.
    {kLabels, 0, 10, {1, 1, 3, 2, kNone}, kTook, {}, take(14), {0, 0, 0, 0, kNone}, 10, 1},
    {kEnvelopes, 0, 10, {1, 1, 3, 2, kNone}, kTook, {}, take(1), {0, 0, 0, 2, kNone}, 10, 1},
    // Not open: W holds the page state with its own range as it kept it, unfitted, or an
    // empty one; never V's numbers. pageIndex stays.
    {kLabels, kClosed, 10, {2, 2, 3, 1, kNone}, kTook, {}, take(14), {0, 0, 0, 1, kNone}, 0, 1},
    {kLabels, kClosed, 10, {5, 6, 9, 4, kNone}, kKept, {2, 2, 3, 14}, take(14), {2, 2, 3, 4, kNone}, 0, 1},
    {kBook1, kClosed, 10, {1, 1, 3, 0, kNone}, kKeptOld, {4, 5, 9, 10}, take(10), {4, 5, 9, 0, kNone}, 0, 1},
    {kLabels, kClosed, 10, {2, 2, 3, 1, kNone}, kOwnOld, {}, take(14), {2, 2, 3, 1, kNone}, 0, 1},

    // 打印 prints from the start page (the tabular books from the current page); the page
    // shown afterwards is the current page.
    {kLabels, 30, 14, {2, 3, 3, 2, 7}, kOwn, {}, print(), {2, 2, 3, 1, 7}, 14, 2},
    {kBook1, 30, 10, {1, 2, 3, 1, 7}, kOwn, {}, print(), {1, 1, 3, 0, 7}, 10, 1},
    {kTabular, 100, 45, {1, 2, 3, 1, 7}, kOwn, {}, print(), {1, 2, 3, 1, 7}, 45, 2},
    {kEnvelopes, 30, 1, {3, 5, 9, 7, 7}, kOwn, {}, print(), {3, 3, 9, 8, 7}, 1, 3},
    // 打印测试 prints the current page alone; the end page comes back, also after a failure.
    {kLabels, 30, 14, {1, 2, 3, 1, 7}, kOwn, {}, testPrint(false), {1, 2, 3, 1, 7}, 14, 2},
    {kLabels, 30, 14, {1, 2, 3, 1, 7}, kOwn, {}, testPrint(true), {1, 2, 3, 1, 7}, 14, 2},
    {kTabular, 100, 45, {1, 2, 3, 0, 7}, kOwn, {}, testPrint(false), {1, 2, 3, 1, 7}, 45, 2},
    {kEnvelopes, 30, 1, {3, 5, 9, 7, 7}, kOwn, {}, testPrint(false), {3, 5, 9, 4, 7}, 1, 5},
};
// clang-format on

// Sets up the shared state of a case: the print records, the page state and who holds it.
void setUp(const Case& c) {
    core::resetState();
    core::AppState& s = core::state();
    // Records before these ones, which a range "on old records" belongs to.
    core::setPrintRecordset(numberedRecords(1));
    const uint64_t old = s.printRecordsCount;
    if (c.records == kClosed)
        core::setPrintRecordset(nullptr);
    else
        core::setPrintRecordset(numberedRecords(c.records, {QStringLiteral("人名")}, c.perPage));
    if (c.before.cursor > 0) s.printRecordset->setAbsolutePosition(c.before.cursor);
    s.startPage = c.before.start;
    s.currentPage = c.before.current;
    s.endPage = c.before.end;
    s.pageIndex = c.before.pageIndex;

    const bool own = c.holder == Holder::Own || c.holder == Holder::OwnOnOld;
    s.pageStateWindow = own ? kWindow : kOther;
    s.pageStateRecords = c.holder == Holder::OwnOnOld ? old : s.printRecordsCount;
    if (c.holder == Holder::OtherKept || c.holder == Holder::OtherKeptOnOld)
        s.keptPageStates[kWindow] = {c.kept.start, c.kept.current, c.kept.end, c.kept.perPage};
}

int cursor() {
    const platform::RecordsetPtr& rs = core::state().printRecordset;
    return rs ? rs->absolutePosition() : kNone;
}

}  // namespace

TEST(Paging, CasesByPolicy) {
    int row = 0;
    for (const Case& c : kCases) {
        ++row;
        setUp(c);
        const std::string where =
            "row " + std::to_string(row) + ": " + policyName(c.policy) + ", " +
            std::to_string(c.records) + " records at " + std::to_string(c.perPage) + ", " +
            c.action.name + " from " + std::to_string(c.before.start) + "/" +
            std::to_string(c.before.current) + "/" + std::to_string(c.before.end);
        const int result = c.action.run(c.policy);
        const core::AppState& s = core::state();
        EXPECT_EQ(result, c.result) << where;
        EXPECT_EQ(s.startPage, c.after.start) << where;
        EXPECT_EQ(s.currentPage, c.after.current) << where;
        EXPECT_EQ(s.endPage, c.after.end) << where;
        EXPECT_EQ(s.pageIndex, c.after.pageIndex) << where;
        EXPECT_EQ(cursor(), c.after.cursor) << where;
        EXPECT_EQ(s.printRecordset ? s.printRecordset->pageSize() : 0, c.pageSize) << where;
        // A window taking the page state keeps the range of the window that held it as that
        // window's own.
        if (c.holder != Holder::Own && c.holder != Holder::OwnOnOld &&
            s.pageStateWindow == kWindow) {
            const auto kept = s.keptPageStates.find(kOther);
            if (kept == s.keptPageStates.end()) {
                ADD_FAILURE() << where << ": the range of V was not kept";
                continue;
            }
            EXPECT_EQ(kept->second.startPage, c.before.start) << where;
            EXPECT_EQ(kept->second.currentPage, c.before.current) << where;
            EXPECT_EQ(kept->second.endPage, c.before.end) << where;
        }
    }
}

// Records replaced under a window that keeps its range (the print menu's rebuild for the
// window it shows), while it holds the page state or after another window took it: a range
// over every page of the old records covers every page of the new ones; a range the user set
// stays, clamped. 30 records at 14 a page are 3 pages.
TEST(Paging, ARangeOverEveryPageCoversTheRebuiltRecords) {
    struct Row {
        int32_t start, end;  // the range set on the old records (0, 0: none set, the whole)
        int records;         // the new records
        bool otherTookMeanwhile;
        int32_t afterStart, afterEnd;
    };
    const Row rows[] = {
        {0, 0, 60, false, 1, 5}, {0, 0, 60, true, 1, 5},  {1, 3, 60, false, 1, 5},
        {0, 0, 10, false, 1, 1}, {0, 0, 10, true, 1, 1},  {2, 2, 60, false, 2, 2},
        {2, 2, 60, true, 2, 2},  {1, 2, 60, false, 1, 2}, {2, 3, 10, false, 1, 1},
    };
    for (const Row& r : rows) {
        const std::string where = std::to_string(r.start) + ".." + std::to_string(r.end) +
                                  " then " + std::to_string(r.records) + " records" +
                                  (r.otherTookMeanwhile ? ", another window between" : "");
        core::resetState();
        core::AppState& s = core::state();
        core::setPrintRecordset(numberedRecords(30, {QStringLiteral("人名")}, 14));
        core::paging::take(kWindow, 14, kLabels);
        if (r.start > 0) core::paging::setRange(r.start, r.end);
        if (r.otherTookMeanwhile) core::paging::take(kOther, 1, kEnvelopes);
        core::setPrintRecordset(numberedRecords(r.records, {QStringLiteral("人名")}, 14));
        core::paging::take(kWindow, 14, kLabels);
        core::paging::clampAfterRebuild(14, kLabels);
        EXPECT_EQ(s.startPage, r.afterStart) << where;
        EXPECT_EQ(s.endPage, r.afterEnd) << where;
        EXPECT_EQ(s.currentPage, r.afterStart) << where;
    }
}

// Records that cannot be read between two builds: each window keeps its own range through
// them, whichever window takes the page state while they cannot be read, and gets it back
// fitted to the records built next; a window that first took the page state then has the
// whole range. 30 records at 14 a page are 3 pages; 20 are 2.
TEST(Paging, EachWindowKeepsItsRangeThroughRecordsThatCannotBeRead) {
    const QString kThird = QStringLiteral("X");
    for (const bool otherFirst : {false, true}) {
        const std::string where = otherFirst ? "V takes first" : "W takes first";
        core::resetState();
        core::AppState& s = core::state();
        core::setPrintRecordset(numberedRecords(30, {QStringLiteral("人名")}, 14));
        core::paging::take(kWindow, 14, kLabels);
        core::paging::setRange(2, 3);
        core::paging::take(kOther, 1, kEnvelopes);
        core::paging::setRange(5, 9);

        core::setPrintRecordset(std::make_shared<platform::Recordset>());  // not open
        core::paging::take(kWindow, 14, kLabels);
        EXPECT_EQ(s.startPage, 2) << where;
        EXPECT_EQ(s.endPage, 3) << where;
        core::paging::take(kThird, 10, kBook1);
        EXPECT_EQ(s.startPage, 0) << where;
        EXPECT_EQ(s.endPage, 0) << where;
        core::paging::take(kOther, 1, kEnvelopes);
        EXPECT_EQ(s.startPage, 5) << where;
        EXPECT_EQ(s.endPage, 9) << where;

        core::setPrintRecordset(numberedRecords(20, {QStringLiteral("人名")}, 10));
        const struct {
            const QString& window;
            int perPage;
            const PagingPolicy& policy;
            int32_t start, end;
        } backs[] = {{kWindow, 14, kLabels, 2, 2},
                     {kOther, 1, kEnvelopes, 5, 9},
                     {kThird, 10, kBook1, 1, 2}};
        for (int i = 0; i < 3; ++i) {
            const auto& b = backs[otherFirst ? 2 - i : i];
            core::paging::take(b.window, b.perPage, b.policy);
            EXPECT_EQ(s.printRecordset->pageSize(), b.perPage) << where;
            EXPECT_EQ(s.startPage, b.start) << where << ", " << b.window.toStdString();
            EXPECT_EQ(s.endPage, b.end) << where << ", " << b.window.toStdString();
        }
    }
}
