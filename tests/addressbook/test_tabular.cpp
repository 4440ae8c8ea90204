// The tabular address books (formats 2 and 3): the table page on the preview and the printer,
// printing, paging, records per page and the layout commands.
#include "addressbook/printfm10.h"
#include "addressbook/printfm11.h"
#include "addressbook/printfm4.h"
#include "core/appstate.h"
#include "core/stateevents.h"
#include "device/canvasfont.h"
#include "device/printercanvas.h"
#include "device/recordingcanvas.h"
#include "support/apptest.h"
#include "support/failingprinter.h"
#include "support/pdfcheck.h"
#include "support/qtprint.h"

#include <QGuiApplication>
#include <QPrinter>

#include <cmath>

#include <stdexcept>

using platform::RecordingCanvas;
using Item = platform::RecordingCanvas::Item;

namespace {

// The columns of the print records, each paired with the standard field of its name.
const QStringList& bookColumns() {
    static const QStringList c = {QStringLiteral("人名"), QStringLiteral("职务"),
                                  QStringLiteral("单位"), QStringLiteral("地址"),
                                  QStringLiteral("邮编"), QStringLiteral("电话"),
                                  QStringLiteral("手机"), QStringLiteral("Email")};
    return c;
}

// n records whose values are the column's name and the record number ("人名7").
platform::RecordsetPtr bookRecords(int n) {
    auto t = std::make_shared<platform::Table>();
    for (const QString& c : bookColumns()) t->columns.push_back({c, 50});
    for (int i = 1; i <= n; ++i)
        for (const QString& c : bookColumns()) t->append(platform::Value(c + QString::number(i)));
    return platform::Recordset::open(t, QStringLiteral("t"));
}

void useRecords(platform::RecordsetPtr rs) {
    core::state().list2 = bookColumns();
    core::state().list3 = bookColumns();
    core::setPrintRecordset(std::move(rs));
}

double lineHeight(const char* face, bool bold) {
    platform::TextItemFont f;
    f.FontName = QString::fromUtf8(face);
    f.FontSize = 10;
    f.FontBold = bold;
    return platform::FontFace::get(f)->height();
}

// The items drawn since the preview was last cleared.
std::vector<Item> lastPage(const RecordingCanvas& c) {
    std::vector<Item> page;
    for (const Item& it : c.items) {
        if (it.kind == RecordingCanvas::Kind::Cls) page.clear();
        if (it.kind == RecordingCanvas::Kind::Text || it.kind == RecordingCanvas::Kind::Line)
            page.push_back(it);
    }
    return page;
}

std::vector<Item> only(const std::vector<Item>& items, RecordingCanvas::Kind kind) {
    std::vector<Item> out;
    for (const Item& it : items)
        if (it.kind == kind) out.push_back(it);
    return out;
}

// One row as the table draws it: each text (or "|") with its X, all at one Y.
struct Cell {
    const char* text;
    double x;
};

void expectRow(const std::vector<Item>& texts, size_t first, const std::vector<Cell>& row, double y,
               const char* font) {
    ASSERT_GE(texts.size(), first + row.size());
    for (size_t k = 0; k < row.size(); ++k) {
        const Item& t = texts[first + k];
        SCOPED_TRACE(QStringLiteral("item %1 \"%2\"").arg(k).arg(row[k].text).toStdString());
        EXPECT_EQ(t.text, QString::fromUtf8(row[k].text));
        EXPECT_NEAR(t.x, row[k].x, 1e-9);
        EXPECT_NEAR(t.y, y, 1e-9);
        EXPECT_EQ(t.font.FontName, QString::fromUtf8(font));
    }
}

// The bars of a row in format 2 at the default layout (tableLeft 13).
std::vector<Cell> format2Row(const QString& n) {
    static QByteArray v[6];
    const char* names[6] = {"人名", "职务", "单位", "地址", "邮编", "电话"};
    for (int k = 0; k < 6; ++k) v[k] = (QString::fromUtf8(names[k]) + n).toUtf8();
    return {{"|", 12},  {v[0].constData(), 13},  {"|", 43},  {v[1].constData(), 45},
            {"|", 65},  {v[2].constData(), 67},  {"|", 143}, {v[3].constData(), 145},
            {"|", 225}, {v[4].constData(), 227}, {"|", 238}, {v[5].constData(), 240},
            {"|", 266}};
}

class TabularBook : public AppTest {
protected:
    template <class W>
    W* open(int records, platform::PagedCanvas* printer = nullptr) {
        useRecords(bookRecords(records));
        W* w = platform::forms().show<W>();
        w->setPreviewSurface(&preview);
        w->setPrinterSurface(printer ? printer : &paper);
        return w;
    }
    // The PDF files of the print runs in a folder of the test.
    QStringList printToPdf(TabularBookWindow* w) {
        platform::ProgramPrinter& printer = platform::programPrinter();
        printer.reset();
        printer.setOutputFolder(folder->filePath(QStringLiteral("pdf")));
        w->setPrinterSurface(nullptr);
        w->Command2->click();
        const QStringList files = printer.writtenFiles();
        printer.setOutputFolder(QString());
        return files;
    }
    void TearDown() override {
        platform::programPrinter().reset();
        AppTest::TearDown();
    }

