// An envelope and a format-2 address-book page printed through a real print queue: the sheets
// are the pages the PDF seam prints, moved by the queue's printable area (turned with a
// landscape page).
#include "addressbook/printfm10.h"
#include "core/stateevents.h"
#include "device/printercanvas.h"
#include "device/recordingcanvas.h"
#include "envelopes/envelopefixture.h"
#include "envelopes/printfm3.h"
#include "support/apptest.h"
#include "support/qtprint.h"
#include "support/queuetest.h"
#include "support/sheetcheck.h"

using queuetest::jobSummary;
using testsupport::CupsQueue;

namespace {

class WindowQueue : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        platform::programPrinter().reset();
    }
    void TearDown() override {
        platform::programPrinter().reset();
        AppTest::TearDown();
    }
    // 打印 of `w` through the PDF seam: its files, one a job.
    QStringList printToFolder(QPushButton* print) {
        platform::ProgramPrinter& printer = platform::programPrinter();
        printer.clearWrittenFiles();
        printer.setOutputFolder(folder->filePath(QStringLiteral("seam")));
        print->click();
        printer.setOutputFolder(QString());
        return printer.writtenFiles();
    }
    // Every sheet of the queue's job is the seam's page at the printable area's corner.
    void expectSameSheets(const QString& seam, const QString& job, int pages, QPointF corner) {
        ASSERT_EQ(testsupport::pdfPageCount(seam), pages);
        for (int page = 1; page <= pages; ++page) {
            const auto match = testsupport::matchSheet(seam, page, job, page, corner);
            EXPECT_TRUE(match.same()) << "page " << page << ": " << match;
        }
    }

    platform::RecordingCanvas preview;
    core::AppState& s = core::state();
};

}  // namespace

TEST_F(WindowQueue, EnvelopesInBothOrientations) {
    ASSERT_QUEUE(queue);
    envtest::usePrintRecords(envtest::records(2));
    printFm3* w = platform::forms().show<printFm3>();
    w->setPreviewSurface(&preview);
    w->setPrinterSurface(nullptr);  // the program's printer
    const QMarginsF m = CupsQueue::printableMarginsMm();
    for (int orientation : {1, 2}) {
        // 横向 (1) prints on the portrait sheet, 纵向 (2) turns the page on it.
        w->envelopeOrientation = static_cast<int16_t>(orientation);
        queue->makeProgramPrinter();
        // On the portrait sheet the envelope at its place runs over the right edge: each run
        // asks first, and 是 prints it as it is.
        dlg->clear();
        dlg->messageAnswers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Yes};
        w->Command12->click();
        if (orientation == 1) {
            ASSERT_EQ(dlg->messages().size(), 1);
            EXPECT_TRUE(dlg->messages()[0].contains(QStringLiteral("右边超出")));
            dlg->clear();
        }
        EXPECT_TRUE(dlg->messages().isEmpty()) << dlg->messages().join(' ').toStdString();
        const auto jobs = queue->takeJobs();
        ASSERT_EQ(jobSummary(jobs), std::vector<std::string>{"completed 2"}) << orientation;
        const QStringList seam = printToFolder(w->Command12);
        ASSERT_EQ(seam.size(), 1);
        const QSizeF page = testsupport::pdfPageSizeMm(seam[0]);
        EXPECT_NEAR(page.width(), orientation == 1 ? 210 : 297, 0.5);
        const QPointF corner =
            orientation == 1 ? QPointF(m.left(), m.top()) : QPointF(m.bottom(), m.left());
        expectSameSheets(seam[0], jobs[0].pdf, 2, corner);
    }
}

TEST_F(WindowQueue, AFormat2PageIsLandscape) {
    ASSERT_QUEUE(queue);
    // Records of the six format-2 columns, each paired with its standard field.
    const QStringList columns = {QStringLiteral("人名"), QStringLiteral("职务"),
                                 QStringLiteral("单位"), QStringLiteral("地址"),
                                 QStringLiteral("邮编"), QStringLiteral("电话")};
    auto t = std::make_shared<platform::Table>();
    for (const QString& c : columns) t->columns.push_back({c, 50});
    for (int i = 1; i <= 50; ++i)
        for (const QString& c : columns) t->append(platform::Value(c + QString::number(i)));
    s.list2 = s.list3 = columns;
    core::setPrintRecordset(platform::Recordset::open(t, QStringLiteral("t")));
    printFm10* w = platform::forms().show<printFm10>();
    w->setPreviewSurface(&preview);
    w->setPrinterSurface(nullptr);
    // 打印机设置 of the book picks the queue; the table run prints landscape whatever it says.
    dlg->printSetupAnswers = {platform::PrintSetupResult{false}};
    dlg->printSetupChoices = {queue->setupChoice()};
    w->menuItem("pSetup2")->trigger();
    ASSERT_EQ(platform::programPrinter().printerName(), queue->name());
    w->Command2->click();
    EXPECT_TRUE(dlg->messages().isEmpty()) << dlg->messages().join(' ').toStdString();
    const auto jobs = queue->takeJobs();
    ASSERT_EQ(jobSummary(jobs), std::vector<std::string>{"completed 2"});
    const QStringList seam = printToFolder(w->Command2);
    ASSERT_EQ(seam.size(), 1);
    const QSizeF page = testsupport::pdfPageSizeMm(seam[0]);
    EXPECT_NEAR(page.width(), 297, 0.5);
    EXPECT_NEAR(page.height(), 210, 0.5);
    const QMarginsF m = CupsQueue::printableMarginsMm();
    expectSameSheets(seam[0], jobs[0].pdf, 2, QPointF(m.bottom(), m.left()));
}
