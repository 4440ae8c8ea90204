// Three-column labels cut to fifteen characters: the rows of a page, every item's text, font and
// place, the page label where the records end, the receiver line of each column, a page size
// that is not a multiple of three, a preview that goes on over a failing step, the print run
// with its pages, jobs and orientation, and the printed PDF.
#include "device/printercanvas.h"
#include "device/recordingcanvas.h"
#include "labelfixture.h"
#include "labels/printfm1.h"
#include "labels/twocolumn.h"
#include "support/apptest.h"
#include "support/layoutaccess.h"
#include "support/pdfcheck.h"
#include "support/qtprint.h"
#include "widgets/printsetup.h"

#include <QGuiApplication>
#include <QPrinter>

#include <algorithm>
#include <stdexcept>

using labeltest::Item;
using labeltest::records;
using labeltest::recordsOf;
using labeltest::usePrintRecords;
using platform::RecordingCanvas;

namespace {

// A surface that fails while drawing its n-th text.
class FailingCanvas : public RecordingCanvas {
public:
    explicit FailingCanvas(int failAt) : failAt_(failAt) {}
    int failAt_;

protected:
    void drawText(const TextOut& t) override {
        if (++texts_ == failAt_) throw std::runtime_error("画面出错");
        RecordingCanvas::drawText(t);
    }

private:
    int texts_ = 0;
};

class ThreeColumn : public AppTest {
protected:
    // The label window over `rs` on the grid "15 3*5", at 100 % on A4.
    printFm1* open(platform::RecordsetPtr rs, const char* grid = "rule15A") {
        usePrintRecords(std::move(rs));
        printFm1* w = platform::forms().show<printFm1>();
        w->setPreviewSurface(&page);
        w->setPrinterSurface(&paper);
        w->menuItem(QString::fromLatin1(grid))->trigger();
        w->paperSheet_Click(1);  // A4, 100 %: the guide lines set the row height
        return w;
    }
    // The labels of page `index` (0-based), as the window's redraw draws them.
    std::vector<RecordingCanvas::Item> draw(printFm1* w, int index) {
        s.pageIndex = index;
        s.currentPage = index + 1;
        page.clearRecording();
        w->Do_Show();
        return labeltest::labelTexts(page);
    }
    static QString cut(const QString& text) { return labels::cutOrPad(text, 15); }

    RecordingCanvas page;
    RecordingCanvas paper;
    core::AppState& s = core::state();
};

// The 33 items of a row of records n, n + 1, n + 2 whose top is rowTop, at 100 % with the
// defaults of "15 3*5" and a third column shifted by 2 mm.
std::vector<Item> fullRow(int n, double rowTop) {
    const double y = rowTop + 14;
    const double x[3] = {0, 70, 142};
    std::vector<Item> row;
    for (int c = 0; c < 3; ++c) {
        row.push_back({QStringLiteral("1%1  ").arg(n + c, 5, 10, QChar('0')), 1, x[c], y});
        row.push_back({QStringLiteral("  "), 5, x[c] + 6 + 4, y});
        row.push_back({QString(), 9, x[c] + 6 + 6, y});
    }
    for (int c = 0; c < 3; ++c)
        row.push_back({labels::cutOrPad(QStringLiteral("地址%1").arg(n + c), 15), 2, x[c], y + 4});
    for (int c = 0; c < 3; ++c)
        row.push_back({labels::cutOrPad(QStringLiteral("单位%1").arg(n + c), 15), 3, x[c], y + 8});
    for (int c = 0; c < 3; ++c) {
        row.push_back({QStringLiteral("部%1  ").arg(n + c), 10, x[c], y + 12});
        row.push_back({QStringLiteral("备%1").arg(n + c), 11, -1, y + 12});
    }
    for (int c = 0; c < 3; ++c) {
        row.push_back({QStringLiteral("人%1  ").arg(n + c), 4, x[c] + 8, y + 16});
        row.push_back({QStringLiteral("职%1  ").arg(n + c), 6, -1, y + 16});
        row.push_back({QStringLiteral("收  "), 7, -1, y + 16});
        row.push_back({QStringLiteral("C%1").arg(n + c), 8, -1, y + 16});
    }
    return row;
}

}  // namespace

