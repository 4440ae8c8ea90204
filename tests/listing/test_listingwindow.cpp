// The listing window: its load, the adjusters, records per page, paper, zoom, font dialog, the
// two views, the page and grid buttons, printing in both modes with its failures, the
// procedures no control calls, and what it does while the print records are not open.
#include "core/stateevents.h"
#include "device/recordingcanvas.h"
#include "listing/listingpages.h"
#include "listing/printfm5.h"
#include "print/windows.h"
#include "support/apptest.h"
#include "support/failingprinter.h"
#include "support/fonts.h"
#include "support/qtprint.h"
#include "support/records.h"

#include <QCheckBox>
#include <QGuiApplication>

#include <stdexcept>

using platform::RecordingCanvas;

namespace {

class ListingWindow : public AppTest {
protected:
    printFm5* open(platform::RecordsetPtr rs) {
        core::setPrintRecordset(std::move(rs));
        printFm5* w = platform::forms().show<printFm5>();
        w->setPreviewSurface(&preview);
        w->setPrinterSurface(&paper);
        // The page as the window shows it when it becomes active, now on the test surface.
        w->Form_Activate();
        return w;
    }
    // The texts drawn on the preview since it was cleared last.
    std::vector<RecordingCanvas::Item> shownPage() const {
        std::vector<RecordingCanvas::Item> out;
        for (const auto& it : preview.items) {
            if (it.kind == RecordingCanvas::Kind::Cls) out.clear();
            if (it.kind == RecordingCanvas::Kind::Text) out.push_back(it);
        }
        return out;
    }
    // The first left line of the page shown.
    QString firstLine() const {
        for (const auto& t : shownPage())
            if (!t.text.startsWith(QLatin1Char('-')) && !t.text.startsWith(QLatin1Char(' ')))
                return t.text;
        return QString();
    }
    QStringList printedLines() const {
        QStringList out;
        for (const auto& t : paper.texts())
            if (t.text.contains(QStringLiteral("： "))) out << t.text;
        return out;
    }
    void viewPages(printFm5* w) {
        if (w->Command16->text() == QStringLiteral("打印预览")) w->Command16->click();
    }

    RecordingCanvas preview;
    RecordingCanvas paper;
    core::AppState& s = core::state();
};

const QStringList kColumns = {QStringLiteral("人名"), QStringLiteral("地址")};

}  // namespace

TEST_F(ListingWindow, LoadsInTheDataView) {
    printFm5* w = open(numberedRecords(25, kColumns));
    EXPECT_EQ(w->windowTitle(), "打印全记录浏览");
    EXPECT_TRUE(w->Frame2->isVisibleTo(w));
    EXPECT_EQ(w->Command16->text(), "打印预览");
    for (QPushButton* b : w->Command9) EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(w->Text9->text(), "1/25");
    EXPECT_EQ(s.printRecordset->pageSize(), 10);
    EXPECT_EQ(w->Text6->text(), "终止页：3");
    EXPECT_EQ(w->Text7->text(), "起始页：1");
    EXPECT_EQ(w->Text8->text(), "第 1 页");
    EXPECT_EQ(w->Text10->text(), "A4 210*297");
    EXPECT_EQ(w->Text11->text(), "100 %");
    EXPECT_EQ(w->Text12->text(), "10条记录");
    EXPECT_EQ(w->Text1->text(), "0");
    EXPECT_EQ(w->Text3->text(), "0");
    EXPECT_EQ(w->Text4->text(), "0");
    EXPECT_EQ(w->Text2->text(), "6");  // two widths of "宽" in 宋体 10
    EXPECT_EQ(w->Combo1->currentText(), "宋体 10");
    EXPECT_EQ(w->Combo1->count(), 1);
    const listing::ListingLayout& l = w->listingLayout;
    EXPECT_EQ(l.listingMode, "A");
    EXPECT_EQ(l.listingCharWidth, 3);
    EXPECT_DOUBLE_EQ(l.listingLeftMarginBase, 6);
    EXPECT_NEAR(l.listingColumnOffsetBase, 101.85, 1e-5);
    EXPECT_FLOAT_EQ(static_cast<float>(w->Picture2->Width()), 203.7f);
    EXPECT_FLOAT_EQ(static_cast<float>(w->Picture2->Height()), 288.09f);
    EXPECT_EQ(w->VScroll1->maximum(), 288);
    EXPECT_EQ(w->HScroll1->maximum(), 204);
    EXPECT_EQ(w->HScroll1->minimum(), -1);
    EXPECT_EQ(w->listingLayout.zoomFactor, 1);
    EXPECT_EQ(s.pageIndex, 0);
    // The grid shows every column and takes no edits.
    EXPECT_EQ(w->DataGrid1->model()->columnCount(), 2);
    EXPECT_EQ(w->DataGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(w->DataGrid1->model()->flags(w->DataGrid1->model()->index(0, 0)) &
                 Qt::ItemIsEditable);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dlg->messages().isEmpty());
}

