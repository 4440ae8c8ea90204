// Two-column labels printed through a real print queue, chosen in the label window's print
// setup: the sheets as the PDF seam prints them, moved by the queue's printable area; long runs
// in jobs of 1000 pages that arrive in order; the orientation of the setup; a stopped or
// refusing queue.
#include "device/printercanvas.h"
#include "device/recordingcanvas.h"
#include "labels/labelfixture.h"
#include "labels/printfm1.h"
#include "support/apptest.h"
#include "support/printservice.h"
#include "support/qtprint.h"
#include "support/queuetest.h"
#include "support/sheetcheck.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>

using labeltest::records;
using labeltest::usePrintRecords;
using queuetest::jobSummary;
using testsupport::CupsQueue;

namespace {

class LabelQueue : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        platform::programPrinter().reset();
    }
    void TearDown() override {
        platform::programPrinter().reset();
        AppTest::TearDown();
    }

    printFm1* open(platform::RecordsetPtr rs) {
        usePrintRecords(std::move(rs));
        printFm1* w = platform::forms().show<printFm1>();
        w->setPreviewSurface(&preview);
        w->setPrinterSurface(nullptr);  // the program's printer
        return w;
    }
    // 打印机设置 confirmed with the queue, in the orientation given.
    void chooseQueue(printFm1* w, CupsQueue* queue, bool landscape = false) {
        dlg->printSetupAnswers = {platform::PrintSetupResult{landscape}};
        dlg->printSetupChoices = {[queue, landscape](QPrinter& p) {
            queue->setupChoice()(p);
            p.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        }};
        w->menuItem("pSetup2")->trigger();
        ASSERT_EQ(platform::programPrinter().printerName(), queue->name());
    }
    // The same run through the PDF seam: its files, one a job.
    QStringList printToFolder(printFm1* w) {
        platform::ProgramPrinter& printer = platform::programPrinter();
        printer.clearWrittenFiles();
        printer.setOutputFolder(folder->filePath(QStringLiteral("seam")));
        w->Command12->click();
        printer.setOutputFolder(QString());
        return printer.writtenFiles();
    }

    platform::RecordingCanvas preview;
    core::AppState& s = core::state();
};

}  // namespace

TEST_F(LabelQueue, SheetsAreThePdfPagesMovedByThePrintableArea) {
    ASSERT_QUEUE(queue);
    printFm1* w = open(records(30));
    chooseQueue(w, queue);
    w->Command12->click();
    EXPECT_TRUE(dlg->messages().isEmpty()) << dlg->messages().join(' ').toStdString();
    const auto jobs = queue->takeJobs();
    ASSERT_EQ(jobSummary(jobs), std::vector<std::string>{"completed 3"});
    const QSizeF size = testsupport::pdfPageSizeMm(jobs[0].pdf);
    EXPECT_NEAR(size.width(), 210, 0.5);
    EXPECT_NEAR(size.height(), 297, 0.5);
    EXPECT_EQ(w->layout().zoomFactor, 0.35);

    const QStringList seam = printToFolder(w);
    ASSERT_EQ(seam.size(), 1);
    ASSERT_EQ(testsupport::pdfPageCount(seam[0]), 3);
    const QMarginsF m = CupsQueue::printableMarginsMm();
    for (int page = 1; page <= 3; ++page) {
        const auto match =
            testsupport::matchSheet(seam[0], page, jobs[0].pdf, page, QPointF(m.left(), m.top()));
        EXPECT_TRUE(match.same()) << "page " << page << ": " << match;
    }

    // 打印测试 sends the page on view alone.
    w->Command9[2]->click();
    w->Command8->click();
    const auto test = queue->takeJobs();
    ASSERT_EQ(jobSummary(test), std::vector<std::string>{"completed 1"});
    EXPECT_TRUE(
        testsupport::matchSheet(seam[0], 2, test[0].pdf, 1, QPointF(m.left(), m.top())).same());
}

TEST_F(LabelQueue, ARunOf2500PagesArrivesAsThreeJobsInOrder) {
    ASSERT_QUEUE(queue);
    printFm1* w = open(records(2500));
    dlg->inputAnswers = {QStringLiteral("1")};  // 记录数/页: one record a sheet
    w->Command16->click();
    ASSERT_EQ(s.endPage, 2500);
    chooseQueue(w, queue);
    w->Command12->click();
    EXPECT_TRUE(dlg->messages().isEmpty()) << dlg->messages().join(' ').toStdString();
    const auto jobs = queue->takeJobs();
    ASSERT_EQ(jobSummary(jobs),
              (std::vector<std::string>{"completed 1000", "completed 1000", "completed 500"}));
    EXPECT_LT(jobs[0].id, jobs[1].id);
    EXPECT_LT(jobs[1].id, jobs[2].id);

    // Each job begins with the record that follows the last one's: its sheets are those of
    // the seam's files, which hold the records in order.
    const QStringList seam = printToFolder(w);
    ASSERT_EQ(seam.size(), 3);
    EXPECT_TRUE(testsupport::pdfText(seam[1], 1).contains(QStringLiteral("101001")));
    EXPECT_TRUE(testsupport::pdfText(seam[2], 500).contains(QStringLiteral("102500")));
    const QMarginsF m = CupsQueue::printableMarginsMm();
    const struct { int job, page; } sheets[] = {{0, 1}, {1, 1}, {1, 1000}, {2, 1}, {2, 500}};
    for (const auto& c : sheets) {
        const auto match = testsupport::matchSheet(seam[c.job], c.page, jobs[c.job].pdf, c.page,
                                                   QPointF(m.left(), m.top()));
        EXPECT_TRUE(match.same()) << "job " << c.job + 1 << " page " << c.page << ": " << match;
    }
}

