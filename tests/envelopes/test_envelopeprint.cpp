// Printing envelopes: the printed PDF against the layout (one envelope at its place, moved by
// the move buttons, turned by the orientation dialog), the question before an envelope that
// runs over the paper, jobs of a thousand envelopes, a range past the last record, 打印测试,
// the zoom and page after a run, the printer's orientation put back, and a failure at the
// command.
#include "device/printercanvas.h"
#include "device/recordingcanvas.h"
#include "envelopefixture.h"
#include "envelopes/envelop_orient.h"
#include "envelopes/printfm3.h"
#include "support/apptest.h"
#include "support/failingprinter.h"
#include "support/layoutaccess.h"
#include "support/pdfcheck.h"
#include "support/printservice.h"
#include "support/qtprint.h"

#include <QGuiApplication>

#include <stdexcept>

using envtest::Fields;
using platform::RecordingCanvas;

namespace {

class EnvelopePrint : public AppTest {
protected:
    printFm3* open(platform::RecordsetPtr rs) {
        envtest::usePrintRecords(std::move(rs));
        printFm3* w = platform::forms().show<printFm3>();
        w->setPreviewSurface(&preview);
        w->setPrinterSurface(&paper);
        return w;
    }
    // Prints with the program's printer into PDF files (a new folder each time); gives the
    // words of the first file's first page, and the files.
    std::vector<testsupport::PdfWord> printToPdf(printFm3* w, QStringList* files = nullptr) {
        const QString out = folder->filePath(QStringLiteral("pdf%1").arg(++runs));
        platform::ProgramPrinter& printer = platform::programPrinter();
        printer.reset();
        printer.setOutputFolder(out);
        w->setPrinterSurface(nullptr);
        w->Command12->click();
        const QStringList written = printer.writtenFiles();
        printer.reset();
        if (files) *files = written;
        std::vector<testsupport::PdfWord> words;
        if (written.isEmpty()) return words;
        for (const auto& word : testsupport::pdfWords(written.first()))
            if (word.page == 1) words.push_back(word);
        return words;
    }

    int runs = 0;
    RecordingCanvas preview;
    // A3: the default envelope (五号 at 50, 35) fits it both ways, so no run asks first.
    RecordingCanvas paper{297, 420};
    core::AppState& s = core::state();
};

// The question before a run whose envelope runs over the paper.
const QString kOverrunTitle = QStringLiteral("提示信息");

// The width of two blanks in text item k's font at 100 %.
double twoBlanks(const layout::LayoutState& l, int k) {
    platform::TextItemFont font = l.textItemFont[k];
    font.FontSize = l.fontSizeBase[k];
    RecordingCanvas c;
    c.setFont(font);
    return c.TextWidth(QStringLiteral("  "));
}

Fields oneEnvelope() {
    return {QStringLiteral("135792"), QStringLiteral("北京市海淀区"), QStringLiteral("某某公司"),
            QStringLiteral("张三"),   QStringLiteral("处长"),         QStringLiteral("K9"),
            QStringLiteral("办公室"), QStringLiteral("备用")};
}

// Checks the words of one printed envelope placed at (left, top).
void expectEnvelopeAt(const std::vector<testsupport::PdfWord>& words, double left, double top,
                      const layout::LayoutState& l) {
    const double name = left + 64 + twoBlanks(l, 4);
    const struct {
        const char* text;
        double x, y;
    } want[] = {
        {"1", left + 10, top + 9.5},
        {"3", left + 20.5, top + 9.5},
        {"5", left + 30.6, top + 9.5},
        {"7", left + 40.6, top + 9.5},
        {"9", left + 50.7, top + 9.5},
        {"2", left + 61.3, top + 9.5},
        {"北京市海淀区", left + 53, top + 40},
        {"办公室", left + 53, top + 58},
        {"张三", name, top + 67},
        {"备用", left + 63, top + 76},
    };
    for (const auto& e : want) {
        const QString text = QString::fromUtf8(e.text);
        const auto it = std::find_if(words.begin(), words.end(),
                                     [&](const auto& word) { return word.text == text; });
        ASSERT_NE(it, words.end()) << e.text;
        EXPECT_NEAR(it->xMin, e.x, 0.3) << e.text;
        EXPECT_NEAR(it->yMin, e.y, 1.0) << e.text;
    }
    // The receiver line goes on to the right: the title, then the receive word and the code,
    // which follows it without a blank.
    QStringList texts;
    for (const auto& word : words) texts << word.text;
    const int at = static_cast<int>(texts.indexOf(QStringLiteral("张三")));
    ASSERT_GE(at, 0);
    EXPECT_EQ(texts.mid(at, 3), (QStringList{"张三", "处长", "收K9"}));
    for (int i = at + 1; i < at + 3; ++i) EXPECT_GT(words[i].xMin, words[i - 1].xMax);
}

}  // namespace