TEST_F(ListingWindow, AdjustersWorkAtFullSize) {
    const struct {
        int adjuster, presses;
        const char* box;
        const char* text;
    } cases[] = {
        {0, 3, "Text1", "0.3"},   // 行距递增
        {1, 1, "Text1", "-0.1"},  // 减
        {2, 1, "Text2", "9"},     // 左边距大, by the width of "宽"
        {3, 3, "Text2", "-3"},    // 小
        {4, 1, "Text3", "0.5"},   // 顶边距大
        {5, 1, "Text3", "-0.5"},  // 小
        {6, 2, "Text4", "1"},     // 记录空间大
        {7, 1, "Text4", "-0.5"},  // 小
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adjuster);
        printFm5* w = open(numberedRecords(25, kColumns));
        w->zoom_Click(2);  // 50 %
        for (int i = 0; i < c.presses; ++i) w->adjusters[c.adjuster]->click();
        EXPECT_EQ(child<QLineEdit>(w, QString::fromLatin1(c.box))->text(), c.text);
        EXPECT_EQ(w->listingLayout.zoomFactor, 1);
        EXPECT_EQ(w->Text11->text(), "100 %");
        EXPECT_EQ(shownPage().front().font.FontSize, 10);
        platform::forms().closeAll();
    }
    // The page follows: top margin -0.5 moves the first separator up, line spacing 0.3 moves
    // the first line down by it.
    printFm5* w = open(numberedRecords(25, kColumns));
    const double before = shownPage()[1].y;
    w->adjusters[5]->click();
    EXPECT_DOUBLE_EQ(shownPage()[0].y, -0.5);
    for (int i = 0; i < 3; ++i) w->adjusters[0]->click();
    EXPECT_NEAR(shownPage()[1].y, before - 0.5 + 0.3, 1e-9);
    EXPECT_DOUBLE_EQ(w->listingLayout.listingLineSpacingBase, w->listingLayout.listingLineSpacing);
}

TEST_F(ListingWindow, ZoomDrawsAtItsScaleUntilACommandReturnsTo100) {
    printFm5* w = open(numberedRecords(25, kColumns));
    viewPages(w);
    w->zoom_Click(2);
    EXPECT_EQ(w->Text11->text(), "50 %");
    EXPECT_EQ(shownPage().front().font.FontSize, 5);
    EXPECT_FLOAT_EQ(static_cast<float>(w->Picture2->Width()), 101.85f);
    // The page buttons draw at the zoom in force.
    w->Command9[2]->click();
    EXPECT_EQ(shownPage().front().font.FontSize, 5);
    EXPECT_EQ(firstLine(), "人名： 人名11");
    w->zoom_Click(4);
    EXPECT_EQ(w->Text11->text(), "整页（35 %）");
    EXPECT_DOUBLE_EQ(w->listingLayout.zoomFactor, 0.35);
    // Every other command works at 100 % and says so.
    w->adjusters[6]->click();
    EXPECT_EQ(w->listingLayout.zoomFactor, 1);
    EXPECT_EQ(w->Text11->text(), "100 %");
    EXPECT_EQ(shownPage().front().font.FontSize, 10);
    EXPECT_EQ(firstLine(), "人名： 人名11");
    // The window's zoom, however it was set: the page and the box follow it.
    w->listingLayout.zoomFactor = 0.95;
    w->Form_Activate();
    EXPECT_EQ(w->Text11->text(), "95 %");
    EXPECT_FLOAT_EQ(static_cast<float>(shownPage().front().font.FontSize), 9.5f);
    w->listingLayout.zoomFactor = 0.75;
    w->Command9[0]->click();
    EXPECT_EQ(w->Text11->text(), "75 %");
}

