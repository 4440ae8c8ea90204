// Every print window pages and prints with its own records per page and its own page range,
// whatever another window set in between: for each ordered pair of windows, A is opened, B is
// opened and its size and range changed, A is brought back and prints all of its records on its
// own pages, with the page texts and the preview agreeing; then B is back at what it was left.
#include "addressbook/controlmenufm4.h"
#include "addressbook/printfm10.h"
#include "addressbook/printfm11.h"
#include "addressbook/printfm4.h"
#include "app/displayfm1.h"
#include "app/printfm6.h"
#include "core/stateevents.h"
#include "device/recordingcanvas.h"
#include "envelopes/controlmenufm3.h"
#include "envelopes/printfm3.h"
#include "labels/controlmenufm1.h"
#include "labels/labelfixture.h"
#include "labels/printfm1.h"
#include "listing/printfm5.h"
#include "support/apptest.h"
#include "support/printedrecords.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using platform::RecordingCanvas;
using testsupport::numbers;
using testsupport::recordsIn;
using testsupport::setRange;

namespace {

constexpr int kRecords = 91;

// The texts drawn on a preview since it was last cleared.
std::vector<RecordingCanvas::Item> shownTexts(const RecordingCanvas& c) {
    std::vector<RecordingCanvas::Item> out;
    for (const RecordingCanvas::Item& i : c.items) {
        if (i.kind == RecordingCanvas::Kind::Cls) out.clear();
        if (i.kind == RecordingCanvas::Kind::Text) out.push_back(i);
    }
    return out;
}

// One print window: how it is shown, its own records per page, and how a user changes its
// records per page and its range (or, for the tabular books, which print from the page shown,
// its page).
struct Paging {
    int perPage, start, current, end;
};
struct WindowCase {
    const char* name;
    std::function<PrintWindow*()> show;
    int perPage;
    std::function<void(PrintWindow*, platform::ScriptedDialogs&)> change;
    Paging changed;  // what the change leaves
};

const std::vector<WindowCase>& windows() {
    static const std::vector<WindowCase> cases = {
        {"labels",
         [] { return platform::forms().show<printFm1>(); },
         14,
         [](PrintWindow* w, platform::ScriptedDialogs& dlg) {
             dlg.inputAnswers = {QStringLiteral("5")};
             static_cast<printFm1*>(w)->Command16_Click();
             setRange(w, 2, 3);
         },
         {5, 2, 2, 3}},
        {"envelopes",
         [] { return platform::forms().show<printFm3>(); },
         1,
         [](PrintWindow* w, platform::ScriptedDialogs&) { setRange(w, 3, 9); },
         {1, 3, 3, 9}},
        {"book 1",
         [] { return platform::forms().show<printFm4>(); },
         10,
         [](PrintWindow* w, platform::ScriptedDialogs&) {
             static_cast<printFm4*>(w)->rule_Click(0);  // 9 a page
             setRange(w, 2, 3);
         },
         {9, 2, 2, 3}},
        {"book 2",
         [] { return platform::forms().show<printFm10>(); },
         45,
         [](PrintWindow* w, platform::ScriptedDialogs&) {
             auto* book = static_cast<TabularBookWindow*>(w);
             book->Command10_Click(1);  // 44 a page
             book->Command4_Click(2);   // page 2
         },
         {44, 1, 2, 3}},
        {"book 3",
         [] { return platform::forms().show<printFm11>(); },
         45,
         [](PrintWindow* w, platform::ScriptedDialogs&) {
             auto* book = static_cast<TabularBookWindow*>(w);
             book->Command10_Click(0);  // 46 a page
             book->Command4_Click(3);   // the last page
         },
         {46, 1, 2, 2}},
        {"listing",
         [] { return platform::forms().show<printFm5>(); },
         10,
         [](PrintWindow* w, platform::ScriptedDialogs&) {
             static_cast<printFm5*>(w)->record_Click(0);  // 8 a page
             setRange(w, 2, 3);
         },
         {8, 2, 2, 3}},
    };
    return cases;
}

class WindowPaging : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        labeltest::usePrintRecords(labeltest::records(kRecords));
    }

    // Shows the window of `c`, each window drawing on a preview of its own.
    PrintWindow* show(const WindowCase& c) {
        PrintWindow* w = c.show();
        std::unique_ptr<RecordingCanvas>& own = previews[w];
        if (!own) own = std::make_unique<RecordingCanvas>();
        w->setPreviewSurface(own.get());
        w->setPrinterSurface(&paper);
        return w;
    }
    void closeAll() {
        platform::forms().closeAll();
        previews.clear();
    }

    // `w` (of case `c`) shows page 1 of its own pages and its own records per page, and
    // 打印测试 and 打印 print that page and then all of its pages with every record.
    void expectOwnPagesPrinted(PrintWindow* w, const WindowCase& c, const std::string& where) {
        const int pages = (kRecords + c.perPage - 1) / c.perPage;
        const core::AppState& s = core::state();
        EXPECT_EQ(s.printRecordset->pageSize(), c.perPage) << where;
        EXPECT_EQ(s.startPage, 1) << where;
        EXPECT_EQ(s.currentPage, 1) << where;
        EXPECT_EQ(s.endPage, pages) << where;
        EXPECT_EQ(w->endPageBox()->text().toStdString(),
                  QStringLiteral("终止页：%1").arg(pages).toStdString())
            << where;
        EXPECT_EQ(w->startPageBox()->text().toStdString(), "起始页：1") << where;
        EXPECT_EQ(w->pageBox()->text().toStdString(), "第 1 页") << where;
        EXPECT_EQ(recordsIn(shownTexts(*previews[w])), numbers(1, c.perPage))
            << where << " (preview)";

        paper.clearRecording();
        w->barButton(print::BarRole::TestPrint)->click();
        EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{1}) << where << " (打印测试)";
        EXPECT_EQ(recordsIn(paper.texts()), numbers(1, c.perPage)) << where << " (打印测试)";

        paper.clearRecording();
        w->barButton(print::BarRole::Print)->click();
        EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{pages}) << where << " (打印)";
        EXPECT_EQ(recordsIn(paper.texts()), numbers(1, kRecords)) << where << " (打印)";
        EXPECT_EQ(w->pageBox()->text().toStdString(), "第 1 页") << where;
    }

    std::map<const PrintWindow*, std::unique_ptr<RecordingCanvas>> previews;
    // A3: the default envelope fits it, so no envelope run asks before printing.
    RecordingCanvas paper{297, 420};
};

}  // namespace

