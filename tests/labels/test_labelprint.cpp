// Printing two-column labels: 打印 at 100 % with the zoom restored, the page frame and its print
// jobs, 记录数/页, failures caught at the command, and the printed PDF.
#include "core/stateevents.h"
#include "device/printercanvas.h"
#include "device/recordingcanvas.h"
#include "labelfixture.h"
#include "labels/printfm1.h"
#include "support/apptest.h"
#include "support/failingprinter.h"
#include "support/layoutaccess.h"
#include "support/pdfcheck.h"
#include "support/qtprint.h"

#include <QGuiApplication>

#include <stdexcept>

using labeltest::records;
using labeltest::usePrintRecords;
using platform::RecordingCanvas;

namespace {

class LabelPrint : public AppTest {
protected:
    printFm1* open(platform::RecordsetPtr rs, platform::PagedCanvas* printer = nullptr) {
        usePrintRecords(std::move(rs));
        printFm1* w = platform::forms().show<printFm1>();
        w->setPreviewSurface(&preview);
        w->setPrinterSurface(printer ? printer : &paper);
        return w;
    }
    // 记录数/页 answered with `answer`.
    void perPage(printFm1* w, const QString& answer) {
        dlg->inputAnswers = {answer};
        w->Command16->click();
    }

    RecordingCanvas preview;
    RecordingCanvas paper;
    core::AppState& s = core::state();
};

}  // namespace

TEST_F(LabelPrint, PrintsTheRangeAtFullSizeAndComesBackToTheZoom) {
    printFm1* w = open(records(30));
    s.startPage = 2;
    w->Form_Activate();
    s.endPage = 3;
    w->Command12->click();
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{2});
    const auto page1 = paper.textsOnPage(1, 1);
    ASSERT_EQ(page1.size(), 7u * 22u);
    EXPECT_EQ(page1[0].text, "100015  ");
    EXPECT_EQ(page1[0].font.FontSize, 12);
    EXPECT_EQ(page1[0].x, 0);
    EXPECT_EQ(page1[0].y, 7);
    EXPECT_EQ(page1[3].x, 105);
    EXPECT_EQ(page1[14].text, "人15  ");
    EXPECT_EQ(page1[14].font.FontSize, 14);
    EXPECT_EQ(page1[14].x, 8);
    EXPECT_EQ(page1[14].y, 23);
    EXPECT_NEAR(page1[22].y, 7 + 297.0 / 7, 1e-4);  // the next row, 42.43 mm lower
    const auto page2 = paper.textsOnPage(1, 2);
    ASSERT_EQ(page2.size(), 22u);  // records 29 and 30: the records end, no further sheet
    EXPECT_EQ(page2[3].text, "100030  ");
    // Back at 35 %, showing the current page, which is the start page.
    EXPECT_EQ(layoutOf<printFm1>().zoomFactor, 0.35);
    EXPECT_DOUBLE_EQ(layoutOf<printFm1>().textItemFont[1].FontSize, 12 * 0.35);
    EXPECT_FLOAT_EQ(w->Picture2->Width(), 73.5f);
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_EQ(s.pageIndex, 1);
    EXPECT_EQ(w->Text8->text(), "第 2 页");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    bool pageTwoShown = false;
    for (const auto& t : preview.texts()) pageTwoShown |= t.text == QStringLiteral("100015  ");
    EXPECT_TRUE(pageTwoShown);
    EXPECT_TRUE(dlg->messages().isEmpty());
}

TEST_F(LabelPrint, PagesAndJobs) {
    const struct {
        int records;
        int start, end;
        std::vector<int> jobs;
    } cases[] = {
        {20, 1, 2, {2}},  // page 2 ends after its third row
        {19, 1, 2, {2}},
        {28, 1, 3, {2}},  // page 3 would start past the last record: no empty sheet
        {30, 3, 2, {}},   // the range is empty
        {0, 0, 0, {}},
        {30, 0, 3, {3}},  // a range from page 0 starts at page 1
        {15, 2, 9, {1}},
    };
    for (const auto& c : cases) {
        printFm1* w = open(records(c.records));
        paper.clearRecording();
        s.startPage = c.start;
        s.endPage = c.end;
        w->Command12->click();
        EXPECT_EQ(paper.pagesPerJob(), c.jobs) << c.records << " " << c.start << ".." << c.end;
        EXPECT_FALSE(paper.jobOpen());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        platform::forms().closeAll();
    }
    // 19 records: the last row holds record 19 and an empty right label.
    RecordingCanvas fresh;
    printFm1* w = open(records(19), &fresh);
    w->Command12->click();
    const auto last = fresh.textsOnPage(1, 2);
    ASSERT_EQ(last.size(), 3u * 22u);
    EXPECT_EQ(last[44].text, "100019  ");
    EXPECT_EQ(last[47].text, "  ");
    EXPECT_EQ(s.pageIndex, 0);  // back to the current page after the run
}