TEST_F(ListingWindow, RecordsPerPage) {
    printFm5* w = open(numberedRecords(25, kColumns));
    w->adjusters[4]->click();  // top margin 0.5
    w->Command14->click();     // 记录数/页加
    EXPECT_EQ(s.printRecordset->pageSize(), 12);
    EXPECT_EQ(w->Text12->text(), "12条(双栏)");
    EXPECT_EQ(w->Text3->text(), "0");
    EXPECT_EQ(w->listingLayout.listingTopMarginBase, 0);
    EXPECT_EQ(s.endPage, 3);
    w->menuItem(QStringLiteral("record8"))->trigger();
    EXPECT_EQ(s.printRecordset->pageSize(), 8);
    EXPECT_EQ(w->Text12->text(), "8条(双栏)");
    // The end page follows the page count, so 打印 still reaches record 25.
    EXPECT_EQ(s.endPage, 4);
    EXPECT_EQ(w->Text6->text(), "终止页：4");
    for (int i = 0; i < 3; ++i) w->Command15->click();  // 减
    EXPECT_EQ(s.printRecordset->pageSize(), 2);
    EXPECT_EQ(w->Text12->text(), "2条(双栏)");
    // Below one record a page is refused: nothing changes, not even the zoom.
    w->zoom_Click(2);
    w->Command15->click();
    EXPECT_EQ(s.printRecordset->pageSize(), 2);
    EXPECT_EQ(w->Text12->text(), "2条(双栏)");
    EXPECT_EQ(w->listingLayout.zoomFactor, 0.5);
    EXPECT_EQ(w->Text11->text(), "50 %");
    // Odd page sizes set by the commands: 加 from 1.
    s.printRecordset->setPageSize(1);
    w->Command14->click();
    EXPECT_EQ(w->Text12->text(), "3条(双栏)");
    w->menuItem(QStringLiteral("record12"))->trigger();
    EXPECT_EQ(w->Text12->text(), "12条(双栏)");
    EXPECT_EQ(w->listingLayout.listingMode, "A");
}

TEST_F(ListingWindow, PaperSizes) {
    const struct {
        const char* item;
        float width, height;
        const char* caption;
    } papers[] = {{"pageA3", 288.09f, 407.4f, "A3 297*420"},
                  {"pageA5", 143.56f, 203.7f, "A5 148*210"},
                  {"pageB4", 242.5f, 288.09f, "B4 250*297"},
                  {"pageB5", 176.54f, 249.29f, "B5 182*257"},
                  {"pageA4", 203.7f, 288.09f, "A4 210*297"}};
    printFm5* w = open(numberedRecords(25, kColumns));
    for (const auto& p : papers) {
        SCOPED_TRACE(p.item);
        w->zoom_Click(1);
        w->menuItem(QString::fromLatin1(p.item))->trigger();
        EXPECT_EQ(w->Text10->text(), p.caption);
        EXPECT_FLOAT_EQ(static_cast<float>(w->Picture2->Width()), p.width);
        EXPECT_FLOAT_EQ(static_cast<float>(w->Picture2->Height()), p.height);
        EXPECT_FLOAT_EQ(static_cast<float>(w->listingLayout.listingColumnOffsetBase), p.width / 2);
        EXPECT_EQ(w->listingLayout.zoomFactor, 1);
        // The separator has a hyphen for every whole millimetre of the page.
        EXPECT_EQ(shownPage().front().text.size(), static_cast<int>(p.width) + 1);
        // The scroll ranges stay those of the load.
        EXPECT_EQ(w->VScroll1->maximum(), 288);
        EXPECT_EQ(w->HScroll1->maximum(), 204);
    }
}

