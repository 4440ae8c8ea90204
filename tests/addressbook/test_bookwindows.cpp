/*
 * Tests for the address-book preview windows: format 1 (printFm4) and the tabular formats 2 and 3
 * (printFm10 and printFm11, both used through TabularBookWindow). Each test puts print records and
 * a page range into the shared core::state(), opens a window with platform::forms().show, and then
 * checks the window's controls, its layout state and the range it leaves in the shared state. The
 * range and the book title live in that shared state, so each window's load can overwrite what
 * another window wrote. The fixture's TearDown calls app::registerWindows before the base
 * TearDown, and one test replaces the printFm2 maker through setMaker.
 */
#include "addressbook/printfm10.h"
#include "addressbook/printfm11.h"
#include "addressbook/printfm4.h"
#include "app/displayfm1.h"
#include "app/printfm6.h"
#include "app/printmenu.h"
#include "support/apptest.h"
#include "support/layoutaccess.h"
#include "support/records.h"

#include <QStyle>
#include <QStyleOptionFrame>

using platform::Recordset;
using platform::Table;
using platform::Value;

namespace {

// Fixture for every test in this file; it adds only the teardown step to AppTest.
class BookWindows : public AppTest {
protected:
    // app::registerWindows runs before AppTest::TearDown, so it comes after any setMaker call a
    // test made, such as the printFm2 maker below.
    void TearDown() override {
        app::registerWindows();
        AppTest::TearDown();
    }
};

}  // namespace