TEST_F(LabelPrint, JobsOfAThousandPages) {
    printFm1* w = open(records(5000));
    perPage(w, "2");
    w->Command12->click();
    EXPECT_EQ(paper.pagesPerJob(), (std::vector<int>{1000, 1000, 500}));
}

TEST_F(LabelPrint, OddRecordsPerPagePrintEveryRecordOnce) {
    printFm1* w = open(records(30));
    perPage(w, "13");
    w->Command12->click();
    QStringList postcodes;
    for (const auto& t : paper.texts())
        if (t.font.FontName == QStringLiteral("黑体") && t.text.trimmed().size() == 6)
            postcodes << t.text.trimmed();
    ASSERT_EQ(postcodes.size(), 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(postcodes[i], QStringLiteral("1%1").arg(i + 1, 5, 10, QChar('0')));
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{3});
    EXPECT_EQ(paper.textsOnPage(1, 2)[0].text, "100014  ");
}

TEST_F(LabelPrint, RecordsPerPage) {
    const struct {
        const char* answer;
        int pageSize;
        bool saysWhy = false;  // more records than the grid's labels: refused with a message
    } cases[] = {{"7.5", 8}, {"6.5", 6},         {"abc", 14},      {"0", 14},
                 {"", 14},   {"-3", 14},         {"20", 14, true}, {"14", 14},
                 {"1", 1},   {"1e10", 14, true}, {"9 个", 9}};
    for (const auto& c : cases) {
        printFm1* w = open(records(30));
        s.startPage = 1;
        s.currentPage = 1;
        dlg->clear();
        perPage(w, QString::fromUtf8(c.answer));
        EXPECT_EQ(s.printRecordset->pageSize(), c.pageSize) << c.answer;
        EXPECT_EQ(w->Text11->text(), QString::number(c.pageSize)) << c.answer;
        EXPECT_EQ(s.endPage, (30 + c.pageSize - 1) / c.pageSize) << c.answer;
        EXPECT_EQ(layoutOf<printFm1>().labelsPerPage, 14);
        ASSERT_EQ(dlg->shown.size(), c.saysWhy ? 2u : 1u) << c.answer;
        if (c.saysWhy) {
            EXPECT_EQ(dlg->shown[1].text, "每页记录数不能超过标签纸上的标签数（14）！");
            EXPECT_EQ(dlg->shown[1].title, "提示信息");
        }
        EXPECT_EQ(dlg->shown[0].text, "请输入每页记录数：");
        EXPECT_EQ(dlg->shown[0].title, "确定记录数");
        EXPECT_EQ(dlg->shown[0].defaultText, "14");
        platform::forms().closeAll();
    }
    // No records: nothing is asked.
    printFm1* w = open(records(0));
    dlg->clear();
    w->Command16->click();
    EXPECT_TRUE(dlg->shown.empty());
}

TEST_F(LabelPrint, ASizeTypedButNotAppliedGoesThroughTheSameCheck) {
    // 999 typed into the box without 记录数/页, then 打印标签 again: the rebuilt records get the
    // size in force, not 999, so every record is shown and printed.
    printFm1* w = open(records(91));
    w->Text11->setText("999");
    dlg->clear();
    core::setPrintRecordset(records(91));
    Q_EMIT core::stateEvents().printRecordsRebuiltFor("printFm1");
    platform::forms().show<printFm1>();
    EXPECT_EQ(dlg->messages(), QStringList{"每页记录数不能超过标签纸上的标签数（14）！"});
    EXPECT_EQ(w->Text11->text(), "14");
    EXPECT_EQ(s.printRecordset->pageSize(), 14);
    EXPECT_EQ(s.endPage, 7);
    w->Command12->click();
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{7});

    // A size the check accepts is applied the same way.
    w->Text11->setText("10");
    core::setPrintRecordset(records(91));
    Q_EMIT core::stateEvents().printRecordsRebuiltFor("printFm1");
    EXPECT_EQ(s.printRecordset->pageSize(), 10);
    EXPECT_EQ(s.endPage, 10);  // the whole range stays whole in pages of the new size
    EXPECT_EQ(w->recordsPerPageInForce(), 10);
    w->Command12->click();
    EXPECT_EQ(paper.pagesPerJob(), (std::vector<int>{7, 10}));
}