TEST_F(ThreeColumn, FirstRowAndAPartlyFilledLastRow) {
    printFm1* w = open(records(20));
    layoutOf<printFm1>().thirdColumnShiftBase = 2;
    w->sf1_Setup();
    EXPECT_NEAR(w->labelLayout.rowPitch, 59.4, 1e-5);
    EXPECT_EQ(layoutOf<printFm1>().columnPitch, 70);

    auto items = draw(w, 0);
    ASSERT_EQ(items.size(), 5u * 33u);  // five full rows, no page label
    labeltest::expectItems(items, 0, fullRow(1, 0), layoutOf<printFm1>());
    labeltest::expectItems(items, 4 * 33, fullRow(13, 4 * 59.4), layoutOf<printFm1>());
    EXPECT_EQ(s.printRecordset->absolutePosition(), 15);  // on the last record drawn

    // Page 2: records 16 to 18, then 19 and 20 with an empty third label (its address and
    // organisation fifteen blanks, no receive word), then the page label.
    items = draw(w, 1);
    ASSERT_EQ(items.size(), 2u * 33u + 1u);
    labeltest::expectItems(items, 0, fullRow(16, 0), layoutOf<printFm1>());
    const double y = 59.4 + 14;
    labeltest::expectItems(
        items, 33 + 5,
        {{"", 9, 70 + 6 + 6, y}, {"  ", 1, 142, y}, {"  ", 5, 142 + 4, y}, {"", 9, 142 + 6, y}},
        layoutOf<printFm1>());
    const QString blanks(15, QLatin1Char(' '));
    labeltest::expectItems(items, 33 + 9,
                           {{cut("地址19"), 2, 0, y + 4},
                            {cut("地址20"), 2, 70, y + 4},
                            {blanks, 2, 142, y + 4},
                            {cut("单位19"), 3, 0, y + 8},
                            {cut("单位20"), 3, 70, y + 8},
                            {blanks, 3, 142, y + 8}},
                           layoutOf<printFm1>());
    labeltest::expectItems(items, 33 + 29,
                           {{"  ", 4, 142 + 8, y + 16},
                            {"  ", 6, -1, y + 16},
                            {"  ", 7, -1, y + 16},
                            {"", 8, -1, y + 16}},
                           layoutOf<printFm1>());
    const auto& label = items.back();
    EXPECT_EQ(label.text, " 第 2页");
    EXPECT_EQ(label.font, layoutOf<printFm1>().textItemFont[8]);  // the font the last item left
    EXPECT_NEAR(label.x, 105 - label.width / 2, 1e-9);
    EXPECT_EQ(label.y, 292);
    EXPECT_TRUE(s.printRecordset->eof());

    // A page that starts past the last record shows the page label alone.
    items = draw(w, 2);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, " 第 3页");
}

TEST_F(ThreeColumn, PageLabelWhereTheLastRecordEndsAPartlyEmptyRow) {
    // 20 records at 10 a page: page 2 ends with record 20 alone in its row.
    printFm1* w = open(records(20));
    s.printRecordset->setPageSize(10);
    const auto items = draw(w, 1);
    EXPECT_EQ(items.back().text, " 第 2页");
    EXPECT_TRUE(s.printRecordset->eof());
    // Page 1's partly empty row does not end the records: no label.
    EXPECT_NE(draw(w, 0).back().text, " 第 1页");
}

TEST_F(ThreeColumn, TextsCutAtFifteenAndTheReceiverOfEachColumn) {
    const QString longAddress = QStringLiteral("北京市海淀区中关村大街一号科技大厦十二层");
    // 16 characters ending in 厂: judged by its first fifteen, which end in 机.
    const QString longUnit = QStringLiteral("一二三四五六七八九十中华第一机械厂");
    printFm1* w = open(recordsOf("t", {{"100080", longAddress, "设计研究所"},
                                       {"100081", "短", "设计研究所"},
                                       {"100082", "", longUnit, "", "处长"},
                                       {"100083", "", "宏达机械厂", "张三", "处长"}}));
    auto items = draw(w, 0);
    ASSERT_EQ(items.size(), 2u * 33u + 1u);
    EXPECT_EQ(items[9].text, longAddress.left(15));
    EXPECT_EQ(items[10].text, cut("短"));
    EXPECT_EQ(items[14].text, longUnit.left(15));
    // The receiver names of the first row: 所 gives "所长 " in the first column only.
    EXPECT_EQ(items[21].text, "所长   ");
    EXPECT_EQ(items[25].text, "所长  ");
    EXPECT_EQ(items[29].text, "负责人  ");
    EXPECT_EQ(items[30].text, "  ");  // no job title beside a default title
    // The first column's receive word stands one blank further right than with "所长".
    EXPECT_NEAR(items[22].x, items[21].x + items[21].width, 1e-9);
    // The second row's first label keeps its name and title.
    EXPECT_EQ(items[33 + 21].text, "张三  ");
    EXPECT_EQ(items[33 + 22].text, "处长  ");
}