    RecordingCanvas preview{297, 210};
    RecordingCanvas paper;
    core::AppState& s = core::state();
};

}  // namespace

TEST_F(TabularBook, Format2PageOnThePreview) {
    printFm10* w = open<printFm10>(50);
    w->Command4[2]->click();  // ">": page 2, records 46 to 50
    ASSERT_EQ(s.currentPage, 2);
    const std::vector<Item> page = lastPage(preview);
    const std::vector<Item> texts = only(page, RecordingCanvas::Kind::Text);
    const std::vector<Item> lines = only(page, RecordingCanvas::Kind::Line);
    const double hF = lineHeight("黑体", true), hC = lineHeight("宋体", false);

    // The title at X bookTitleLeft + 115, Y bookTitleTop, in the title font.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, "通  信  录（格式2 邮政）");
    EXPECT_EQ(texts[0].x, 118);
    EXPECT_EQ(texts[0].y, 10);
    EXPECT_EQ(texts[0].font.FontSize, 14);
    EXPECT_TRUE(texts[0].font.FontBold);
    // The header row at tableTop in the field-name font, bars at the boundaries.
    expectRow(texts, 1,
              {{"|", 12},
               {"姓名", 13},
               {"|", 43},
               {"职务", 45},
               {"|", 65},
               {"单位", 67},
               {"|", 143},
               {"地址", 145},
               {"|", 225},
               {"邮编", 227},
               {"|", 238},
               {"电话1", 240},
               {"|", 266}},
              25, "黑体");
    // The record rows one content line each under the header, the first and the last.
    expectRow(texts, 14, format2Row(QStringLiteral("46")), 25 + hF, "宋体");
    expectRow(texts, 14 + 4 * 13, format2Row(QStringLiteral("50")), 25 + hF + 4 * hC, "宋体");
    // Then 40 empty rows of seven bars in the content font, filling the table to 45 rows.
    const size_t empties = 14 + 5 * 13;
    for (int r = 0; r < 40; ++r)
        expectRow(texts, empties + 7 * r,
                  {{"|", 12}, {"|", 43}, {"|", 65}, {"|", 143}, {"|", 225}, {"|", 238}, {"|", 266}},
                  25 + hF + (5 + r) * hC, "宋体");
    // One empty line, then the page number centred across the 297 mm picture.
    ASSERT_EQ(texts.size(), empties + 40 * 7 + 1);
    const Item& number = texts.back();
    EXPECT_EQ(number.text, " 第 2 页");
    EXPECT_NEAR(number.x, (297 - number.width) / 2, 1e-9);
    EXPECT_NEAR(number.y, 25 + hF + 46 * hC, 1e-9);

    // Rules from tableLeft to tableLeft + 254: the top rule, one above each record row, one
    // under the last record, one under each empty row; black, one pixel wide.
    ASSERT_EQ(lines.size(), 1u + 5 + 1 + 40);
    EXPECT_NEAR(lines[0].y, 25, 1e-9);
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_NEAR(lines[i].y, 25 + hF + (i - 1) * hC, 1e-9) << i;
    for (const Item& l : lines) {
        EXPECT_EQ(l.x, 13);
        EXPECT_EQ(l.x2, 267);
        EXPECT_EQ(l.y2, l.y);
        EXPECT_EQ(l.colour, 0);
        EXPECT_EQ(l.drawWidth, 1);
    }
    // The preview leaves the records past the last one.
    EXPECT_TRUE(s.printRecordset->eof());
}