// Each case loads printFm4 on closed, empty or 30-record print records, then checks the captions,
// the page size and the range the load writes to the shared state.
TEST_F(BookWindows, Format1LoadOnClosedEmptyAndFullPrintRecords) {
    const struct {
        const char* what;
        platform::RecordsetPtr rs;
        bool panel;
        int pageSize, start, current, end, pageIndex;
        const char* texts[3];
    } cases[] = {
        // Closed: the window holds an empty range of its own, never the numbers it found.
        {"closed", nullptr, true, -1, 0, 0, 0, 5, {"终止页：", "起始页：", "第 0 页"}},
        {"empty",
         numberedRecords(0, {"人名"}, 14),
         false,
         14,
         0,
         0,
         0,
         0,
         {"终止页：0", "起始页：0", "第 0 页"}},
        {"30 records",
         numberedRecords(30, {"人名"}, 14),
         false,
         10,
         1,
         1,
         3,
         0,
         {"终止页：3", "起始页：1", "第 1 页"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The state is reset for each case, so one case's print records or range cannot reach the
        // next.
        core::resetState();
        core::AppState& s = core::state();
        s.printRecordset = c.rs;
        // Start, current, end and page index are seeded with 7, 8, 9 and 5, values no case
        // expects, so a matching result shows the load wrote them; the closed case keeps page
        // index 5.
        s.startPage = 7;
        s.currentPage = 8;
        s.endPage = 9;
        s.pageIndex = 5;
        printFm4* w = platform::forms().show<printFm4>();
        EXPECT_EQ(w->windowTitle(), "打印通讯录（格式1）浏览");
        EXPECT_EQ(!w->Picture3->isHidden(), c.panel);
        EXPECT_EQ(w->Text6->text(), c.texts[0]);
        EXPECT_EQ(w->Text7->text(), c.texts[1]);
        EXPECT_EQ(w->Text8->text(), c.texts[2]);
        if (c.rs) {
            // Page size is checked only when there are records; the -1 in the closed case is never
            // read.
            EXPECT_EQ(c.rs->pageSize(), c.pageSize);
        }
        EXPECT_EQ(s.startPage, c.start);
        EXPECT_EQ(s.currentPage, c.current);
        EXPECT_EQ(s.endPage, c.end);
        EXPECT_EQ(s.pageIndex, c.pageIndex);
        // The Picture3 panel shows only on closed records, and the layout then stays all zero.
        if (c.panel) {
            // No default is written until the records are open.
            EXPECT_EQ(w->Text11->text(), "纸尺寸");
            EXPECT_EQ(w->Text1->text(), "缩放");
            EXPECT_EQ(w->Text12->text(), "规格");
            EXPECT_EQ(w->Combo1->count(), 0);
            EXPECT_DOUBLE_EQ(layoutOf<printFm4>().zoomFactor, 0);
            EXPECT_EQ(layoutOf<printFm4>().paperWidth, 0);
        } else {
            // Thirty records at 10 a page give 3 pages, hence the end page of 3.
            EXPECT_EQ(w->Text12->text(), "10条记录/页");
            EXPECT_EQ(w->Text11->text(), "A4");
            EXPECT_EQ(w->Text1->text(), "35 %");
        }
        // The return button closes the window, so find no longer returns it.
        w->Command6->click();  // 返回
        EXPECT_EQ(platform::forms().find<printFm4>(), nullptr);
    }
}

// Ninety-five records at 10 a page need 10 pages (95 / 10 rounded up), which is the end page
// checked first.
TEST_F(BookWindows, Format1DefaultsAndActivationAt35Percent) {
    core::AppState& s = core::state();
    s.printRecordset = numberedRecords(95);
    printFm4* w = platform::forms().show<printFm4>();
    const layout::LayoutState& L = layoutOf<printFm4>();
    EXPECT_EQ(s.endPage, 10);
    EXPECT_FLOAT_EQ(L.paperWidth, 203.7f);
    EXPECT_FLOAT_EQ(L.paperHeight, 288.09f);
    EXPECT_EQ(L.charStep, 3);
    // The half width is worked out in float, 203.7f / 2, and only then widened, so the expected
    // value is cast the same way.
    EXPECT_DOUBLE_EQ(L.columnPitchBase, static_cast<double>(203.7f / 2));
    EXPECT_DOUBLE_EQ(L.recordLeftBase, 6);
    EXPECT_DOUBLE_EQ(L.lineSpacingBase, 1);
    EXPECT_DOUBLE_EQ(L.recordTopBase, 1);
    EXPECT_DOUBLE_EQ(L.topMarginBase, 1);
    EXPECT_DOUBLE_EQ(L.zoomFactor, 0.35);
    EXPECT_EQ(L.textItemFont[1].FontName, "黑体");
    EXPECT_TRUE(L.textItemFont[1].FontBold);
    EXPECT_EQ(L.textItemFont[2].FontName, "宋体");
    EXPECT_FALSE(L.textItemFont[2].FontBold);
    EXPECT_EQ(L.fontSizeBase[1], 10);
    EXPECT_EQ(L.fontSizeBase[2], 10);
    EXPECT_EQ(w->Combo1->count(), 2);
    EXPECT_EQ(w->Combo1->itemText(0), "标题 黑体 10");
    EXPECT_EQ(w->Combo1->currentText(), "内容 宋体 10");
    // The combo shows its text while no item is selected, so currentIndex stays -1.
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    // The scroll maxima are the paper width 203.7 and height 288.09 rounded to 204 and 288.
    EXPECT_EQ(w->HScroll1->maximum(), 204);
    EXPECT_EQ(w->VScroll1->maximum(), 288);

    // The activation that followed the load drew at 35 %.
    EXPECT_DOUBLE_EQ(w->Picture2->Left(), 65);
    EXPECT_DOUBLE_EQ(w->Picture2->Top(), 5);
    EXPECT_NEAR(w->Picture2->Width(), 203.7 * 0.35, 1e-4);
    EXPECT_NEAR(w->Picture2->Height(), 288.09 * 0.35, 1e-4);
    // Font size 10 at zoom 0.35 gives 3.5; recordLeft likewise becomes 6 * 0.35 = 2.1, while its
    // base stays 6.
    EXPECT_DOUBLE_EQ(L.textItemFont[1].FontSize, 3.5);
    EXPECT_DOUBLE_EQ(L.recordLeft, 6 * 0.35);
    EXPECT_DOUBLE_EQ(L.recordLeftBase, 6);

    // The scroll value replaces the offset of 65 rather than adding to it: a value of -100 puts
    // Left at 100, and a value of 50 puts Top at -50.
    w->HScroll1->setValue(-100);
    EXPECT_DOUBLE_EQ(w->Picture2->Left(), 100);
    w->VScroll1->setValue(50);
    EXPECT_DOUBLE_EQ(w->Picture2->Top(), -50);
}

// Runs the same load cases through both tabular formats. Text5 shows the records per page and
// stays empty on closed records; 30 records at 45 a page make 1 page.
TEST_F(BookWindows, TabularLoadOnClosedEmptyAndFullPrintRecords) {
    const struct {
        const char* what;
        platform::RecordsetPtr rs;
        bool panel;
        int pageSize, start, current, end, pageIndex;
        const char* texts[3];
        const char* recordsPerPage;
    } cases[] = {
        {"closed", nullptr, true, -1, 0, 0, 0, 5, {"终止页：", "起始页：", "第 0 页"}, ""},
        {"empty",
         numberedRecords(0, {"人名"}, 14),
         false,
         14,
         0,
         0,
         0,
         0,
         {"终止页：0", "起始页：0", "第 0 页"},
         "0"},
        {"30 records",
         numberedRecords(30, {"人名"}, 14),
         false,
         45,
         1,
         1,
         1,
         0,
         {"终止页：1", "起始页：1", "第 1 页"},
         "45"},
    };
    for (int format = 2; format <= 3; ++format) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " format " + std::to_string(format));
            core::resetState();
            core::AppState& s = core::state();
            s.printRecordset = c.rs;
            s.startPage = 7;
            s.currentPage = 8;
            s.endPage = 9;
            s.pageIndex = 5;
            // The cast gives both branches of the conditional the common base type.
            TabularBookWindow* w =
                format == 2 ? static_cast<TabularBookWindow*>(platform::forms().show<printFm10>())
                            : platform::forms().show<printFm11>();
            EXPECT_EQ(!w->Picture3->isHidden(), c.panel);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(w->Text1[i]->text(), c.texts[i]);
            EXPECT_EQ(w->Text5->text(), c.recordsPerPage);
            if (c.rs) {
                EXPECT_EQ(c.rs->pageSize(), c.pageSize);
            }
            EXPECT_EQ(s.startPage, c.start);
            EXPECT_EQ(s.currentPage, c.current);
            EXPECT_EQ(s.endPage, c.end);
            EXPECT_EQ(s.pageIndex, c.pageIndex);
            // The layout defaults are written in every case.
            const addressbook::TableLayout& T = w->tableLayout;
            EXPECT_EQ(T.tableCharStep, 3);
            EXPECT_EQ(T.tableLeft, 13);
            EXPECT_EQ(T.tableWidth, 254);
            EXPECT_EQ(T.tableTop, 25);
            EXPECT_EQ(T.bookTitleLeft, 3);
            EXPECT_EQ(T.bookTitleTop, 10);
            EXPECT_EQ(T.selectedBox, 1);
            EXPECT_EQ(T.titleFont.FontName, "黑体");
            EXPECT_EQ(T.titleFont.FontSize, 14);
            EXPECT_TRUE(T.fieldNameFont.FontBold);
            EXPECT_FALSE(T.contentFont.FontBold);
            // The preview picture is 297 by 210, with both scroll bars shown, in every case.
            EXPECT_DOUBLE_EQ(w->Picture2->Width(), 297);
            EXPECT_DOUBLE_EQ(w->Picture2->Height(), 210);
            EXPECT_TRUE(!w->HScroll1->isHidden() && !w->VScroll1->isHidden());
            EXPECT_EQ(w->Combo1->currentText(), "方框宽窄调整");
            // Closing all windows makes the next case load a fresh one.
            platform::forms().closeAll();
        }
    }
}