TEST_F(ThreeColumn, APageHoldsExactlyItsRecords) {
    printFm1* w = open(records(30));
    dlg->inputAnswers = {QStringLiteral("14")};
    w->Command16->click();
    ASSERT_EQ(s.printRecordset->pageSize(), 14);
    // The fifth row holds records 13 and 14; its third place stays empty (record 15 opens the
    // next page); the page is full, so no page label.
    auto items = draw(w, 0);
    ASSERT_EQ(items.size(), 5u * 33u);
    EXPECT_EQ(items[4 * 33 + 3].text, "100014  ");
    EXPECT_EQ(items[4 * 33 + 6].text, "  ");
    EXPECT_EQ(s.printRecordset->absolutePosition(), 14);
    EXPECT_EQ(draw(w, 1)[0].text, "100015  ");

    // Printed, every record comes once, in order.
    w->Command12->click();
    QStringList postcodes;
    for (const auto& t : paper.texts())
        if (t.font.FontName == QStringLiteral("黑体") && t.text.trimmed().size() == 6)
            postcodes << t.text.trimmed();
    ASSERT_EQ(postcodes.size(), 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(postcodes[i], QStringLiteral("1%1").arg(i + 1, 5, 10, QChar('0')));
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{3});
}

TEST_F(ThreeColumn, PagesAndJobs) {
    const struct {
        int records;
        const char* perPage;  // typed into 记录数/页, or the grid's 15
        int start, end;
        std::vector<int> jobs;
        int lastPageTexts;
    } cases[] = {
        {40, nullptr, 1, 5, {3}, 4 * 33},  // page 3 ends after record 40, first of a fourth row
        {30, nullptr, 1, 3, {2}, 5 * 33},  // page 3 would start past the last record
        {30, nullptr, 1, 2, {2}, 5 * 33},
        {30, nullptr, 3, 2, {}, 0},  // an empty range
        {0, nullptr, 0, 0, {}, 0},
        {3003, "3", 1, 1001, {1000, 1}, 0},  // jobs of at most 1000 pages
    };
    for (const auto& c : cases) {
        printFm1* w = open(records(c.records));
        if (c.perPage) {
            dlg->inputAnswers = {QString::fromLatin1(c.perPage)};
            w->Command16->click();
        }
        s.startPage = c.start;
        s.endPage = c.end;
        RecordingCanvas printed;
        w->setPrinterSurface(&printed);
        w->Command12->click();
        EXPECT_EQ(printed.pagesPerJob(), c.jobs) << c.records;
        if (c.lastPageTexts) {
            EXPECT_EQ(printed.textsOnPage(1, c.jobs[0]).size(),
                      static_cast<size_t>(c.lastPageTexts))
                << c.records;
        }
        EXPECT_FALSE(printed.jobOpen());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(dlg->messages(),
                  c.records == 0 ? QStringList{"没有可打印的记录！"} : QStringList{});
        dlg->clear();
        platform::forms().closeAll();
    }
}

TEST_F(ThreeColumn, ThePreviewGoesOnOverAFailingStep) {
    printFm1* w = open(records(7));
    RecordingCanvas whole;
    w->setPreviewSurface(&whole);
    draw(w, 0);
    const auto all = labeltest::labelTexts(whole);
    ASSERT_EQ(all.size(), 3u * 33u + 1u);
    // The guide lines are drawn first; then the second row's third postcode fails.
    const int guideLines = static_cast<int>(whole.texts().size() - all.size());
    FailingCanvas failing(guideLines + 40);
    w->setPreviewSurface(&failing);
    s.pageIndex = 0;
    w->Do_Show();
    const auto drawn = labeltest::labelTexts(failing);
    ASSERT_EQ(drawn.size(), all.size() - 1);
    for (size_t i = 0; i < drawn.size(); ++i) {
        const auto& want = all[i < 39 ? i : i + 1];
        EXPECT_EQ(drawn[i].text, want.text) << i;
        EXPECT_EQ(drawn[i].x, want.x) << i;
        EXPECT_EQ(drawn[i].y, want.y) << i;
    }
    EXPECT_EQ(drawn.back().text, " 第 1页");
}