TEST_F(TabularBook, Format3Columns) {
    printFm11* w = open<printFm11>(3);
    EXPECT_EQ(w->Combo1->itemText(3), "电话方框宽窄");
    w->Command4[0]->click();  // "<<" draws page 1 on the recording canvas
    const std::vector<Item> texts = only(lastPage(preview), RecordingCanvas::Kind::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, "通  信  录（格式3 电信）");
    expectRow(texts, 1,
              {{"|", 12},
               {"姓名", 13},
               {"|", 43},
               {"职务", 45},
               {"|", 65},
               {"单位", 67},
               {"|", 143},
               {"电话1", 145},
               {"|", 175},
               {"手机", 177},
               {"|", 207},
               {"Email", 209},
               {"|", 266}},
              25, "黑体");
    expectRow(texts, 14 + 13,
              {{"|", 12},
               {"人名2", 13},
               {"|", 43},
               {"职务2", 45},
               {"|", 65},
               {"单位2", 67},
               {"|", 143},
               {"电话2", 145},
               {"|", 175},
               {"手机2", 177},
               {"|", 207},
               {"Email2", 209},
               {"|", 266}},
              25 + lineHeight("黑体", true) + lineHeight("宋体", false), "宋体");
}

TEST_F(TabularBook, ValuesAsMappedUnmappedEmptyAndOverlong) {
    // 单位 left unpaired, 职务 null, 人名 with blanks around it, 地址 longer than its column.
    auto t = std::make_shared<platform::Table>();
    for (const char* c : {"人名", "职务", "地址"}) t->columns.push_back({QString::fromUtf8(c), 50});
    t->appendCells(
        {platform::Value(QStringLiteral("  张三 ")), platform::Value(),
         platform::Value(QStringLiteral("北京市海淀区中关村大街一百二十三号某某大厦四楼"))});
    core::state().list2 =
        QStringList{QStringLiteral("人名"), QStringLiteral("职务"), QStringLiteral("地址")};
    core::state().list3 = core::state().list2;
    core::setPrintRecordset(platform::Recordset::open(t, QStringLiteral("t")));
    printFm10* w = platform::forms().show<printFm10>();
    w->setPreviewSurface(&preview);
    w->Command5[0]->click();  // redraws on the recording canvas
    const std::vector<Item> texts = only(lastPage(preview), RecordingCanvas::Kind::Text);
    // The record row: bars, the trimmed name, the whole address; no text for the others.
    const double y = 25 + lineHeight("黑体", true);
    std::vector<QString> row;
    for (const Item& it : texts)
        if (std::abs(it.y - y) < 1e-9) row.push_back(it.text);
    EXPECT_EQ(row, (std::vector<QString>{"|", "张三", "|", "|", "|",
                                         "北京市海淀区中关村大街一百二十三号某某大厦四楼", "|", "|",
                                         "|"}));
}

TEST_F(TabularBook, FiftyRecordsPrintOnTwoLandscapeSheets) {
    printFm10* w = open<printFm10>(50);
    const QStringList files = printToPdf(w);
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(testsupport::pdfPageCount(files[0]), 2);
    for (int p = 1; p <= 2; ++p) {
        const QSizeF size = testsupport::pdfPageSizeMm(files[0], p);
        EXPECT_NEAR(size.width(), 297, 0.5);
        EXPECT_NEAR(size.height(), 210, 0.5);
    }
    int names[3] = {}, closingBars[3] = {};
    std::vector<testsupport::PdfWord> numbers;
    const std::vector<testsupport::PdfWord> words = testsupport::pdfWords(files[0]);
    for (size_t i = 0; i < words.size(); ++i) {
        const testsupport::PdfWord& word = words[i];
        if (word.text.contains(QStringLiteral("人名"))) ++names[word.page];
        if (word.text == QStringLiteral("|") && std::abs(word.xMin - 266) < 0.3)
            ++closingBars[word.page];
        if (word.text == QStringLiteral("第") && i + 1 < words.size()) {
            numbers.push_back(word);
            EXPECT_EQ(words[i + 1].text, QString::number(word.page));
        }
    }
    EXPECT_EQ(names[1], 45);
    EXPECT_EQ(names[2], 5);
    // The header and 45 rows on both sheets: on the second, 5 records and 40 empty rows.
    EXPECT_EQ(closingBars[1], 46);
    EXPECT_EQ(closingBars[2], 46);
    // The page number " 第 n 页" at x 145 (its leading blank first), numbered by sheet.
    ASSERT_EQ(numbers.size(), 2u);
    for (const auto& n : numbers) {
        EXPECT_GT(n.xMin, 145);
        EXPECT_LT(n.xMin, 148);
    }
    // The run turns the program's printer back to the orientation it found.
    EXPECT_EQ(platform::programPrinter().orientation(), platform::Orientation::Portrait);
}