TEST_F(EnvelopePrint, PrintsEachEnvelopeAtItsPlaceOnThePaper) {
    printFm3* w = open(envtest::recordsOf({oneEnvelope()}));
    QStringList files;
    // On the program printer's A4 the default envelope runs over the right edge: asked first,
    // 是 prints it as it is.
    dlg->messageAnswers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Yes};
    auto words = printToPdf(w, &files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(testsupport::pdfPageCount(files[0]), 1);
    // The program printer's paper (A4), turned portrait for 横向.
    const QSizeF page = testsupport::pdfPageSizeMm(files[0]);
    EXPECT_NEAR(page.width(), 210, 0.5);
    EXPECT_NEAR(page.height(), 297, 0.5);
    expectEnvelopeAt(words, 50, 35, layoutOf<printFm3>().layout);

    // 信封左移 twice: everything 2 mm further left.
    w->Command8[0]->click();
    w->Command8[0]->click();
    expectEnvelopeAt(printToPdf(w), 48, 35, layoutOf<printFm3>().layout);
    ASSERT_EQ(dlg->messages().size(), 2);
    EXPECT_TRUE(dlg->messages()[0].contains(QStringLiteral("右边超出 71 毫米")));
    EXPECT_TRUE(dlg->messages()[1].contains(QStringLiteral("右边超出 69 毫米")));
    dlg->clear();

    // 纵向 prints landscape pages, on which the envelope fits.
    w->pSetup1_Click();
    Envelop_Orient* dialog = platform::forms().find<Envelop_Orient>();
    ASSERT_NE(dialog, nullptr);
    dialog->Option1->click();
    dialog->close();  // the close box keeps the choice
    printToPdf(w, &files);
    ASSERT_EQ(files.size(), 1);
    const QSizeF landscape = testsupport::pdfPageSizeMm(files[0]);
    EXPECT_NEAR(landscape.width(), 297, 0.5);
    EXPECT_NEAR(landscape.height(), 210, 0.5);
    EXPECT_TRUE(dlg->messages().isEmpty());
}

TEST_F(EnvelopePrint, JobsOfAThousandEnvelopes) {
    printFm3* w = open(envtest::records(1001));
    w->Command12->click();
    EXPECT_EQ(paper.pagesPerJob(), (std::vector<int>{1000, 1}));
    EXPECT_EQ(paper.textsOnPage(2, 1)[6].text, "地址1001");
    EXPECT_TRUE(dlg->messages().isEmpty());
    EXPECT_EQ(paper.orientation(), platform::Orientation::Portrait);
}

TEST_F(EnvelopePrint, ARangePastTheLastRecordEndsThereWithAMessage) {
    printFm3* w = open(envtest::records(5));
    s.startPage = 3;
    s.endPage = 9;  // a range set on other records
    w->Command12->click();
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{3});  // 3, 4, 5 and no empty sheet
    EXPECT_EQ(paper.count(RecordingCanvas::Kind::JobEnd), 1);
    EXPECT_EQ(paper.textsOnPage(1, 3)[6].text, "地址5");
    EXPECT_EQ(dlg->messages(), QStringList{"打印结束 ！"});
    EXPECT_EQ(dlg->shown.back().title, "提示信息");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Envelopes 3 to 5 are records 3 to 5, whatever page size another window has left.
    paper.clearRecording();
    dlg->clear();
    s.endPage = 4;
    s.printRecordset->setPageSize(10);
    w->Command12->click();
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{2});
    ASSERT_GT(paper.texts().size(), 6u);
    EXPECT_EQ(paper.texts()[6].text, "地址3");
    EXPECT_TRUE(dlg->messages().isEmpty());
}