TEST_F(WindowPaging, EveryWindowPrintsItsOwnPagesAfterAnyOtherWindow) {
    for (const WindowCase& a : windows()) {
        for (const WindowCase& b : windows()) {
            if (&a == &b) continue;
            const std::string where = std::string(a.name) + " after " + b.name;
            closeAll();
            labeltest::usePrintRecords(labeltest::records(kRecords));
            dlg->clear();
            PrintWindow* wa = show(a);
            PrintWindow* wb = show(b);
            b.change(wb, *dlg);
            ASSERT_EQ(show(a), wa) << where;
            expectOwnPagesPrinted(wa, a, where);

            // B in turn is back at what it was left at.
            show(b);
            const core::AppState& s = core::state();
            EXPECT_EQ(s.printRecordset->pageSize(), b.changed.perPage) << where << " (B)";
            EXPECT_EQ(s.startPage, b.changed.start) << where << " (B)";
            EXPECT_EQ(s.currentPage, b.changed.current) << where << " (B)";
            EXPECT_EQ(s.endPage, b.changed.end) << where << " (B)";
            EXPECT_EQ(wb->pageBox()->text().toStdString(),
                      QStringLiteral("第 %1 页").arg(b.changed.current).toStdString())
                << where << " (B)";
        }
    }
}