TEST_F(TabularBook, OneMoreRecordPerPageOnAHundredRecords) {
    printFm10* w = open<printFm10>(100);
    w->Command4[3]->click();   // ">>": page 3 shown
    w->Command10[0]->click();  // 记录数/页加
    EXPECT_EQ(s.printRecordset->pageSize(), 46);
    EXPECT_EQ(w->Text5->text(), "46");
    EXPECT_EQ(w->Text1[0]->text(), "终止页：3");
    EXPECT_EQ(w->Text1[1]->text(), "起始页：1");
    EXPECT_EQ(w->Text1[2]->text(), "第 1 页");
    EXPECT_EQ(s.pageIndex, 0);
    EXPECT_EQ(lastPage(preview).back().text, " 第 1 页");
    const QStringList files = printToPdf(w);
    ASSERT_EQ(files.size(), 1);
    int names[4] = {};
    for (const testsupport::PdfWord& word : testsupport::pdfWords(files[0]))
        if (word.text.contains(QStringLiteral("人名"))) ++names[word.page];
    EXPECT_EQ(names[1], 46);
    EXPECT_EQ(names[2], 46);
    EXPECT_EQ(names[3], 8);
}

TEST_F(TabularBook, EnteredTitlePrintsAndTheOtherFormatResetsIt) {
    printFm10* w = open<printFm10>(3);
    dlg->inputAnswers = {QStringLiteral("客户名录")};
    w->menuItem(QStringLiteral("tName2"))->trigger();
    ASSERT_EQ(dlg->shown.back().text, "请输入标题：");
    EXPECT_EQ(dlg->shown.back().title, "标题输入");
    EXPECT_EQ(dlg->shown.back().defaultText, "");
    const QStringList files = printToPdf(w);
    ASSERT_EQ(files.size(), 1);
    bool found = false;
    for (const testsupport::PdfWord& word : testsupport::pdfWords(files[0]))
        if (word.text == QStringLiteral("客户名录")) {
            found = true;
            EXPECT_NEAR(word.xMin, 118, 0.3);
            EXPECT_NEAR(word.yMin, 10, 0.5);
        }
    EXPECT_TRUE(found);

    platform::forms().show<printFm11>();
    EXPECT_EQ(s.bookTitle, "通  信  录（格式3 电信）");
    // Format 2 shows the other title at its next redraw.
    w->Command6[0]->click();
    EXPECT_EQ(only(lastPage(preview), RecordingCanvas::Kind::Text)[0].text,
              "通  信  录（格式3 电信）");

    // Cancel clears the title: the page has none.
    w->menuItem(QStringLiteral("tName2"))->trigger();
    EXPECT_EQ(s.bookTitle, "");
    EXPECT_EQ(only(lastPage(preview), RecordingCanvas::Kind::Text)[0].text, "|");
}