TEST_F(EnvelopePrint, TestPrintAndTheWindowAfterARun) {
    printFm3* w = open(envtest::records(12));
    s.startPage = 2;
    s.endPage = 6;
    w->Form_Activate();
    w->Command11[2]->click();  // page 3
    preview.clearRecording();
    w->Command10->click();  // 打印测试
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{1});
    EXPECT_EQ(paper.textsOnPage(1, 1)[6].text, "地址3");
    EXPECT_EQ(paper.textsOnPage(1, 1)[0].font.FontSize, 16);  // at 100 %
    EXPECT_EQ(s.endPage, 6);
    EXPECT_EQ(s.currentPage, 3);
    EXPECT_EQ(w->Text15->text(), "第 3 页");
    EXPECT_EQ(s.printRecordset->absolutePosition(), 3);

    // 打印 prints the range; afterwards the zoom is back and the page shown is the current
    // page, which is the start page, as the page box says.
    paper.clearRecording();
    preview.clearRecording();
    w->Command12->click();
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{5});
    EXPECT_DOUBLE_EQ(layoutOf<printFm3>().layout.zoomFactor, 0.5);
    EXPECT_DOUBLE_EQ(w->Picture2->Width(), 115.5);
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_EQ(w->Text15->text(), "第 2 页");
    EXPECT_EQ(s.printRecordset->absolutePosition(), 2);
    // What the preview shows after the run: the start page's envelope.
    QStringList shown;
    for (const auto& item : preview.items) {
        if (item.kind == RecordingCanvas::Kind::Cls) shown.clear();
        if (item.kind == RecordingCanvas::Kind::Text) shown << item.text;
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("地址2")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Without records the print buttons do nothing.
    envtest::usePrintRecords(envtest::records(0));
    paper.clearRecording();
    w->Command12->click();
    w->Command10->click();
    EXPECT_TRUE(paper.items.empty());
}

TEST_F(EnvelopePrint, AFailureEndsTheJobAndIsShownOnce) {
    FailingPrinter failing(20);  // in the second envelope
    printFm3* w = open(envtest::records(4));
    w->setPrinterSurface(&failing);
    platform::forms().find<printFm3>()->envelopeOrientation =
        2;  // 纵向: the envelope fits the failing printer's A4
    w->Command12->click();
    EXPECT_EQ(dlg->messages(), QStringList{"打印机出错"});
    EXPECT_EQ(dlg->shown.back().title, "提示信息");
    EXPECT_FALSE(failing.jobOpen());
    EXPECT_EQ(failing.count(RecordingCanvas::Kind::JobEnd), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_DOUBLE_EQ(layoutOf<printFm3>().layout.zoomFactor, 0.5);
    EXPECT_EQ(s.currentPage, 1);
    // The window stays usable.
    w->setPrinterSurface(&paper);
    w->Command12->click();
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{4});
}

TEST_F(EnvelopePrint, TheOrientationDialog) {
    printFm3* w = open(envtest::records(2));
    w->pSetup1_Click();
    Envelop_Orient* d = platform::forms().find<Envelop_Orient>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "选择信封打印方向");
    EXPECT_TRUE(d->Option2->isChecked());  // 横向
    EXPECT_EQ(d->Option1->text(), "纵向");
    EXPECT_EQ(platform::forms().find<printFm3>()->envelopeOrientation, 1);
    d->Option1->click();
    EXPECT_EQ(platform::forms().find<printFm3>()->envelopeOrientation, 2);
    // Left open, a run uses the option chosen at that moment; the printer is turned back
    // after the run.
    w->Command12->click();
    EXPECT_EQ(paper.pageOrientations(),
              (std::vector<platform::Orientation>(2, platform::Orientation::Landscape)));
    EXPECT_EQ(paper.orientation(), platform::Orientation::Portrait);
    d->Command1->click();  // 确认
    EXPECT_EQ(platform::forms().find<Envelop_Orient>(), nullptr);
    w->pSetup1_Click();
    d = platform::forms().find<Envelop_Orient>();
    EXPECT_TRUE(d->Option1->isChecked());
    d->Option2->click();
    paper.clearRecording();
    paper.setOrientation(platform::Orientation::Landscape);  // as a print setup left it
    w->Command12->click();
    EXPECT_EQ(paper.pageOrientations(),
              (std::vector<platform::Orientation>(2, platform::Orientation::Portrait)));
    EXPECT_EQ(paper.orientation(), platform::Orientation::Landscape);
    // A new load of the envelope window sets 横向 again.
    d->Option1->click();
    w->Command23->click();
    open(envtest::records(2));
    EXPECT_EQ(platform::forms().find<printFm3>()->envelopeOrientation, 1);
}