TEST_F(LabelPrint, AFailureIsCaughtAtTheCommand) {
    FailingPrinter failing(30);
    printFm1* w = open(records(30), &failing);
    w->Command12->click();
    EXPECT_EQ(dlg->messages(), QStringList{"打印机出错"});
    EXPECT_EQ(dlg->shown.back().title, "提示信息");
    EXPECT_FALSE(failing.jobOpen());
    EXPECT_EQ(failing.count(RecordingCanvas::Kind::JobEnd), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(layoutOf<printFm1>().zoomFactor, 0.35);
    EXPECT_FLOAT_EQ(w->Picture2->Width(), 73.5f);
    // The window stays usable: the next run prints.
    w->setPrinterSurface(&paper);
    w->Command12->click();
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{3});

    // A test print that fails gives the end page back.
    FailingPrinter failingAgain(5);
    w->setPrinterSurface(&failingAgain);
    dlg->clear();
    w->Command9[2]->click();
    w->Command8->click();
    EXPECT_EQ(dlg->messages(), QStringList{"打印机出错"});
    EXPECT_EQ(s.endPage, 3);
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_FALSE(failingAgain.jobOpen());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(layoutOf<printFm1>().zoomFactor, 0.35);
}

TEST_F(LabelPrint, PdfPagesJobsAndPlaces) {
    QTemporaryDir out;
    platform::ProgramPrinter& printer = platform::programPrinter();
    printer.reset();
    printer.setOutputFolder(out.path());
    printFm1* w = open(records(2002));
    w->setPrinterSurface(nullptr);  // the program's printer
    perPage(w, "2");
    w->Command12->click();
    const QStringList files = printer.writtenFiles();
    printer.reset();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(testsupport::pdfPageCount(files[0]), 1000);
    EXPECT_EQ(testsupport::pdfPageCount(files[1]), 1);
    EXPECT_TRUE(testsupport::pdfText(files[1]).contains(QStringLiteral("102002")));
    const QSizeF size = testsupport::pdfPageSizeMm(files[0]);
    EXPECT_NEAR(size.width(), 210, 0.5);
    EXPECT_NEAR(size.height(), 297, 0.5);

    // Page 1 holds records 1 and 2 in one row, each word where the layout puts it.
    std::vector<testsupport::PdfWord> words;
    for (const auto& word : testsupport::pdfWords(files[0]))
        if (word.page == 1) words.push_back(word);
    const struct {
        const char* text;
        double x, y;  // top-left of the item, mm
    } want[] = {{"100001", 0, 7}, {"100002", 105, 7}, {"地址1", 0, 11}, {"地址2", 105, 11},
                {"单位1", 0, 15}, {"单位2", 105, 15}, {"部1", 0, 19},   {"备1", -1, 19},
                {"人1", 8, 23},   {"职1", -1, 23},    {"收", -1, 23},   {"C1", -1, 23},
                {"人2", 113, 23}, {"C2", -1, 23}};
    QStringList texts;
    for (const auto& word : words) texts << word.text;
    EXPECT_EQ(texts.size(), 18) << texts.join(' ').toStdString();  // blanks are no words
    for (const auto& e : want) {
        const QString text = QString::fromUtf8(e.text);
        const auto it = std::find_if(words.begin(), words.end(),
                                     [&](const auto& word) { return word.text == text; });
        ASSERT_NE(it, words.end()) << e.text;
        if (e.x >= 0) {
            EXPECT_NEAR(it->xMin, e.x, 0.6) << e.text;
        }
        EXPECT_NEAR(it->yMin, e.y, 1.0) << e.text;
    }
}
