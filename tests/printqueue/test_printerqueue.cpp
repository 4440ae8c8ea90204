// The program's printer on a real print queue: the same page as on a PDF, moved by the
// queue's printable area, on the paper and in the orientation asked for; a queue that is
// stopped or refuses jobs, or a print service that is not running, is reported once and gets no
// job; a print service that starts after the program is found by the next run or print setup.
#include "device/printercanvas.h"
#include "device/printercatalogue.h"
#include "support/printservice.h"
#include "support/qtprint.h"
#include "support/queuetest.h"
#include "support/sheetcheck.h"
#include "widgets/printsetup.h"
#include "widgets/qtprintercatalogue.h"
#include "widgets/scripteddialogs.h"

#include <QFile>
#include <QPrinter>

#include <cups/cups.h>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace platform;
using queuetest::jobSummary;
using testsupport::CupsQueue;

namespace {

class PrinterQueue : public ::testing::Test {
protected:
    void SetUp() override {
        dialogs = installScriptedDialogs();
        programPrinter().reset();
    }
    void TearDown() override { programPrinter().reset(); }

    // Two pages: texts near the corner and across the page, a frame, and a second page.
    static void printSample(ProgramPrinter& p) {
        PrintRun run(p);
        p.setFontSize(20);
        const struct {
            double x, y;
            const char* text;
        } texts[] = {{0, 0, "地址ABC"}, {60, 40, "XYZ单位"}, {120, 70, "右边"}};
        for (const auto& t : texts) {
            p.setCurrentX(t.x);
            p.setCurrentY(t.y);
            p.Print(QString::fromUtf8(t.text));
        }
        p.setDrawWidth(10);
        p.Line(5, 20, 90, 20);
        p.Line(90, 20, 90, 80);
        p.Line(90, 80, 5, 80);
        p.Line(5, 80, 5, 20);
        p.NewPage();
        p.Print(QStringLiteral("第二页"));
    }

    std::shared_ptr<ScriptedDialogs> dialogs;
};

}  // namespace