TEST_F(ListingWindow, FontDialog) {
    printFm5* w = open(numberedRecords(25, kColumns));
    w->zoom_Click(2);
    // Cancelled: nothing changes.
    w->open_word_Click();
    EXPECT_EQ(dlg->lastFontInitial.FontName, "宋体");
    EXPECT_EQ(dlg->lastFontInitial.FontSize, 10);
    EXPECT_EQ(w->listingLayout.zoomFactor, 0.5);
    EXPECT_EQ(w->Text11->text(), "50 %");
    EXPECT_EQ(w->Combo1->count(), 1);

    dlg->fontAnswers = {platform::FontChoice{makeFont("黑体", 12, true, false, false, true, 255)}};
    w->open_word_Click();
    EXPECT_EQ(w->listingLayout.zoomFactor, 1);
    EXPECT_EQ(w->Text11->text(), "100 %");
    EXPECT_EQ(w->listingLayout.listingFontSizeBase, 12);
    EXPECT_EQ(w->Combo1->count(), 2);
    EXPECT_EQ(w->Combo1->itemText(1), "黑体12");
    EXPECT_EQ(w->Combo1->currentText(), "黑体12");
    EXPECT_EQ(shownPage().front().font, makeFont("黑体", 12, true, false, false, true, 255));
    // The next dialog opens on the whole font; at 50 % the font scales, at printing it is whole.
    w->open_word_Click();
    EXPECT_EQ(dlg->lastFontInitial, makeFont("黑体", 12, true, false, false, true, 255));
    w->zoom_Click(2);
    EXPECT_EQ(shownPage().front().font.FontSize, 6);
    w->Command11->click();
    EXPECT_EQ(paper.texts().front().font, makeFont("黑体", 12, true, false, false, true, 255));
}

TEST_F(ListingWindow, ViewsAndPageButtons) {
    printFm5* w = open(numberedRecords(50, kColumns));
    w->Command16->click();
    EXPECT_EQ(w->Command16->text(), "数据显示");
    EXPECT_FALSE(w->Frame2->isVisibleTo(w));
    for (QPushButton* b : w->Command9) EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(firstLine(), "人名： 人名1");

    // Range 2 to 3 of 5 pages, on page 3.
    s.startPage = 2;
    s.endPage = 3;
    w->Command9[3]->click();  // ">>"
    EXPECT_EQ(w->Text8->text(), "第 3 页");
    EXPECT_EQ(w->Text6->text(), "终止页：3");
    EXPECT_EQ(w->Text7->text(), "起始页：2");
    EXPECT_EQ(firstLine(), "人名： 人名21");
    w->Command9[2]->click();  // ">" stays on the end page
    EXPECT_EQ(w->Text8->text(), "第 3 页");
    EXPECT_EQ(s.endPage, 3);
    w->Command9[0]->click();  // "<<"
    EXPECT_EQ(w->Text8->text(), "第 2 页");
    w->Command9[1]->click();  // "<" stays on the start page
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_EQ(s.pageIndex, 1);
    EXPECT_EQ(firstLine(), "人名： 人名11");

    w->Command16->click();
    EXPECT_EQ(w->Command16->text(), "打印预览");
    EXPECT_TRUE(w->Frame2->isVisibleTo(w));
    for (QPushButton* b : w->Command9) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(shownPage().empty());
}

