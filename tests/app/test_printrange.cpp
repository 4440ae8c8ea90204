/*
 * Drives the print range dialog printFm6 through the shared core::state. Each test seeds the print
 * records at 14 a page and the start, current and end pages, shows the dialog, and presses
 * Command1 to accept or Command2 to cancel. The dialog opens with Check1 ticked, Text1 disabled
 * and showing 1, and Text2 showing the page count. An accepted range closes the dialog and sets
 * the three pages; a refused or cancelled one leaves them as seeded. pageIndex and savedEndPage
 * are seeded too, and every case expects them unchanged.
 */
#include "app/printfm6.h"
#include "core/stateevents.h"
#include "support/apptest.h"
#include "support/records.h"

using platform::Recordset;
using platform::Table;
using platform::Value;

namespace {

class PrintRange : public AppTest {};

}  // namespace

TEST_F(PrintRange, CasesAtFourteenAPage) {
    // 30 records at 14 a page: 3 pages. Start, current and end before: 2, 3, 2.
    const struct {
        // Untick clears Check1 and types start and end; when false, 全库打印 stays ticked and the
        // dialog takes every page.
        bool untick;
        const char* start;
        const char* end;
        bool accepted;
        // Accepted rows set the current page to the start page; rows shown here clamp an end of 9
        // to 3 and a start of 5 to 3, while fractional input such as 2.5 to 4.5 is accepted.
        int startPage, currentPage, endPage;
    } cases[] = {
        {false, "", "", true, 1, 1, 3},  // 全库打印 ticked
        {true, "2", "9", true, 2, 2, 3},     {true, "5", "9", true, 3, 3, 3},
        {true, "3", "2", false, 0, 0, 0},    {true, "abc", "2", false, 0, 0, 0},
        {true, "1", "", false, 0, 0, 0},     {true, "0", "2", false, 0, 0, 0},
        {true, "-1", "2", false, 0, 0, 0},   {true, "2.5", "4.5", true, 2, 2, 3},
        {true, "3.5", "3.5", true, 3, 3, 3}, {true, " 2 ", "2", true, 2, 2, 2},
        {true, "0.4", "1", false, 0, 0, 0},  // would give page 0 while records exist
    };
    for (const auto& c : cases) {
        core::AppState& s = core::state();
        // Rebuilt in every pass, because an accepted case changes the pages the next case starts
        // from.
        s.printRecordset = numberedRecords(30, {"名"}, 14);
        s.startPage = 2;
        s.currentPage = 3;
        s.endPage = 2;
        s.pageIndex = 5;
        s.savedEndPage = 7;
        printFm6* w = platform::forms().show<printFm6>();
        EXPECT_TRUE(w->Check1->isChecked());
        EXPECT_EQ(w->Text1->text(), "1");
        // The page count, not the seeded end page 2: (30 + 13) / 14 = 3.
        EXPECT_EQ(w->Text2->text(), "3");
        EXPECT_FALSE(w->Text1->isEnabled());
        if (c.untick) {
            w->Check1->setChecked(false);
            EXPECT_TRUE(w->Text1->isEnabled());
            w->Text1->setText(QString::fromUtf8(c.start));
            w->Text2->setText(QString::fromUtf8(c.end));
        }
        w->Command1->click();
        const std::string where = std::string(c.start) + ".." + c.end;
        if (c.accepted) {
            EXPECT_EQ(platform::forms().find<printFm6>(), nullptr) << where;
            EXPECT_EQ(s.startPage, c.startPage) << where;
            EXPECT_EQ(s.currentPage, c.currentPage) << where;
            EXPECT_EQ(s.endPage, c.endPage) << where;
        } else {
            EXPECT_EQ(platform::forms().find<printFm6>(), w) << where;
            EXPECT_EQ(s.startPage, 2) << where;
            EXPECT_EQ(s.currentPage, 3) << where;
            EXPECT_EQ(s.endPage, 2) << where;
            w->Command2->click();
        }
        EXPECT_EQ(s.pageIndex, 5);
        EXPECT_EQ(s.savedEndPage, 7);
        platform::forms().closeAll();
    }
}

TEST_F(PrintRange, CancelChangesNothing) {
    core::AppState& s = core::state();
    s.printRecordset = numberedRecords(30, {"名"}, 14);
    s.startPage = 2;
    s.currentPage = 2;
    s.endPage = 2;
    printFm6* w = platform::forms().show<printFm6>();
    w->Command2->click();
    EXPECT_EQ(platform::forms().find<printFm6>(), nullptr);
    EXPECT_EQ(s.startPage, 2);
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_EQ(s.endPage, 2);
}

TEST_F(PrintRange, NoRecords) {
    core::AppState& s = core::state();
    s.printRecordset = numberedRecords(0, {"名"}, 14);
    printFm6* w = platform::forms().show<printFm6>();
    // With no records the page count is 0, which is why the ticked accept just below is refused.
    EXPECT_EQ(w->Text2->text(), "0");
    w->Command1->click();  // 0 is not greater than 0
    EXPECT_NE(platform::forms().find<printFm6>(), nullptr);
    w->Check1->setChecked(false);
    w->Text1->setText("1");
    w->Text2->setText("1");
    w->Command1->click();
    EXPECT_EQ(platform::forms().find<printFm6>(), nullptr);
    // The accepted 1 to 1 range still leaves every page at 0 when there are no records.
    EXPECT_EQ(s.startPage, 0);
    EXPECT_EQ(s.currentPage, 0);
    EXPECT_EQ(s.endPage, 0);
}