TEST_F(TabularBook, PrintRunsFromTheCurrentPage) {
    const struct {
        const char* what;
        int records;
        int start, current, end;
        bool testPrint;
        std::vector<int> jobs;
        std::vector<QString> numbers;
    } cases[] = {
        {"打印 from page 2", 100, 1, 2, 3, false, {2}, {" 第 2 页", " 第 3 页"}},
        {"打印测试 on page 2", 100, 1, 2, 3, true, {1}, {" 第 2 页"}},
        {"90 records: no blank sheet", 90, 1, 1, 2, false, {2}, {" 第 1 页", " 第 2 页"}},
        {"end page past the records", 90, 1, 1, 5, false, {2}, {" 第 1 页", " 第 2 页"}},
        {"100 records, end page 5", 100, 1, 1, 5, false, {3}, {" 第 1 页", " 第 2 页", " 第 3 页"}},
        {"current after end", 100, 1, 3, 2, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        printFm10* w = open<printFm10>(c.records);
        paper.clearRecording();
        platform::programPrinter().setOrientation(platform::Orientation::Portrait);
        paper.setOrientation(platform::Orientation::Portrait);
        s.startPage = c.start;
        s.currentPage = c.current;
        s.pageIndex = c.current - 1;
        s.endPage = c.end;
        (c.testPrint ? w->Command3 : w->Command2)->click();
        EXPECT_EQ(paper.pagesPerJob(), c.jobs);
        std::vector<QString> numbers;
        for (const Item& t : paper.texts())
            if (t.text.startsWith(QStringLiteral(" 第"))) {
                numbers.push_back(t.text);
                EXPECT_EQ(t.x, 145);
            }
        EXPECT_EQ(numbers, c.numbers);
        for (const platform::Orientation o : paper.pageOrientations())
            EXPECT_EQ(o, platform::Orientation::Landscape);
        EXPECT_EQ(paper.orientation(), platform::Orientation::Portrait);
        EXPECT_FALSE(paper.jobOpen());
        // The range is as it was; the page shown, its box and the current page agree.
        EXPECT_EQ(s.endPage, c.end);
        EXPECT_EQ(s.currentPage, c.current);
        EXPECT_EQ(s.pageIndex, c.current - 1);
        EXPECT_EQ(w->Text1[2]->text(), QStringLiteral("第 %1 页").arg(c.current));
        EXPECT_EQ(lastPage(preview).back().text, QStringLiteral(" 第 %1 页").arg(c.current));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(dlg->messages().isEmpty());
        platform::forms().closeAll();
    }
}

TEST_F(TabularBook, APrintFailureIsReportedAndEndsTheJob) {
    FailingPrinter failing(20);
    printFm11* w = open<printFm11>(100, &failing);
    w->Command2->click();
    EXPECT_EQ(dlg->messages(), QStringList{"打印机出错"});
    EXPECT_EQ(dlg->shown.back().title, "提示信息");
    EXPECT_EQ(dlg->shown.back().icon, platform::MsgIcon::None);
    EXPECT_FALSE(failing.jobOpen());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_NE(platform::forms().find<printFm11>(), nullptr);
    EXPECT_EQ(s.endPage, 3);
    // The failed run turned the printer back too.
    EXPECT_EQ(failing.pageOrientations().front(), platform::Orientation::Landscape);
    EXPECT_EQ(failing.orientation(), platform::Orientation::Portrait);

    // A printer that cannot start is reported once, with its own words.
    dlg->clear();
    failing.failNextStart(QStringLiteral("打印机不可用"));
    w->Command3->click();  // 打印测试
    EXPECT_EQ(dlg->messages(), QStringList{"打印机不可用"});
    EXPECT_EQ(dlg->shown.back().title, "提示信息");
    EXPECT_EQ(failing.orientation(), platform::Orientation::Portrait);
}

TEST_F(TabularBook, AFormat1RunAfterATableRunPrintsOnThePortraitSheet) {
    // The table run prints landscape and turns the program's printer back.
    printFm10* table = open<printFm10>(25);
    const QStringList tableFiles = printToPdf(table);
    ASSERT_EQ(tableFiles.size(), 1);
    EXPECT_NEAR(testsupport::pdfPageSizeMm(tableFiles[0]).width(), 297, 0.5);
    platform::ProgramPrinter& printer = platform::programPrinter();
    EXPECT_EQ(printer.orientation(), platform::Orientation::Portrait);

    // The format-1 book prints book1 on the portrait sheet: its ten blocks and the page
    // number of every sheet on the paper.
    const auto printBook1 = [&](const QString& out) {
        printFm4* book = platform::forms().show<printFm4>();
        book->setPreviewSurface(&preview);
        printer.clearWrittenFiles();
        printer.setOutputFolder(folder->filePath(out));
        book->Command12->click();
        printer.setOutputFolder(QString());
        return printer.writtenFiles();
    };
    const QStringList files = printBook1(QStringLiteral("book1"));
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(testsupport::pdfPageCount(files[0]), 3);
    const int blocks[] = {10, 10, 5};
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const QSizeF size = testsupport::pdfPageSizeMm(files[0], p);
        EXPECT_NEAR(size.width(), 210, 0.5);
        EXPECT_NEAR(size.height(), 297, 0.5);
        const QString text = testsupport::pdfText(files[0], p);
        EXPECT_EQ(text.count(QStringLiteral("人名：")), blocks[p - 1]);
        EXPECT_EQ(text.count(QStringLiteral("Email：")), blocks[p - 1]);
        EXPECT_TRUE(text.contains(QStringLiteral("第 %1 页").arg(p)));
    }
    for (const testsupport::PdfWord& word : testsupport::pdfWords(files[0])) {
        EXPECT_LE(word.xMax, 210) << word.text.toStdString();
        EXPECT_LE(word.yMax, 297) << word.text.toStdString();
    }
    EXPECT_TRUE(dlg->messages().isEmpty());

    // A landscape chosen in 打印机设置 stays after a table run: the book follows it.
    platform::forms().closeAll();
    table = open<printFm10>(25);
    table->setPrinterSurface(nullptr);
    dlg->printSetupAnswers = {platform::PrintSetupResult{true}};
    dlg->printSetupChoices = {[&](QPrinter& chosen) {
        chosen.setOutputFormat(QPrinter::PdfFormat);
        chosen.setOutputFileName(folder->filePath(QStringLiteral("chosen.pdf")));
        chosen.setPageOrientation(QPageLayout::Landscape);
    }};
    table->menuItem(QStringLiteral("pSetup2"))->trigger();
    ASSERT_EQ(printer.orientation(), platform::Orientation::Landscape);
    printer.setOutputFolder(folder->filePath(QStringLiteral("table2")));
    table->Command2->click();
    EXPECT_EQ(printer.orientation(), platform::Orientation::Landscape);
    // The portrait page runs over the landscape sheet: asked first, 是 prints it so.
    dlg->clear();
    dlg->messageAnswers = {platform::MsgAnswer::Yes};
    const QStringList chosenFiles = printBook1(QStringLiteral("book1-landscape"));
    ASSERT_EQ(dlg->messages().size(), 1);
    EXPECT_TRUE(
        dlg->messages()[0].startsWith(QStringLiteral("通讯录页面超出了打印纸张：下边超出")));
    ASSERT_EQ(chosenFiles.size(), 1);
    EXPECT_NEAR(testsupport::pdfPageSizeMm(chosenFiles[0]).width(), 297, 0.5);
}