TEST_F(ListingWindow, GridButtonsNameThePageOfTheRecord) {
    printFm5* w = open(numberedRecords(25, kColumns));
    s.startPage = 2;
    s.endPage = 2;
    w->Command19[0]->click();  // "<<": the first record of the range
    EXPECT_EQ(w->Text9->text(), "11/25");
    EXPECT_EQ(w->Text8->text(), "第 2 页");
    w->Command19[1]->click();  // "<": record 10 is before the range: back to 11
    EXPECT_EQ(s.printRecordset->absolutePosition(), 11);
    w->Command19[3]->click();  // ">>": the last record of the range
    EXPECT_EQ(w->Text9->text(), "20/25");
    w->Command19[2]->click();  // ">": record 21, whose page lies past the range
    EXPECT_EQ(w->Text9->text(), "21/25");
    EXPECT_EQ(w->Text8->text(), "第 2 页");
    EXPECT_EQ(s.currentPage, 2);
    // Grid moves by the user write the position box only, never the end page box.
    const QString endBox = w->Text6->text();
    w->DataGrid1->setCurrentIndex(w->DataGrid1->model()->index(4, 1));
    EXPECT_EQ(w->Text9->text(), "5/25");
    EXPECT_EQ(w->Text6->text(), endBox);
    // The ends: "<" on record 1 and ">" on the last record stay.
    s.startPage = 1;
    s.endPage = 3;
    w->Command19[0]->click();
    w->Command19[1]->click();
    EXPECT_EQ(w->Text9->text(), "1/25");
    EXPECT_EQ(w->Text8->text(), "第 1 页");
    s.printRecordset->moveLast();
    w->Command19[2]->click();
    EXPECT_EQ(w->Text9->text(), "25/25");
    EXPECT_EQ(w->Text8->text(), "第 3 页");
    // The page view then shows that page.
    w->Command16->click();
    EXPECT_EQ(firstLine(), "人名： 人名21");
    // New print records: the grid and the position box follow them.
    core::setPrintRecordset(numberedRecords(7, kColumns));
    EXPECT_EQ(w->DataGrid1->recordset(), s.printRecordset);
    EXPECT_EQ(w->Text9->text(), "1/7");
}

TEST_F(ListingWindow, PrintAndTestPrint) {
    printFm5* w = open(numberedRecords(25, kColumns));
    viewPages(w);
    s.startPage = 2;
    s.endPage = 3;
    w->Command9[3]->click();
    w->zoom_Click(2);
    w->Command11->click();  // 打印: pages 2 and 3 at 100 %
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{2});
    EXPECT_EQ(printedLines().first(), "人名： 人名11");
    EXPECT_EQ(paper.texts().front().font.FontSize, 10);
    // The zoom stays at 100 % and says so; the page shown is the current page, the start page.
    EXPECT_EQ(w->listingLayout.zoomFactor, 1);
    EXPECT_EQ(w->Text11->text(), "100 %");
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_EQ(w->Text8->text(), "第 2 页");
    EXPECT_EQ(firstLine(), "人名： 人名11");
    EXPECT_EQ(shownPage().front().font.FontSize, 10);

    // 打印测试 on page 3 of the range 1 to 3 prints page 3 alone.
    s.startPage = 1;
    w->Command9[3]->click();
    paper.clearRecording();
    w->Command10->click();
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{1});
    EXPECT_EQ(printedLines().first(), "人名： 人名21");
    EXPECT_EQ(s.endPage, 3);
    EXPECT_EQ(s.currentPage, 3);
    EXPECT_EQ(w->Text8->text(), "第 3 页");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dlg->messages().isEmpty());

    // A range that starts past the last page prints nothing and opens no job.
    paper.clearRecording();
    s.startPage = 4;
    s.endPage = 5;
    w->Command11->click();
    EXPECT_TRUE(paper.items.empty());
}