TEST_F(PrinterQueue, SamePageAsOnAPdfMovedByThePrintableArea) {
    ASSERT_QUEUE(queue);
    const struct {
        const char* what;
        QPageSize setupPaper;  // chosen with the queue in the print setup; invalid: its own
        QSizeF paper;          // set by the program, mm; invalid: none
        Orientation orientation;
        const char* marginsOf;  // the queue's paper whose edges apply
        QSizeF page;            // as oriented, mm
    } cases[] = {
        {"the queue's paper", QPageSize(), QSizeF(), Orientation::Portrait, "A4", QSizeF(210, 297)},
        {"landscape", QPageSize(), QSizeF(), Orientation::Landscape, "A4", QSizeF(297, 210)},
        {"A5 chosen in the setup", QPageSize(QPageSize::A5), QSizeF(), Orientation::Portrait, "A5",
         QSizeF(148, 210)},
        {"the program's own paper after A5", QPageSize(QPageSize::A5), QSizeF(162, 229),
         Orientation::Portrait, "", QSizeF(162, 229)},
        {"the program's own paper wider than tall", QPageSize(), QSizeF(220, 110),
         Orientation::Portrait, "", QSizeF(220, 110)},
        {"that paper in landscape", QPageSize(), QSizeF(220, 110), Orientation::Landscape, "",
         QSizeF(110, 220)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramPrinter& p = programPrinter();
        p.reset();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        // The page on a PDF …
        p.setPdfFile(pdf);
        if (c.setupPaper.isValid()) p.setPageSize(c.setupPaper);
        if (c.paper.isValid()) p.setPaperSize(c.paper.width(), c.paper.height());
        p.setOrientation(c.orientation);
        printSample(p);
        // … and on the queue, chosen in the print setup.
        std::unique_ptr<QPrinter> copy = setupCopy(p);
        queue->setupChoice(c.setupPaper)(*copy);
        adoptSetup(p, *copy, Orientation::Portrait);
        ASSERT_EQ(p.printerName(), queue->name());
        if (c.paper.isValid()) p.setPaperSize(c.paper.width(), c.paper.height());
        p.setOrientation(c.orientation);
        // The sheet goes through narrow edge first: a page wider than tall lies on it turned a
        // quarter anticlockwise, the sheet's bottom edge on the page's left.
        const QMarginsF sheet = CupsQueue::printableMarginsMm(QString::fromLatin1(c.marginsOf));
        const bool turned = c.page.width() > c.page.height();
        const QMarginsF m =
            turned ? QMarginsF(sheet.bottom(), sheet.left(), sheet.top(), sheet.right()) : sheet;
        EXPECT_NEAR(p.ScaleWidth(), c.page.width() - m.left() - m.right(), 0.01);
        EXPECT_NEAR(p.ScaleHeight(), c.page.height() - m.top() - m.bottom(), 0.01);
        printSample(p);
        EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->messages().join(' ').toStdString();

        const auto jobs = queue->takeJobs();
        ASSERT_EQ(jobSummary(jobs), std::vector<std::string>{"completed 2"});
        // The sheet has the paper's size (either way up).
        const QSizeF size = testsupport::pdfPageSizeMm(jobs[0].pdf);
        EXPECT_NEAR(std::min(size.width(), size.height()),
                    std::min(c.page.width(), c.page.height()), 0.5);
        EXPECT_NEAR(std::max(size.width(), size.height()),
                    std::max(c.page.width(), c.page.height()), 0.5);
        const QSizeF onPdf = testsupport::pdfPageSizeMm(pdf);
        EXPECT_NEAR(onPdf.width(), c.page.width(), 0.5);
        EXPECT_NEAR(onPdf.height(), c.page.height(), 0.5);
        for (int page = 1; page <= 2; ++page) {
            const auto match =
                testsupport::matchSheet(pdf, page, jobs[0].pdf, page, QPointF(m.left(), m.top()));
            EXPECT_TRUE(match.same()) << "page " << page << ": " << match;
        }
    }
}

TEST_F(PrinterQueue, AStoppedOrRefusingQueueIsReportedOnceAndGetsNoJob) {
    ASSERT_QUEUE(queue);
    const struct {
        bool (CupsQueue::*close)();
        bool (CupsQueue::*open)();
        const char* message;
    } cases[] = {
        {&CupsQueue::stop, &CupsQueue::resume, "打印机已停止：TestQueue"},
        {&CupsQueue::reject, &CupsQueue::accept, "打印机不接受打印作业：TestQueue"},
    };
    ProgramPrinter& p = programPrinter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        queue->makeProgramPrinter();
        dialogs->clear();
        ASSERT_TRUE((queue->*c.close)());
        {
            PrintRun run(p);
            JobPageCounter counter;
            for (int i = 0; i < 1500; ++i) {  // a run of two jobs
                p.Print(QStringLiteral("页"));
                counter.pageFinished(p);
                p.NewPage();
            }
        }
        EXPECT_FALSE(p.jobOpen());
        EXPECT_EQ(dialogs->messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(dialogs->shown.back().title, "提示信息");
        EXPECT_TRUE(queue->unfinishedJobs().empty());
        EXPECT_TRUE(queue->takeJobs().empty());

        // Open again, the next run prints.
        ASSERT_TRUE((queue->*c.open)());
        dialogs->clear();
        {
            PrintRun run(p);
            p.Print(QStringLiteral("页"));
        }
        EXPECT_TRUE(dialogs->messages().isEmpty());
        EXPECT_EQ(jobSummary(queue->takeJobs()), std::vector<std::string>{"completed 1"});
    }

    // A queue that starts refusing while a job is drawn: the job is reported as not taken.
    queue->makeProgramPrinter();
    dialogs->clear();
    {
        PrintRun run(p);
        p.Print(QStringLiteral("页"));
        ASSERT_TRUE(queue->reject());
        p.NewPage();
        p.Print(QStringLiteral("页"));
    }
    ASSERT_TRUE(queue->accept());
    EXPECT_FALSE(p.jobOpen());
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_TRUE(
        dialogs->messages()[0].startsWith(QStringLiteral("打印作业未送到打印机：TestQueue")))
        << dialogs->messages()[0].toStdString();
    EXPECT_TRUE(queue->takeJobs().empty());
}

TEST_F(PrinterQueue, APrintServiceThatIsNotRunningIsNamedAndGetsNoJob) {
    ASSERT_QUEUE(queue);
    // The print service is reached at an address where nothing answers.
    QTemporaryDir nowhere;
    ASSERT_TRUE(nowhere.isValid());
    const QByteArray noService = QFile::encodeName(nowhere.filePath(QStringLiteral("cups.sock")));
    struct ServiceAt {
        explicit ServiceAt(const QByteArray& server) { cupsSetServer(server.constData()); }
        ~ServiceAt() { cupsSetServer(CupsQueue::get()->server().toLatin1().constData()); }
    };
    const QString message = QStringLiteral("打印服务没有运行：TestQueue（无法连接 %1）")
                                .arg(QFile::decodeName(noService));
    ProgramPrinter& p = programPrinter();
    for (const bool whileDrawing : {false, true}) {
        SCOPED_TRACE(whileDrawing ? "stopped while the job is drawn" : "stopped before");
        queue->makeProgramPrinter();
        dialogs->clear();
        {
            std::unique_ptr<ServiceAt> down;
            if (!whileDrawing) down = std::make_unique<ServiceAt>(noService);
            PrintRun run(p);
            p.Print(QStringLiteral("页"));
            if (whileDrawing) down = std::make_unique<ServiceAt>(noService);
            p.NewPage();
            p.Print(QStringLiteral("页"));
            p.EndDoc();
            EXPECT_FALSE(p.jobOpen());
        }
        EXPECT_EQ(dialogs->messages(), QStringList{message});
        EXPECT_EQ(dialogs->shown.back().title, "提示信息");
        EXPECT_TRUE(queue->unfinishedJobs().empty());
        EXPECT_TRUE(queue->takeJobs().empty());
    }

    // With the service back the next run prints.
    dialogs->clear();
    {
        PrintRun run(p);
        p.Print(QStringLiteral("页"));
    }
    EXPECT_TRUE(dialogs->messages().isEmpty());
    EXPECT_EQ(jobSummary(queue->takeJobs()), std::vector<std::string>{"completed 1"});
}

TEST_F(PrinterQueue, APrintServiceThatStartsAfterTheProgramIsLookedForAgain) {
    ASSERT_QUEUE(queue);
    ProgramPrinter& p = programPrinter();
    // The program starts while nothing answers where the print service is looked for: it finds
    // no printer.
    const auto startWithoutService = [&] {
        const testsupport::PrintServiceAt down(testsupport::PrintServiceAt::Service::NotRunning);
        p.reset();
        EXPECT_FALSE(p.hasPrinter());
    };
    {
        // A run while the service is still not running looks again, finds none and says why.
        const testsupport::PrintServiceAt down(testsupport::PrintServiceAt::Service::NotRunning);
        p.reset();
        dialogs->clear();
        {
            PrintRun run(p);
            p.Print(QStringLiteral("页"));
        }
        EXPECT_EQ(dialogs->messages(),
                  QStringList{QStringLiteral("打印服务没有运行：无法连接 %1").arg(down.address())});
        EXPECT_FALSE(p.hasPrinter());
    }
    // Once the service runs, the next run finds its printer and prints.
    dialogs->clear();
    {
        PrintRun run(p);
        p.Print(QStringLiteral("页"));
    }
    EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->messages().join(' ').toStdString();
    EXPECT_EQ(p.printerName(), queue->name());
    EXPECT_EQ(jobSummary(queue->takeJobs()), std::vector<std::string>{"completed 1"});

    // So does the print setup: the dialog is shown the printer found.
    startWithoutService();
    const std::unique_ptr<QPrinter> copy = setupCopy(p);
    EXPECT_EQ(copy->printerName(), queue->name());
    EXPECT_EQ(copy->outputFormat(), QPrinter::NativeFormat);
    EXPECT_EQ(p.printerName(), queue->name());

    // A service that runs and lists no printer: printing says there is none.
    startWithoutService();
    {
        const struct QtCatalogueAfter {
            ~QtCatalogueAfter() { installQtPrinterCatalogue(); }
        } restore;
        setPrinterCatalogue(nullptr);
        dialogs->clear();
        {
            PrintRun run(p);
            p.Print(QStringLiteral("页"));
        }
        EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("没有可用的打印机，不能打印！")});
    }
    EXPECT_TRUE(queue->takeJobs().empty());
}