TEST_F(TabularBook, RecordsPerPageStepsStopAtTheirEnds) {
    printFm10* w = open<printFm10>(90);
    w->Command10[1]->click();  // 减: 44 a page, 3 pages
    EXPECT_EQ(s.printRecordset->pageSize(), 44);
    EXPECT_EQ(s.endPage, 3);
    // Another window's page size is where the step starts.
    s.printRecordset->setPageSize(14);
    w->Command10[0]->click();
    EXPECT_EQ(s.printRecordset->pageSize(), 15);
    for (const int size : {1, 32767}) {
        s.printRecordset->setPageSize(size);
        s.startPage = s.currentPage = s.endPage = 1;
        w->Text5->setText(QStringLiteral("kept"));
        w->Command10[size == 1 ? 1 : 0]->click();
        EXPECT_EQ(s.printRecordset->pageSize(), size);
        EXPECT_EQ(w->Text5->text(), "kept");
    }
}

TEST_F(TabularBook, PageButtonsOfAWindowThatLoadedWithoutRecords) {
    useRecords(bookRecords(0));
    printFm10* w = platform::forms().show<printFm10>();
    w->setPreviewSurface(&preview);
    EXPECT_EQ(w->Text5->text(), "0");
    // Records come without the print menu showing this window again.
    useRecords(bookRecords(100));
    w->Command4[2]->click();  // ">"
    EXPECT_EQ(s.printRecordset->pageSize(), 45);
    EXPECT_EQ(s.startPage, 1);
    EXPECT_EQ(s.endPage, 3);
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_EQ(w->Text5->text(), "45");
    EXPECT_EQ(w->Text1[0]->text(), "终止页：3");
    EXPECT_EQ(lastPage(preview).back().text, " 第 2 页");
}