TEST_F(ListingWindow, SingleColumnModePrintsTheRangeAndTestPrintsTheCurrentPage) {
    printFm5* w = open(numberedRecords(9, kColumns));
    viewPages(w);
    w->set_record2_D();
    EXPECT_EQ(w->listingLayout.listingMode, "D");
    EXPECT_EQ(w->Text12->text(), "2条(单栏)");
    EXPECT_EQ(w->Text1->text(), "0.1");
    EXPECT_EQ(w->Text4->text(), "0");
    EXPECT_EQ(w->Text3->text(), "1");
    EXPECT_EQ(s.endPage, 5);
    EXPECT_EQ(shownPage().front().text, QStringLiteral("    ") + QString(94, QLatin1Char('-')));
    EXPECT_EQ(shownPage().back().text, " 第 1页");

    w->Command9[2]->click();
    w->Command9[2]->click();  // page 3: records 5 and 6
    w->Command10->click();
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{1});
    EXPECT_EQ(printedLines(),
              (QStringList{"人名： 人名5", "地址： 地址5", "人名： 人名6", "地址： 地址6"}));
    EXPECT_EQ(s.currentPage, 3);
    EXPECT_EQ(s.endPage, 5);
    EXPECT_EQ(w->Text8->text(), "第 3 页");

    paper.clearRecording();
    w->Command11->click();
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{5});
    EXPECT_EQ(printedLines().size(), 18);
    EXPECT_EQ(s.currentPage, 1);
    // No page label on paper; the last page ends with two separators.
    for (const auto& t : paper.texts()) EXPECT_FALSE(t.text.contains(QStringLiteral("第")));
    std::vector<RecordingCanvas::Item> last;
    for (const auto& t : paper.texts())
        if (t.page == 5) last.push_back(t);
    ASSERT_GE(last.size(), 2u);
    EXPECT_EQ(last[last.size() - 1].text, QString(204, QLatin1Char('-')));
    EXPECT_EQ(last[last.size() - 2].text, QString(204, QLatin1Char('-')));
    // The records-per-page commands bring back the two-column mode.
    w->menuItem(QStringLiteral("record10"))->trigger();
    EXPECT_EQ(w->listingLayout.listingMode, "A");
}

TEST_F(ListingWindow, AFailureWhilePrintingEndsTheJobAndIsReported) {
    for (const bool singleColumn : {false, true}) {
        SCOPED_TRACE(singleColumn);
        printFm5* w = open(numberedRecords(25, kColumns));
        if (singleColumn) w->set_record2_D();
        FailingPrinter failing(5);
        w->setPrinterSurface(&failing);
        dlg->clear();
        w->Command11->click();
        EXPECT_EQ(dlg->messages(), QStringList{"打印机出错"});
        ASSERT_FALSE(dlg->shown.empty());
        EXPECT_EQ(dlg->shown.back().title, "提示信息");
        EXPECT_FALSE(failing.jobOpen());
        EXPECT_EQ(failing.pagesPerJob(), std::vector<int>{1});
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(w->Text11->text(), "100 %");
        platform::forms().closeAll();
    }
}