// Each tabular window writes its own title into the shared bookTitle when it loads, so the second
// load replaces the first one's title.
TEST_F(BookWindows, TabularTwinsDifferAndShareTheTitle) {
    printFm10* f2 = platform::forms().show<printFm10>();
    EXPECT_EQ(f2->windowTitle(), "打印通信录（格式2 邮政）浏览");
    EXPECT_EQ(f2->Combo1->itemText(3), "地址方框宽窄");
    EXPECT_EQ(core::state().bookTitle, "通  信  录（格式2 邮政）");
    printFm11* f3 = platform::forms().show<printFm11>();
    EXPECT_EQ(f3->windowTitle(), "打印通信录（格式3 电信）浏览");
    EXPECT_EQ(f3->Combo1->itemText(4), "手机方框宽窄");
    EXPECT_EQ(core::state().bookTitle, "通  信  录（格式3 电信）");
    // 240 and 600 are converted at 1440 to the inch, 25.4 mm each, giving about 4.23 and 10.58.
    EXPECT_NEAR(f2->Picture2->Left(), 240 * 25.4 / 1440, 1e-9);
    EXPECT_NEAR(f3->Picture2->Left(), 600 * 25.4 / 1440, 1e-9);
}

// Each name is looked up among Toolbar1's children. Every control must lie inside the toolbar and
// overlap no other control, and each caption box must fit its text.
TEST_F(BookWindows, TabularLayoutRowHasNoOverlapsAndCaptionBoxesShowTheirCaptionWhole) {
    // The layout row in its order: the two 表位置 boxes with their buttons, then the title's
    // and the column boxes' controls.
    const char* const row[] = {"Text2",       "Command5(0)", "Command5(1)", "Text3",
                               "Command6(0)", "Command6(1)", "Text4",       "Command7(0)",
                               "Command7(1)", "Command7(2)", "Command7(3)", "Combo1",
                               "Command9",    "Command8"};
    for (const bool format3 : {false, true}) {
        SCOPED_TRACE(format3 ? "printFm11" : "printFm10");
        TabularBookWindow* w =
            format3 ? static_cast<TabularBookWindow*>(platform::forms().show<printFm11>())
                    : platform::forms().show<printFm10>();
        std::vector<QWidget*> controls;
        for (const char* name : row) {
            QWidget* c = child<QWidget>(w->Toolbar1, QString::fromLatin1(name));
            ASSERT_NE(c, nullptr);
            controls.push_back(c);
        }
        for (size_t i = 0; i < controls.size(); ++i) {
            const QRect r = controls[i]->geometry();
            // QRect::right() is x + width - 1, so the last pixel column of the toolbar is width()
            // - 1.
            EXPECT_LE(r.right(), w->Toolbar1->width() - 1) << row[i];
            // Every pair is compared once, with j starting after i.
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(r.intersects(controls[j]->geometry())) << row[i] << " " << row[j];
        }
        // A caption box holds its caption within its frame and the line edit's margins of 2
        // pixels, with a pixel to spare for the cursor.
        for (QLineEdit* box : {w->Text2, w->Text3, w->Text4}) {
            // The frame option is built as the line edit would build it, so the style gives the
            // same contents rectangle the box paints in.
            QStyleOptionFrame opt;
            opt.initFrom(box);
            opt.rect = box->rect();
            opt.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box);
            const QRect contents =
                box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
            const QMargins margins = box->textMargins();
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()) + 1,
                      contents.width() - margins.left() - margins.right() - 4)
                << box->objectName().toStdString() << " " << box->text().toStdString();
        }
        platform::forms().closeAll();
    }
}

