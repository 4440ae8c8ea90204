// A change of page size in a print window (records per page, a label grid or stock, a saved
// layout, 规格, a spacing, 加/减) refits its page range: a range over every page covers every
// page of the new size, so 打印 prints every record; a range the user set stays as set, clamped
// to the new page count. The boxes name the range that prints and the page shown lies within it.
#include "addressbook/printfm10.h"
#include "addressbook/printfm11.h"
#include "addressbook/printfm4.h"
#include "app/printfm6.h"
#include "device/recordingcanvas.h"
#include "labels/labelfixture.h"
#include "labels/printfm1.h"
#include "listing/printfm5.h"
#include "support/apptest.h"
#include "support/printedrecords.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using platform::RecordingCanvas;
using testsupport::numbers;
using testsupport::recordsIn;
using testsupport::setRange;

namespace {

constexpr int kRecords = 91;

using Change = std::function<void(PrintWindow*, platform::ScriptedDialogs&)>;

// A size change of one window.
struct SizeChange {
    // Only used to name the case in failure messages; several entries share the same name.
    const char* window;
    // Called once per case after every window is closed, so each case changes the size on a newly
    // shown window.
    std::function<PrintWindow*()> show;
    const char* name;
    // Gets the scripted dialogs so it can preload the answer a prompt will read before the command
    // runs.
    Change change;
    bool hasRangeDialog;  // the tabular books have none: their range is always the whole book
};

// Preloads the prompt's answer, then runs a printFm1 command; the cast means it fits only entries
// whose window is the label window.
Change typed(void (printFm1::*command)(), const char* answer) {
    return [command, answer](PrintWindow* w, platform::ScriptedDialogs& dlg) {
        dlg.inputAnswers = {QString::fromUtf8(answer)};
        (static_cast<printFm1*>(w)->*command)();
    };
}
// Triggers the window's menu item by object name; no dialog answer is needed.
Change menu(const char* item) {
    return [item](PrintWindow* w, platform::ScriptedDialogs&) {
        w->menuItem(QString::fromLatin1(item))->trigger();
    };
}
// Calls f(i) `times` times in a row, so 减 can be pressed 20 times as one change; the cast assumes
// the entry's show returns a W.
template <class W>
Change call(void (W::*f)(int), int i, int times = 1) {
    return [f, i, times](PrintWindow* w, platform::ScriptedDialogs&) {
        for (int n = 0; n < times; ++n) (static_cast<W*>(w)->*f)(i);
    };
}
// The no-argument form, for buttons such as 加 and 减 that take no index.
template <class W>
Change call(void (W::*f)()) {
    return [f](PrintWindow* w, platform::ScriptedDialogs&) { (static_cast<W*>(w)->*f)(); };
}

// The table is built once, on the first call, and reused by every later call; the show lambdas are
// static so entries for one window share a single callable.
const std::vector<SizeChange>& sizeChanges() {
    static const auto labels = [] { return platform::forms().show<printFm1>(); };
    static const auto book1 = [] { return platform::forms().show<printFm4>(); };
    static const auto book2 = [] { return platform::forms().show<printFm10>(); };
    static const auto book3 = [] { return platform::forms().show<printFm11>(); };
    static const auto listing = [] { return platform::forms().show<printFm5>(); };
    static const std::vector<SizeChange> changes = {
        {"labels", labels, "记录数/页 5", typed(&printFm1::Command16_Click, "5"), true},
        {"labels", labels, "grid 6 2*3", menu("rule6"), true},
        {"labels", labels, "grid 18 2*9", menu("rule18"), true},
        {"labels", labels, "stock U4677", call(&printFm1::aili_Label_Click, 0), true},
        {"labels", labels, "saved layout at 10 a sheet",
         [](PrintWindow* w, platform::ScriptedDialogs&) {
             auto* l = static_cast<printFm1*>(w);
             ASSERT_TRUE(
                 l->applyLayout(l->layout(), QStringLiteral("A4 210*297"), QStringLiteral("10")));
         },
         true},
        {"book 1", book1, "规格 9", call(&printFm4::rule_Click, 0), true},
        {"book 1", book1, "记录数/页 5",
         [](PrintWindow* w, platform::ScriptedDialogs& dlg) {
             // Command13_Click reads the records per page from its prompt, which takes this
             // preloaded 5.
             dlg.inputAnswers = {QStringLiteral("5")};
             static_cast<printFm4*>(w)->Command13_Click();
         },
         true},
        {"book 2", book2, "减 20 times", call(&TabularBookWindow::Command10_Click, 1, 20), false},
        {"book 3", book3, "加", call(&TabularBookWindow::Command10_Click, 0), false},
        {"listing", listing, "规格 8", call(&printFm5::record_Click, 0), true},
        {"listing", listing, "加", call(&printFm5::Command14_Click), true},
        {"listing", listing, "减", call(&printFm5::Command15_Click), true},
        {"listing", listing, "8 a page, spacing 1", call(&printFm5::set_record8_1), true},
    };
    return changes;
}

class PageSizeRange : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The loop reloads these records for every case, so this first load only matters before
        // the first show.
        labeltest::usePrintRecords(labeltest::records(kRecords));
    }
    PrintWindow* show(const SizeChange& c) {
        PrintWindow* w = c.show();
        w->setPreviewSurface(&preview);
        w->setPrinterSurface(&paper);
        return w;
    }

    RecordingCanvas preview;
    RecordingCanvas paper{297, 420};
};

}  // namespace