TEST_F(WindowPaging, SequencesThroughOtherWindowsLeaveEachWindowItsOwnPages) {
    // Each sequence ends with one window (by its case) in front or drawn by its adjustment
    // window, which then shows and prints its own pages.
    const WindowCase& labels = windows()[0];
    const WindowCase& envelopes = windows()[1];
    const WindowCase& book1 = windows()[2];
    const WindowCase& book2 = windows()[3];
    const struct {
        const char* name;
        const WindowCase& checked;
        std::function<PrintWindow*()> steps;
    } sequences[] = {
        {"book 2 paged under the labels' range, printed after book 1's 9 a page", book2,
         [&] {
             show(book2);
             show(book1);
             setRange(show(labels), 1, 1);
             static_cast<TabularBookWindow*>(show(book2))->Command4_Click(0);
             static_cast<printFm4*>(show(book1))->rule_Click(0);
             return show(book2);
         }},
        {"book 2 on page 1, book 1 loaded with the range 2-3, book 2 again", book2,
         [&] {
             show(book2);
             setRange(show(book1), 2, 3);
             return show(book2);
         }},
        {"labels drawn by their adjustment window while the envelopes are in front", labels,
         [&] {
             show(labels);
             auto* adjust = platform::forms().show<control_menuFm1>();
             setRange(show(envelopes), 3, 9);
             platform::forms().activate(adjust);
             adjust->Command_Click(1);
             return platform::forms().find<printFm1>();
         }},
        {"envelopes drawn by their adjustment window, which closes over the labels", envelopes,
         [&] {
             show(envelopes);
             auto* adjust = platform::forms().show<control_menuFm3>();
             setRange(show(labels), 2, 3);
             platform::forms().activate(adjust);
             adjust->Command_Click(3);
             adjust->Command_Click(7);
             return show(envelopes);
         }},
        {"book 1 drawn by its adjustment window after the labels' 5 a page", book1,
         [&] {
             PrintWindow* w = show(book1);
             auto* adjust = platform::forms().show<control_menuFm4>();
             dlg->inputAnswers = {QStringLiteral("5")};
             static_cast<printFm1*>(show(labels))->Command16_Click();
             platform::forms().activate(adjust);
             adjust->Command_Click(2);  // 减: the blocks still fit the page
             return w;
         }},
        {"envelopes after the data display moved to the last record", envelopes,
         [&] {
             PrintWindow* w = show(envelopes);
             w->barButton(print::BarRole::DataDisplay)->click();
             auto* display = platform::forms().find<displayFm1>();
             display->Command1_Click(3);
             display->Command2_Click();
             return w;
         }},
        {"book 1 after the labels' range and the data display", book1,
         [&] {
             PrintWindow* w = show(book1);
             setRange(show(labels), 2, 2);
             show(book1)->barButton(print::BarRole::DataDisplay)->click();
             auto* display = platform::forms().find<displayFm1>();
             display->Command1_Click(3);
             display->Command2_Click();
             return w;
         }},
    };
    for (const auto& q : sequences) {
        closeAll();
        labeltest::usePrintRecords(labeltest::records(kRecords));
        dlg->clear();
        PrintWindow* w = q.steps();
        expectOwnPagesPrinted(w, q.checked, q.name);
    }
}

TEST_F(WindowPaging, ThePrintRangeDialogSetsTheRangeOfTheWindowThatOpenedIt) {
    PrintWindow* labelWindow = show(windows()[0]);
    labelWindow->barButton(print::BarRole::PrintRange)->click();
    printFm6* range = platform::forms().find<printFm6>();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->Text2->text(), "7");
    // The envelope window takes the page state before the dialog is confirmed.
    PrintWindow* envelopeWindow = show(windows()[1]);
    EXPECT_EQ(core::state().endPage, kRecords);
    platform::forms().activate(range);
    range->Check1->setChecked(false);
    range->Text1->setText("2");
    range->Text2->setText("9");  // beyond the label sheets: the last sheet
    range->Command1->click();
    const core::AppState& s = core::state();
    EXPECT_EQ(s.startPage, 1);
    EXPECT_EQ(s.endPage, kRecords);
    show(windows()[0]);
    EXPECT_EQ(s.startPage, 2);
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_EQ(s.endPage, 7);
    EXPECT_EQ(labelWindow->endPageBox()->text().toStdString(), "终止页：7");
    paper.clearRecording();
    labelWindow->barButton(print::BarRole::Print)->click();
    EXPECT_EQ(recordsIn(paper.texts()), numbers(15, kRecords));
    show(windows()[1]);
    EXPECT_EQ(envelopeWindow->endPageBox()->text().toStdString(), "终止页：91");
}

TEST_F(WindowPaging, NewPrintRecordsKeepEveryWindowsOwnRangeClampedWhicheverWayItComesBack) {
    const core::AppState& s = core::state();
    setRange(show(windows()[0]), 2, 3);
    PrintWindow* book = show(windows()[2]);
    setRange(book, 2, 3);
    // The print menu rebuilds the records (50 now) for book 1 and shows it.
    labeltest::usePrintRecords(labeltest::records(50));
    Q_EMIT core::stateEvents().printRecordsRebuiltFor("printFm4");
    show(windows()[2]);
    EXPECT_EQ(s.printRecordset->pageSize(), 10);
    EXPECT_EQ(s.startPage, 2);
    EXPECT_EQ(s.endPage, 3);
    // The label window, clicked back, had its range on the records before: it keeps it too.
    PrintWindow* labelWindow = show(windows()[0]);
    EXPECT_EQ(s.printRecordset->pageSize(), 14);
    EXPECT_EQ(s.startPage, 2);
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_EQ(s.endPage, 3);
    EXPECT_EQ(labelWindow->startPageBox()->text().toStdString(), "起始页：2");
    EXPECT_EQ(labelWindow->endPageBox()->text().toStdString(), "终止页：3");
    paper.clearRecording();
    labelWindow->barButton(print::BarRole::Print)->click();
    EXPECT_EQ(recordsIn(paper.texts()), numbers(15, 42));
}