// A rebuild gives the new records this window's page size and clamps the range to the new page
// count.
TEST_F(BookWindows, RebuiltPrintRecordsGetTheWindowsPageSizeAndAClampedRange) {
    core::AppState& s = core::state();
    // Format 1: 30 records at 10 a page.
    s.printRecordset = numberedRecords(30);
    printFm4* f1 = platform::forms().show<printFm4>();
    s.startPage = 2;
    s.currentPage = 3;
    s.endPage = 3;
    s.pageIndex = 2;
    // Five records replace the 30 but keep their own page size of 14; the rebuild sets it to 10,
    // which gives 1 page, so start, current and end fall to 1 and the page index to 0.
    s.printRecordset = numberedRecords(5, {"人名"}, 14);
    f1->printRecordsRebuilt();
    EXPECT_EQ(s.printRecordset->pageSize(), 10);
    EXPECT_EQ(s.startPage, 1);
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_EQ(s.endPage, 1);
    EXPECT_EQ(s.pageIndex, 0);
    EXPECT_EQ(f1->Text6->text(), "终止页：1");
    EXPECT_EQ(f1->Text8->text(), "第 1 页");
    // The records per page this window set last are what a rebuild gets.
    f1->ownRecordsPerPage = 2;
    s.printRecordset = numberedRecords(5);
    f1->printRecordsRebuilt();
    EXPECT_EQ(s.printRecordset->pageCount(), 3);

    // Format 2: 100 records at 45 a page, then 5 records.
    s.printRecordset = numberedRecords(100);
    printFm10* f2 = platform::forms().show<printFm10>();
    s.startPage = 2;
    s.currentPage = 3;
    s.endPage = 3;
    s.pageIndex = 2;
    // At 45 a page, 5 records fill 1 page, so the range 2 to 3 becomes 1 to 1.
    s.printRecordset = numberedRecords(5, {"人名"}, 14);
    f2->printRecordsRebuilt();
    EXPECT_EQ(s.printRecordset->pageSize(), 45);
    EXPECT_EQ(s.startPage, 1);
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_EQ(s.endPage, 1);
    EXPECT_EQ(s.pageIndex, 0);
    EXPECT_EQ(f2->Text1[0]->text(), "终止页：1");
    EXPECT_EQ(f2->Text5->text(), "45");

    // Empty records keep their own page size of 14, every range value goes to 0, and Text5 shows
    // 0.
    s.printRecordset = numberedRecords(0, {"人名"}, 14);
    f2->printRecordsRebuilt();
    EXPECT_EQ(s.printRecordset->pageSize(), 14);
    EXPECT_EQ(s.startPage + s.currentPage + s.endPage + s.pageIndex, 0);
    EXPECT_EQ(f2->Text1[2]->text(), "第 0 页");
    EXPECT_EQ(f2->Text5->text(), "0");
}