TEST_F(ThreeColumn, AClassTableLackingColumns) {
    // "aTable" behind the print records, but without the label columns.
    auto t = std::make_shared<platform::Table>();
    t->columns = {{QStringLiteral("编号"), 10}, {QStringLiteral("地址"), 50}};
    t->appendCells({platform::Value("1"), platform::Value("北京")});
    usePrintRecords(platform::Recordset::open(t, QStringLiteral("aTable")));
    printFm1* w = platform::forms().show<printFm1>();
    w->setPreviewSurface(&page);
    w->setPrinterSurface(&paper);
    w->menuItem(QStringLiteral("rule15A"))->trigger();
    // The preview reads the missing columns as empty text.
    const auto items = draw(w, 0);
    ASSERT_EQ(items.size(), 34u);
    EXPECT_EQ(items[0].text, "  ");
    EXPECT_EQ(items[9].text, cut("北京"));
    EXPECT_EQ(items[21].text, "负责人  ");
    EXPECT_EQ(items[23].text, "收  ");
    // Printing refuses, says why and prints nothing.
    w->Command12->click();
    EXPECT_EQ(dlg->messages(),
              QStringList{"打印记录中没有列“邮编”、“单位”、“人名”、“职务”、“唯一性代码”、“部门”、"
                          "“备用名”，不能打印！"});
    EXPECT_EQ(dlg->shown.back().title, "提示信息");
    EXPECT_EQ(paper.count(RecordingCanvas::Kind::JobStart), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ThreeColumn, PdfPagesWordsAndOrientation) {
    QTemporaryDir out;
    platform::ProgramPrinter& printer = platform::programPrinter();
    printer.reset();
    printer.setOutputFolder(out.path());
    printFm1* w = open(records(20));
    w->setPrinterSurface(nullptr);  // the program's printer
    w->Command12->click();
    QStringList files = printer.writtenFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(testsupport::pdfPageCount(files[0]), 2);
    QSizeF size = testsupport::pdfPageSizeMm(files[0]);
    EXPECT_NEAR(size.width(), 210, 0.5);
    EXPECT_NEAR(size.height(), 297, 0.5);
    EXPECT_TRUE(testsupport::pdfText(files[0], 2).contains(QStringLiteral("100020")));

    // Label 1: its words in order, line by line, in the first column of the first row.
    std::vector<testsupport::PdfWord> label;
    for (const auto& word : testsupport::pdfWords(files[0]))
        if (word.page == 1 && word.xMin < 69 && word.yMin < 59) label.push_back(word);
    std::sort(label.begin(), label.end(), [](const auto& a, const auto& b) {
        return std::abs(a.yMin - b.yMin) > 1 ? a.yMin < b.yMin : a.xMin < b.xMin;
    });
    QStringList texts;
    for (const auto& word : label) texts << word.text;
    EXPECT_EQ(texts.join(' '), "100001 地址1 单位1 部1 备1 人1 职1 收 C1");
    ASSERT_GE(label.size(), 6u) << "the first label's words were not read back";
    EXPECT_NEAR(label[0].yMin, 14, 1.0);
    EXPECT_NEAR(label[5].xMin, 8, 0.6);
    EXPECT_NEAR(label[5].yMin, 30, 1.0);

    // After a print setup that returned landscape the labels print in landscape; portrait
    // comes back with the next setup that returns portrait.
    auto chosen = platform::setupCopy(printer);
    chosen->setOutputFileName(out.filePath(QStringLiteral("setup.pdf")));
    // The portrait sheet of labels runs over the landscape paper: the run asks first, and 是
    // prints it as it is.
    platform::adoptSetup(printer, *chosen, platform::Orientation::Landscape);
    printer.clearWrittenFiles();
    EXPECT_TRUE(dlg->messages().isEmpty());
    dlg->messageAnswers = {platform::MsgAnswer::Yes};
    w->Command12->click();
    ASSERT_EQ(dlg->messages().size(), 1);
    EXPECT_TRUE(dlg->messages()[0].startsWith(
        QStringLiteral("标签纸超出了打印纸张：下边超出 87 毫米，超出部分打印不出来。")))
        << dlg->messages()[0].toStdString();
    EXPECT_TRUE(dlg->messages()[0].contains(QStringLiteral("在“打印机设置”中选择“纵向”")));
    dlg->clear();
    files = printer.writtenFiles();
    ASSERT_EQ(files.size(), 1);
    size = testsupport::pdfPageSizeMm(files[0]);
    EXPECT_NEAR(size.width(), 297, 0.5);
    EXPECT_NEAR(size.height(), 210, 0.5);
    platform::adoptSetup(printer, *chosen, platform::Orientation::Portrait);
    printer.clearWrittenFiles();
    w->Command12->click();
    files = printer.writtenFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_NEAR(testsupport::pdfPageSizeMm(files[0]).width(), 210, 0.5);
    printer.reset();
    EXPECT_TRUE(dlg->messages().isEmpty());
}