TEST_F(PageSizeRange, AWholeRangeStaysWholeAndAUserRangeStaysClamped) {
    const core::AppState& s = core::state();
    for (const SizeChange& c : sizeChanges()) {
        // Each change runs twice: once with the range over every page, once after the user set
        // pages 2 to 3.
        for (const bool userRange : {false, true}) {
            if (userRange && !c.hasRangeDialog) continue;
            const std::string where = std::string(c.window) + ", " + c.name +
                                      (userRange ? ", range 2-3" : ", whole range");
            // Closing every window and reloading the records keeps an earlier case's page size and
            // range from carrying into this one.
            platform::forms().closeAll();
            labeltest::usePrintRecords(labeltest::records(kRecords));
            dlg->clear();
            PrintWindow* w = show(c);
            if (userRange) setRange(w, 2, 3);
            const int before = s.printRecordset->pageSize();
            c.change(w, *dlg);
            const int perPage = s.printRecordset->pageSize();
            ASSERT_NE(perPage, before) << where << ": the page size did not change";
            ASSERT_TRUE(dlg->messages().isEmpty())
                << where << ": " << dlg->messages().join('|').toStdString();

            // Ceiling division: at 6 a page, (91 + 5) / 6 = 16 pages.
            const int pages = (kRecords + perPage - 1) / perPage;
            // A user range keeps 2 to 3 unless the book is shorter: with 1 page both start and end
            // become 1, and with 2 pages the range is 2 to 2.
            const int start = userRange ? std::min(2, pages) : 1;
            const int end = userRange ? std::clamp(3, start, pages) : pages;
            EXPECT_EQ(s.startPage, start) << where;
            EXPECT_EQ(s.endPage, end) << where;
            EXPECT_GE(s.currentPage, start) << where;
            EXPECT_LE(s.currentPage, end) << where;
            EXPECT_EQ(w->startPageBox()->text().toStdString(),
                      QStringLiteral("起始页：%1").arg(start).toStdString())
                << where;
            EXPECT_EQ(w->endPageBox()->text().toStdString(),
                      QStringLiteral("终止页：%1").arg(end).toStdString())
                << where;
            EXPECT_EQ(w->pageBox()->text().toStdString(),
                      QStringLiteral("第 %1 页").arg(s.currentPage).toStdString())
                << where;

            // 打印 prints the range the boxes name: every record for the whole range. The
            // tabular books print from the page shown, which the change made the start page.
            paper.clearRecording();
            w->barButton(print::BarRole::Print)->click();
            EXPECT_TRUE(dlg->messages().isEmpty()) << where;
            EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{end - start + 1}) << where;
            // At 6 a page with range 2 to 3 this expects records 7 to 18; with the whole range of
            // 16 pages it expects 1 to min(96, 91) = 91.
            EXPECT_EQ(recordsIn(paper.texts()),
                      numbers((start - 1) * perPage + 1, std::min(end * perPage, kRecords)))
                << where;
        }
    }
}