TEST_F(ListingWindow, ProceduresNoControlCalls) {
    platform::Form* menu = print::showWindow(print::WindowName::PrintMenu);
    ASSERT_NE(menu, nullptr);
    menu->hide();
    printFm5* w = open(numberedRecords(25, kColumns));
    w->set_record8_1();
    EXPECT_EQ(s.printRecordset->pageSize(), 8);
    EXPECT_EQ(w->Text12->text(), "8条(双栏)");
    EXPECT_EQ(w->Text1->text(), "1");
    EXPECT_EQ(w->Text3->text(), "1");
    EXPECT_EQ(w->Text4->text(), "1");
    EXPECT_DOUBLE_EQ(w->listingLayout.listingTopMarginBase, 1);
    w->set_record10();
    EXPECT_EQ(w->Text12->text(), "10条(双栏)");
    EXPECT_EQ(w->Text1->text(), "0");

    // print_testD: page pageIndex on paper of the page's size, as one document.
    w->set_record2_D();
    s.pageIndex = 2;
    w->print_testD();
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{1});
    EXPECT_EQ(printedLines().first(), "人名： 人名5");
    EXPECT_EQ(paper.ScaleWidth(), 204);
    EXPECT_EQ(paper.ScaleHeight(), 288);

    w->back_printFm2();
    EXPECT_EQ(platform::forms().find<printFm5>(), nullptr);
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(ListingWindow, ThePrintRangeDialogsPageIsShown) {
    printFm5* w = open(numberedRecords(50, kColumns));
    viewPages(w);
    w->Command6->click();
    platform::Form* range = print::openWindow(print::WindowName::PrintRange);
    ASSERT_NE(range, nullptr);
    auto* all = child<QCheckBox>(range, QStringLiteral("Check1"));
    all->setChecked(false);
    child<QLineEdit>(range, QStringLiteral("Text1"))->setText(QStringLiteral("2"));
    child<QLineEdit>(range, QStringLiteral("Text2"))->setText(QStringLiteral("4"));
    child<QPushButton>(range, QStringLiteral("Command1"))->click();
    QCoreApplication::processEvents();
    // Back in the listing window: the range and the page shown agree with the dialog.
    EXPECT_EQ(w->Text7->text(), "起始页：2");
    EXPECT_EQ(w->Text6->text(), "终止页：4");
    EXPECT_EQ(w->Text8->text(), "第 2 页");
    EXPECT_EQ(firstLine(), "人名： 人名11");
    w->Command10->click();
    EXPECT_EQ(printedLines().first(), "人名： 人名11");
}

TEST_F(ListingWindow, NothingHappensWhileThePrintRecordsAreNotOpen) {
    core::setPrintRecordset(std::make_shared<platform::Recordset>());
    printFm5* w = platform::forms().show<printFm5>();
    // The load shows the records not ready, as every print window does, and says nothing.
    EXPECT_TRUE(dlg->messages().isEmpty());
    EXPECT_FALSE(w->Picture3->isHidden());
    EXPECT_EQ(w->Text6->text(), "终止页：");
    EXPECT_EQ(w->Text7->text(), "起始页：");
    EXPECT_EQ(w->Text8->text(), "第 0 页");
    w->setPreviewSurface(&preview);
    w->setPrinterSurface(&paper);
    dlg->clear();
    w->listingLayout.zoomFactor = 0.5;
    const QString zoomText = w->Text11->text();
    for (QPushButton* b : w->adjusters) b->click();
    for (QPushButton* b : w->Command9) b->click();
    for (QPushButton* b : w->Command19) b->click();
    for (QPushButton* b :
         {w->Command14, w->Command15, w->Command16, w->Command10, w->Command11, w->Command6})
        b->click();
    for (const char* item : {"open_word", "pageA3", "f50", "record8"})
        w->menuItem(QString::fromLatin1(item))->trigger();
    w->set_record2_D();
    w->set_record8_1();
    w->print_testD();
    // Only 打印测试 and 打印 speak: they say why nothing prints.
    EXPECT_EQ(dlg->messages(), QStringList(2, "数据库没有准备好，不能进行此操作！"));
    EXPECT_TRUE(preview.items.empty());
    EXPECT_TRUE(paper.items.empty());
    EXPECT_EQ(w->listingLayout.zoomFactor, 0.5);
    EXPECT_EQ(w->Text11->text(), zoomText);
    EXPECT_EQ(w->Command16->text(), "打印预览");
    EXPECT_EQ(print::openWindow(print::WindowName::PrintRange), nullptr);
}