TEST_F(WindowPaging, AUserRangeSurvivesRebuiltRecordsWhicheverWayItsWindowComesBack) {
    // 91 records become 50; the window set its range on the 91, then another window took the
    // page state with a range of its own past the new pages, and the records were rebuilt (by
    // 确认, or by the print menu for either window, which rebuilds before it shows the window);
    // the window is clicked back, then the other window.
    constexpr int kNew = 50;
    const struct {
        size_t window;
        int perPage;
    } owners[] = {{0, 14}, {1, 1}, {2, 10}, {5, 10}};
    enum class Rebuilt { ByConfirm, ForTheOtherWindow, ForThisWindow };
    const auto pages = [](int records, int perPage) { return (records + perPage - 1) / perPage; };
    for (const auto& o : owners) {
        const WindowCase& c = windows()[o.window];
        // The envelopes, one a page, lose most pages: a rebuild that fitted their range at
        // another window's size would leave it short.
        const WindowCase& other = windows()[o.window == 1 ? 2 : 1];
        const int pagesBefore = pages(kRecords, o.perPage);
        const int pagesAfter = pages(kNew, o.perPage);
        const int otherPagesAfter = pages(kNew, other.perPage);
        const struct {
            const char* name;
            int start, end;
            int afterStart, afterEnd;
        } ranges[] = {
            {"a range within the new pages", 2, 3, 2, 3},
            {"a range past the new pages", pagesAfter + 1, pagesBefore, pagesAfter, pagesAfter},
        };
        for (const auto& r : ranges) {
            for (const Rebuilt rebuilt :
                 {Rebuilt::ByConfirm, Rebuilt::ForTheOtherWindow, Rebuilt::ForThisWindow}) {
                const std::string where =
                    std::string(c.name) + ", " + r.name +
                    (rebuilt == Rebuilt::ByConfirm           ? ", rebuilt by 确认"
                     : rebuilt == Rebuilt::ForTheOtherWindow ? ", rebuilt for another window"
                                                             : ", rebuilt for this window");
                closeAll();
                labeltest::usePrintRecords(labeltest::records(kRecords));
                dlg->clear();
                PrintWindow* w = show(c);
                setRange(w, r.start, r.end);
                PrintWindow* ow = show(other);
                setRange(ow, otherPagesAfter + 1, pages(kRecords, other.perPage));
                labeltest::usePrintRecords(labeltest::records(kNew));
                if (rebuilt == Rebuilt::ForTheOtherWindow) {
                    Q_EMIT core::stateEvents().printRecordsRebuiltFor(ow->objectName());
                    show(other);
                } else if (rebuilt == Rebuilt::ForThisWindow) {
                    Q_EMIT core::stateEvents().printRecordsRebuiltFor(w->objectName());
                }
                ASSERT_EQ(show(c), w) << where;  // clicked back
                const core::AppState& s = core::state();
                EXPECT_EQ(s.printRecordset->pageSize(), o.perPage) << where;
                EXPECT_EQ(s.startPage, r.afterStart) << where;
                EXPECT_EQ(s.endPage, r.afterEnd) << where;
                EXPECT_EQ(w->startPageBox()->text(), QStringLiteral("起始页：%1").arg(r.afterStart))
                    << where;
                EXPECT_EQ(w->endPageBox()->text(), QStringLiteral("终止页：%1").arg(r.afterEnd))
                    << where;
                paper.clearRecording();
                w->barButton(print::BarRole::Print)->click();
                EXPECT_EQ(recordsIn(paper.texts()), numbers((r.afterStart - 1) * o.perPage + 1,
                                                            std::min(r.afterEnd * o.perPage, kNew)))
                    << where;
                EXPECT_TRUE(dlg->messages().isEmpty()) << where;

                // The other window's range was fitted at its own size, whoever rebuilt.
                ASSERT_EQ(show(other), ow) << where;
                EXPECT_EQ(s.printRecordset->pageSize(), other.perPage) << where << " (other)";
                EXPECT_EQ(s.startPage, otherPagesAfter) << where << " (other)";
                EXPECT_EQ(s.endPage, otherPagesAfter) << where << " (other)";
            }
        }
    }
}