TEST_F(LabelQueue, TheSetupsLandscapeTurnsThePageOnTheSheet) {
    ASSERT_QUEUE(queue);
    printFm1* w = open(records(14));
    chooseQueue(w, queue, true);
    EXPECT_EQ(platform::programPrinter().orientation(), platform::Orientation::Landscape);
    // The portrait sheet of labels runs over the landscape sheet: asked first, 是 prints it so.
    dlg->messageAnswers = {platform::MsgAnswer::Yes};
    w->Command12->click();
    EXPECT_EQ(dlg->messages().size(), 1);
    const auto jobs = queue->takeJobs();
    ASSERT_EQ(jobSummary(jobs), std::vector<std::string>{"completed 1"});
    // The queue's portrait sheet carries the landscape page turned a quarter anticlockwise:
    // its bottom edge runs along the page's left, its left edge along the page's top.
    dlg->messageAnswers = {platform::MsgAnswer::Yes};
    const QStringList seam = printToFolder(w);
    ASSERT_EQ(seam.size(), 1);
    const QSizeF page = testsupport::pdfPageSizeMm(seam[0]);
    EXPECT_NEAR(page.width(), 297, 0.5);
    EXPECT_NEAR(page.height(), 210, 0.5);
    const QMarginsF sheet = CupsQueue::printableMarginsMm();
    const auto match =
        testsupport::matchSheet(seam[0], 1, jobs[0].pdf, 1, QPointF(sheet.bottom(), sheet.left()));
    EXPECT_TRUE(match.same()) << match;
}

TEST_F(LabelQueue, AStoppedOrRefusingQueueGivesOneMessageAndTheNextRunPrints) {
    ASSERT_QUEUE(queue);
    const struct {
        bool (CupsQueue::*close)();
        bool (CupsQueue::*open)();
        const char* message;
    } cases[] = {
        {&CupsQueue::stop, &CupsQueue::resume, "打印机已停止：TestQueue"},
        {&CupsQueue::reject, &CupsQueue::accept, "打印机不接受打印作业：TestQueue"},
    };
    printFm1* w = open(records(30));
    chooseQueue(w, queue);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        dlg->clear();
        ASSERT_TRUE((queue->*c.close)());
        w->Command12->click();
        EXPECT_EQ(dlg->messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(dlg->shown.back().title, "提示信息");
        EXPECT_FALSE(platform::programPrinter().jobOpen());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(w->layout().zoomFactor, 0.35);
        EXPECT_TRUE(queue->unfinishedJobs().empty());
        EXPECT_TRUE(queue->takeJobs().empty());

        ASSERT_TRUE((queue->*c.open)());
        dlg->clear();
        w->Command12->click();
        EXPECT_TRUE(dlg->messages().isEmpty()) << dlg->messages().join(' ').toStdString();
        EXPECT_EQ(jobSummary(queue->takeJobs()), std::vector<std::string>{"completed 3"});
    }
}

TEST_F(LabelQueue, APrintServiceThatStartsAfterTheProgramIsFoundByPrintTestPrintAndSetup) {
    ASSERT_QUEUE(queue);
    printFm1* w = open(records(30));
    platform::ProgramPrinter& printer = platform::programPrinter();
    // The program started while the print service was not running: it has no printer.
    const auto startWithoutService = [&] {
        const testsupport::PrintServiceAt down(testsupport::PrintServiceAt::Service::NotRunning);
        printer.reset();
        ASSERT_FALSE(printer.hasPrinter());
        dlg->clear();
    };

    // 打印 finds the queue before it checks the page: the portrait labels run over the queue's
    // landscape sheet, and 否 prints nothing.
    startWithoutService();
    printer.setOrientation(platform::Orientation::Landscape);
    dlg->messageAnswers = {platform::MsgAnswer::No};
    w->Command12->click();
    ASSERT_EQ(dlg->messages().size(), 1);
    EXPECT_TRUE(dlg->messages()[0].startsWith(QStringLiteral("标签纸超出了打印纸张")))
        << dlg->messages()[0].toStdString();
    EXPECT_EQ(printer.printerName(), queue->name());
    EXPECT_TRUE(queue->takeJobs().empty());

    const struct {
        const char* what;
        QPushButton* button;
        const char* jobs;
    } runs[] = {{"打印", w->Command12, "completed 3"}, {"打印测试", w->Command8, "completed 1"}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        startWithoutService();
        run.button->click();
        EXPECT_TRUE(dlg->messages().isEmpty()) << dlg->messages().join(' ').toStdString();
        EXPECT_EQ(jobSummary(queue->takeJobs()), std::vector<std::string>{run.jobs});
    }

    // 打印机设置 shows the queue found, and confirming it unchanged keeps it.
    startWithoutService();
    dlg->printSetupAnswers = {platform::PrintSetupResult{}};
    w->menuItem("pSetup2")->trigger();
    EXPECT_EQ(printer.printerName(), queue->name());
    EXPECT_TRUE(printer.pdfFile().isEmpty());
}