TEST_F(EnvelopePrint, AnEnvelopeOverThePaperIsPrintedOnlyWhenTheUserSaysSo) {
    // The recording paper is A4 (210 × 297); 五号 is 231 × 110, 一号 165 × 109.
    const struct {
        const char* what;
        const char* size;  // menu item, or nullptr for 五号
        int orientation;   // 1 横向 (portrait), 2 纵向 (landscape)
        double left, top;
        const char* overrun;  // nullptr: it fits and nobody is asked
        const char* advice;
    } cases[] = {
        {"五号 at the load's place", nullptr, 1, 50, 35, "右边超出 71 毫米", "选择“纵向”"},
        {"五号 纵向", nullptr, 2, 50, 35, nullptr, nullptr},
        {"五号 纵向 far down", nullptr, 2, 50, 120.5, "下边超出 20.5 毫米", "移到纸张之内"},
        {"一号 at the corner", "envelopDL", 1, 0, 0, nullptr, nullptr},
        {"一号 too far right", "envelopDL", 1, 50, 35, "右边超出 5 毫米", "移到纸张之内"},
        {"一号 above the paper", "envelopDL", 1, 10, -3, "上边超出 3 毫米", "移到纸张之内"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingCanvas a4;
        printFm3* w = open(envtest::records(3));
        w->setPrinterSurface(&a4);
        if (c.size) w->menuItem(QString::fromLatin1(c.size))->trigger();
        platform::forms().find<printFm3>()->envelopeOrientation =
            static_cast<int16_t>(c.orientation);
        w->setEnvelopePlace(c.left, c.top);
        for (const bool testPrint : {false, true}) {
            for (const auto answer : {platform::MsgAnswer::No, platform::MsgAnswer::Yes}) {
                a4.clearRecording();
                dlg->clear();
                dlg->messageAnswers = {answer};
                (testPrint ? w->Command10 : w->Command12)->click();
                if (!c.overrun) {
                    EXPECT_TRUE(dlg->messages().isEmpty());
                    EXPECT_EQ(a4.pagesPerJob(), std::vector<int>{testPrint ? 1 : 3});
                    continue;
                }
                // Asked once, before anything is printed.
                ASSERT_EQ(dlg->shown.size(), 1u);
                const auto& question = dlg->shown[0];
                EXPECT_EQ(question.title, kOverrunTitle);
                EXPECT_EQ(question.buttons, platform::MsgButtons::YesNo);
                EXPECT_TRUE(question.text.contains(QString::fromUtf8(c.overrun)))
                    << question.text.toStdString();
                EXPECT_TRUE(question.text.contains(QStringLiteral("打印机设置")));
                EXPECT_TRUE(question.text.contains(QString::fromUtf8(c.advice)))
                    << question.text.toStdString();
                if (answer == platform::MsgAnswer::No) {
                    // 否 prints nothing and leaves the window as it was.
                    EXPECT_TRUE(a4.items.empty());
                    EXPECT_DOUBLE_EQ(layoutOf<printFm3>().layout.zoomFactor, 0.5);
                } else {
                    EXPECT_EQ(a4.pagesPerJob(), std::vector<int>{testPrint ? 1 : 3});
                    // As it is, at its place.
                    EXPECT_DOUBLE_EQ(a4.texts()[6].x, c.left + 53);
                }
            }
        }
        platform::forms().closeAll();
    }
}

TEST_F(EnvelopePrint, WithoutAPrinterOnlyThatIsSaid) {
    // The print service runs and lists no printer, or it was not running when the printers
    // were looked for.
    using testsupport::PrintServiceAt;
    for (const auto service :
         {PrintServiceAt::Service::Running, PrintServiceAt::Service::NotRunning}) {
        printFm3* w = open(envtest::records(2));
        platform::ProgramPrinter& printer = platform::programPrinter();
        printer.reset();
        printer.setNoPrinter();
        w->setPrinterSurface(nullptr);
        dlg->clear();
        {
            const PrintServiceAt at(service);
            ASSERT_TRUE(at.ready());
            w->Command12->click();
            EXPECT_EQ(dlg->messages(),
                      QStringList{
                          service == PrintServiceAt::Service::Running
                              ? QStringLiteral("没有可用的打印机，不能打印！")
                              : QStringLiteral("打印服务没有运行：无法连接 %1").arg(at.address())});
        }
        printer.reset();
        platform::forms().closeAll();
    }
}