TEST_F(TabularBook, LayoutCommands) {
    printFm10* w = open<printFm10>(3);
    const addressbook::TableLayout& T = w->tableLayout;
    w->Command5[0]->click();
    EXPECT_EQ(T.tableLeft, 14);
    EXPECT_EQ(w->Text2->text(), "14");
    w->Command6[1]->click();
    EXPECT_EQ(T.tableTop, 24);
    EXPECT_EQ(w->Text3->text(), "24");
    w->Command7[0]->click();
    w->Command7[0]->click();
    EXPECT_EQ(T.bookTitleLeft, -3);
    EXPECT_EQ(w->Text4->text(), "-3");
    w->Command7[3]->click();
    EXPECT_EQ(T.bookTitleTop, 11);
    EXPECT_EQ(w->Text4->text(), "11");
    std::vector<Item> texts = only(lastPage(preview), RecordingCanvas::Kind::Text);
    EXPECT_EQ(texts[0].x, 112);  // the title at -3 + 115
    EXPECT_EQ(texts[0].y, 11);
    EXPECT_EQ(texts[1].x, 13);  // the table's opening bar at 14 - 1
    EXPECT_EQ(texts[1].y, 24);

    // 增宽 before any choice widens 姓名; five on 单位 move only its boundary and 地址.
    w->Command9->click();
    EXPECT_EQ(T.boxShift[1], 1);
    w->Combo1->setCurrentIndex(2);
    w->Combo1_Click();
    EXPECT_EQ(T.selectedBox, 3);
    for (int i = 0; i < 5; ++i) w->Command9->click();
    w->Command8->click();
    EXPECT_EQ(T.boxShift[3], 4);
    texts = only(lastPage(preview), RecordingCanvas::Kind::Text);
    std::vector<double> header;
    for (size_t k = 1; k <= 13; ++k) header.push_back(texts[k].x);
    EXPECT_EQ(header,
              (std::vector<double>{13, 14, 45, 47, 66, 68, 148, 150, 226, 228, 239, 241, 267}));

    // With the print records closed the layout commands do nothing.
    core::setPrintRecordset(nullptr);
    w->Command5[0]->click();
    w->Command9->click();
    w->menuItem(QStringLiteral("tName2"))->trigger();
    EXPECT_EQ(T.tableLeft, 14);
    EXPECT_EQ(T.boxShift[3], 4);
    EXPECT_TRUE(dlg->shown.empty());
}

TEST_F(TabularBook, FontMenusOpenOnTheWholeFontAndCancelChangesNothing) {
    printFm10* w = open<printFm10>(100);
    w->Command10[1]->click();  // 44 a page
    const size_t drawn = preview.items.size();
    w->menuItem(QStringLiteral("sTitle"))->trigger();  // cancelled
    EXPECT_EQ(dlg->lastFontInitial, w->tableLayout.titleFont);
    EXPECT_TRUE(dlg->lastFontInitial.FontBold);
    EXPECT_EQ(preview.items.size(), drawn);

    platform::TextItemFont chosen = w->tableLayout.contentFont;
    chosen.FontName = QStringLiteral("楷体_GB2312");
    chosen.FontSize = 12;
    chosen.FontUnderline = true;
    chosen.ForeColor = 0x0000FF;
    dlg->fontAnswers = {platform::FontChoice{chosen}};
    w->menuItem(QStringLiteral("wContent"))->trigger();
    EXPECT_EQ(w->tableLayout.contentFont, chosen);
    const std::vector<Item> texts = only(lastPage(preview), RecordingCanvas::Kind::Text);
    EXPECT_EQ(texts[14].font, chosen);  // the first record row's opening bar
    EXPECT_EQ(s.printRecordset->pageSize(), 44);
    EXPECT_EQ(w->Text5->text(), "44");
    EXPECT_EQ(s.endPage, 3);
}

TEST_F(TabularBook, PrintSetupOpensAlsoWithoutPrintRecords) {
    printFm11* w = platform::forms().show<printFm11>();
    w->menuItem(QStringLiteral("pSetup2"))->trigger();
    ASSERT_EQ(dlg->shown.size(), 1u);
    EXPECT_EQ(dlg->shown[0].kind, "printSetup");
}