// With no print records, neither command opens its window and startPage keeps 3. Once records are
// open, even empty ones, printFm6 opens and startPage becomes 0.
TEST_F(BookWindows, Format1PrintRangeAndDataDisplayNeedOpenPrintRecords) {
    core::AppState& s = core::state();
    printFm4* w = platform::forms().show<printFm4>();
    s.startPage = 3;
    w->Command7->click();
    w->Command17->click();
    EXPECT_EQ(platform::forms().find<printFm6>(), nullptr);
    EXPECT_EQ(platform::forms().find<displayFm1>(), nullptr);
    EXPECT_EQ(s.startPage, 3);

    s.printRecordset = numberedRecords(0);
    w->Command7->click();
    EXPECT_NE(platform::forms().find<printFm6>(), nullptr);
    EXPECT_EQ(s.startPage, 0);
    w->Command17->click();
    EXPECT_NE(platform::forms().find<displayFm1>(), nullptr);
}

// The replacement maker counts how often printFm2 is asked for and notes whether printFm11 is
// still open at that moment. It returns nullptr, so no menu window appears. Together these show
// the print menu is asked for before the window closes.
TEST_F(BookWindows, TabularReturnShowsThePrintMenuThenCloses) {
    int shown = 0;
    bool openWhenShown = false;
    platform::forms().setMaker(QStringLiteral("printFm2"), [&]() -> platform::Form* {
        ++shown;
        openWhenShown = platform::forms().find<printFm11>() != nullptr;
        return nullptr;
    });
    printFm11* w = platform::forms().show<printFm11>();
    w->Command1->click();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(openWhenShown);
    EXPECT_EQ(platform::forms().find<printFm11>(), nullptr);
}