TEST_F(WindowPaging, ASizeChangeWhileAnotherWindowHoldsThePageStateKeepsTheUserRange) {
    PrintWindow* labelWindow = show(windows()[0]);
    setRange(labelWindow, 2, 3);
    show(windows()[2]);  // book 1 holds the page state (10 a page, its whole range)
    dlg->inputAnswers = {QStringLiteral("7")};
    static_cast<printFm1*>(labelWindow)->Command16_Click();
    const core::AppState& s = core::state();
    EXPECT_EQ(s.pageStateWindow, "printFm1");
    EXPECT_EQ(s.printRecordset->pageSize(), 7);
    EXPECT_EQ(s.startPage, 2);
    EXPECT_EQ(s.endPage, 3);
    EXPECT_EQ(labelWindow->endPageBox()->text(), "终止页：3");
    paper.clearRecording();
    labelWindow->barButton(print::BarRole::Print)->click();
    EXPECT_EQ(recordsIn(paper.texts()), numbers(8, 21));
    // Book 1, clicked again, still has its own whole range at its own size.
    platform::forms().activate(labelWindow);
    show(windows()[2]);
    EXPECT_EQ(s.printRecordset->pageSize(), 10);
    EXPECT_EQ(s.startPage, 1);
    EXPECT_EQ(s.endPage, 10);
}

TEST_F(WindowPaging, ASizeChangeMadeWhileAnotherWindowHoldsThePageStateIsTheWindowsOwn) {
    // A command of a window sets a new page size while another window (the envelopes, 80 to
    // 85) holds the page state, without the window being activated first: the size and the
    // refitted range are the window's own; the envelopes' range stays as its user set it.
    const WindowCase& envelopes = windows()[1];
    const struct {
        const char* name;
        size_t window;
        int perPage;
        std::function<void(PrintWindow*)> change;
    } changes[] = {
        {"labels 记录数/页", 0, 7,
         [this](PrintWindow* w) {
             dlg->inputAnswers = {QStringLiteral("7")};
             static_cast<printFm1*>(w)->Command16_Click();
         }},
        {"labels grid 6 2*3", 0, 6,
         [](PrintWindow* w) { static_cast<printFm1*>(w)->rule_Click(0); }},
        {"labels stock U4677", 0, 21,
         [](PrintWindow* w) { static_cast<printFm1*>(w)->aili_Label_Click(0); }},
        {"book 1 规格 9", 2, 9, [](PrintWindow* w) { static_cast<printFm4*>(w)->rule_Click(0); }},
        {"book 2 记录数/页 加", 3, 46,
         [](PrintWindow* w) { static_cast<TabularBookWindow*>(w)->Command10_Click(0); }},
        {"listing 规格 12", 5, 12,
         [](PrintWindow* w) { static_cast<printFm5*>(w)->record_Click(2); }},
    };
    const core::AppState& s = core::state();
    for (const auto& c : changes) {
        closeAll();
        labeltest::usePrintRecords(labeltest::records(kRecords));
        dlg->clear();
        PrintWindow* w = show(windows()[c.window]);
        PrintWindow* envelopeWindow = show(envelopes);
        setRange(envelopeWindow, 80, 85);
        c.change(w);
        EXPECT_TRUE(dlg->messages().isEmpty())
            << c.name << ": " << dlg->messages().join(' ').toStdString();
        EXPECT_EQ(s.pageStateWindow, w->objectName()) << c.name;

        // The window had been in front when its command ran; the envelopes are clicked.
        platform::forms().activate(w);
        show(envelopes);
        EXPECT_EQ(s.startPage, 80) << c.name;
        EXPECT_EQ(s.endPage, 85) << c.name;
        paper.clearRecording();
        envelopeWindow->barButton(print::BarRole::Print)->click();
        EXPECT_EQ(recordsIn(paper.texts()), numbers(80, 85)) << c.name;

        show(windows()[c.window]);
        const int pages = (kRecords + c.perPage - 1) / c.perPage;
        EXPECT_EQ(s.printRecordset->pageSize(), c.perPage) << c.name;
        EXPECT_EQ(s.startPage, 1) << c.name;
        EXPECT_EQ(s.endPage, pages) << c.name;
        paper.clearRecording();
        w->barButton(print::BarRole::Print)->click();
        EXPECT_EQ(recordsIn(paper.texts()), numbers(1, kRecords)) << c.name;
        EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{pages}) << c.name;
    }
}