TEST_F(ListingWindow, EmptyRecords) {
    printFm5* w = open(numberedRecords(0, kColumns));
    EXPECT_EQ(w->Text9->text(), "0/0");
    EXPECT_EQ(w->Text6->text(), "终止页：0");
    EXPECT_EQ(w->Text7->text(), "起始页：0");
    EXPECT_EQ(w->Text8->text(), "第 0 页");
    w->Command16->click();
    for (QPushButton* b : w->Command9) b->click();
    for (QPushButton* b : w->Command19) b->click();
    w->Command11->click();
    EXPECT_EQ(w->Text8->text(), "第 0 页");
    EXPECT_TRUE(shownPage().empty());
    EXPECT_TRUE(paper.items.empty());
    EXPECT_EQ(dlg->messages(), QStringList{"没有可打印的记录！"});  // from 打印
}

TEST_F(ListingWindow, ARecordsPerPageWhoseRowsRunPastThePaperIsRefused) {
    // Eleven columns, as an address table has them: 宋体 10 rows of 12 lines, so that six rows
    // (12 a page) fit A4 and seven do not.
    QStringList columns;
    for (int c = 1; c <= 11; ++c) columns << QStringLiteral("列%1").arg(c);
    printFm5* w = open(numberedRecords(91, columns));
    viewPages(w);
    const double pageHeight = w->listingLayout.listingPaperHeight;
    int largest = 0;
    for (int asked = 12; asked <= 26; asked += 2) {
        SCOPED_TRACE(asked);
        const int before = s.printRecordset->pageSize();
        dlg->clear();
        w->Command14->click();  // 加
        const int size = s.printRecordset->pageSize();
        if (dlg->shown.empty()) {
            EXPECT_EQ(size, asked);
            EXPECT_EQ(w->Text12->text(), QStringLiteral("%1条(双栏)").arg(asked));
            largest = size;
        } else {
            // Refused, saying why: the size in force stays, in the box too.
            ASSERT_EQ(dlg->shown.size(), 1u);
            EXPECT_EQ(dlg->shown[0].title, "提示信息");
            EXPECT_EQ(dlg->shown[0].text,
                      QStringLiteral("每页 %1 条记录超出纸张，当前纸张、字体和间距下每页最多 %2 "
                                     "条记录！")
                          .arg(before + 2)
                          .arg(before));
            EXPECT_EQ(size, before);
            EXPECT_EQ(w->Text12->text(), QStringLiteral("%1条(双栏)").arg(before));
        }
        // Printed at the size in force: every line of every record, each within its page.
        paper.clearRecording();
        w->Command11->click();
        int lines = 0;
        for (const auto& t : paper.texts()) {
            if (!t.text.contains(QStringLiteral("： "))) continue;
            ++lines;
            EXPECT_LE(t.y + t.height, pageHeight) << t.text.toStdString() << " page " << t.page;
        }
        EXPECT_EQ(lines, 91 * 11);
    }
    EXPECT_EQ(largest, 12);
    // The menu's sizes go through the same check; 减 is never refused on its way down.
    dlg->clear();
    w->menuItem(QStringLiteral("record10"))->trigger();
    EXPECT_EQ(s.printRecordset->pageSize(), 10);
    w->Command15->click();
    EXPECT_EQ(s.printRecordset->pageSize(), 8);
    EXPECT_TRUE(dlg->shown.empty());

    // Fewer columns fit more rows: 加 stops at the largest size that fits, even when that is not
    // two more.
    core::setPrintRecordset(numberedRecords(91, columns.mid(0, 5)));
    w->Form_Activate();
    const int fitting = listing::maxRecordsPerPage(w->listingLayout, 5, false);
    ASSERT_GT(fitting, 12);
    s.printRecordset->setPageSize(fitting - 1);
    dlg->clear();
    w->Command14->click();
    EXPECT_EQ(s.printRecordset->pageSize(), fitting);
    EXPECT_TRUE(dlg->shown.empty());
    w->Command14->click();
    EXPECT_EQ(s.printRecordset->pageSize(), fitting);
    EXPECT_EQ(dlg->shown.size(), 1u);
}
