// The program's printer: PDF output read back, page breaks, job splitting, print setup and a
// printer that cannot start.
#include "device/printercanvas.h"
#include "device/printercatalogue.h"
#include "support/pdfcheck.h"
#include "support/printertofolder.h"
#include "support/printservice.h"
#include "support/programrun.h"
#include "support/qtprint.h"
#include "support/skippedrows.h"
#include "widgets/printsetup.h"
#include "widgets/qtprintercatalogue.h"
#include "widgets/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

using namespace platform;
using namespace testsupport;

namespace {

class ProgramPrinterTest : public PrinterToFolder {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
};

// Pages with one text each, split into jobs of 1000 as the renderers do.
void printPages(PagedCanvas& p, int pages) {
    JobPageCounter counter;
    for (int i = 1; i <= pages; ++i) {
        p.setCurrentX(10);
        p.setCurrentY(10);
        p.Print(QStringLiteral("p%1").arg(i));
        counter.pageFinished(p);
        p.NewPage();
    }
    p.EndDoc();
}

}  // namespace

TEST_F(ProgramPrinterTest, PdfHoldsTheTextsWhereTheModelPutThem) {
    ProgramPrinter& p = programPrinter();
    PrintRun run(p);
    EXPECT_DOUBLE_EQ(p.ScaleWidth(), 210);
    EXPECT_NEAR(p.ScaleHeight(), 297, 1e-9);

    p.setFontName(QStringLiteral("宋体"));
    p.setFontSize(12);
    p.setCurrentX(20);
    p.setCurrentY(30);
    const QString wide = QStringLiteral("宽宽宽宽宽");
    const double wWide = p.TextWidth(wide);
    const double wLead = p.TextWidth(wide + QStringLiteral("  "));
    const double h = p.TextHeight();
    p.Print(wide + QStringLiteral("  "), true);
    p.Print(QStringLiteral("ABC"));
    p.Print(QStringLiteral("第二行"));
    p.NewPage();
    p.setCurrentX(50);
    p.setCurrentY(100);
    p.Print(QStringLiteral("第二页"));
    p.NewPage();  // the last page ended exactly: no empty sheet follows
    p.EndDoc();

    ASSERT_EQ(p.writtenFiles(), QStringList{path(QStringLiteral("job-0001.pdf"))});
    const QString file = p.writtenFiles().first();
    EXPECT_EQ(pdfPageCount(file), 2);
    const QSizeF size = pdfPageSizeMm(file);
    EXPECT_NEAR(size.width(), 210, 0.1);
    EXPECT_NEAR(size.height(), 297, 0.1);

    const auto words = pdfWords(file);
    ASSERT_EQ(words.size(), 4u);
    auto word = [&](const QString& t) {
        for (const auto& w : words)
            if (w.text == t) return w;
        ADD_FAILURE() << "missing " << t.toStdString();
        return PdfWord{};
    };
    const PdfWord w0 = word(wide), w1 = word(QStringLiteral("ABC")),
                  w2 = word(QStringLiteral("第二行")), w3 = word(QStringLiteral("第二页"));
    EXPECT_EQ(w0.page, 1);
    EXPECT_EQ(w3.page, 2);
    // Left edges and the drawn width follow the model within a fraction of a millimetre.
    EXPECT_NEAR(w0.xMin, 20, 0.3);
    EXPECT_NEAR(w0.xMax, 20 + wWide, 0.3);
    EXPECT_NEAR(w1.xMin, 20 + wLead, 0.3);
    EXPECT_NEAR(w2.xMin, 0, 0.3);
    EXPECT_NEAR(w3.xMin, 50, 0.3);
    // Tops at the print position, the next line one font height lower.
    EXPECT_NEAR(w0.yMin, 30, 0.5);
    EXPECT_NEAR(w1.yMin, 30, 0.5);
    EXPECT_NEAR(w2.yMin - w0.yMin, h, 0.3);
    EXPECT_NEAR(w3.yMin, 100, 0.5);

    const QString text = pdfText(file);
    EXPECT_LT(text.indexOf(wide), text.indexOf(QStringLiteral("第二行")));
    EXPECT_LT(text.indexOf(QStringLiteral("第二行")), text.indexOf(QStringLiteral("第二页")));
}

TEST_F(ProgramPrinterTest, OrientationAndPaperSizeShapeThePage) {
    ProgramPrinter& p = programPrinter();
    p.setOrientation(Orientation::Landscape);
    EXPECT_NEAR(p.ScaleWidth(), 297, 1e-9);
    p.Print(QStringLiteral("横向"));
    p.EndDoc();
    p.setOrientation(Orientation::Portrait);
    p.setPaperSize(100, 150);
    EXPECT_NEAR(p.ScaleWidth(), 100, 1e-9);
    p.Print(QStringLiteral("小纸"));
    p.EndDoc();
    // The orientation lasts from job to job until it is set again.
    EXPECT_EQ(p.orientation(), Orientation::Portrait);

    const QStringList files = p.writtenFiles();
    ASSERT_EQ(files.size(), 2);
    EXPECT_NEAR(pdfPageSizeMm(files[0]).width(), 297, 0.1);
    EXPECT_NEAR(pdfPageSizeMm(files[0]).height(), 210, 0.1);
    // A custom paper comes out in whole points.
    EXPECT_NEAR(pdfPageSizeMm(files[1]).width(), 100, 0.2);
    EXPECT_NEAR(pdfPageSizeMm(files[1]).height(), 150, 0.2);
}

TEST_F(ProgramPrinterTest, PrintToFileSplitsARunIntoJobsOf1000Pages) {
    ProgramPrinter& p = programPrinter();
    p.setOutputFolder(QString());
    const QString out = path(QStringLiteral("labels.pdf"));
    p.setPdfFile(out);
    {
        PrintRun run(p);
        printPages(p, 1001);
    }
    ASSERT_EQ(p.writtenFiles(), (QStringList{out, path(QStringLiteral("labels-2.pdf"))}));
    EXPECT_EQ(pdfPageCount(out), 1000);
    EXPECT_EQ(pdfPageCount(path(QStringLiteral("labels-2.pdf"))), 1);
    EXPECT_TRUE(pdfText(path(QStringLiteral("labels-2.pdf"))).contains(QStringLiteral("p1001")));

    // The next run prints to the chosen file again.
    {
        PrintRun run(p);
        printPages(p, 1);
    }
    EXPECT_EQ(p.writtenFiles().last(), out);
    EXPECT_EQ(pdfPageCount(out), 1);
}

TEST_F(ProgramPrinterTest, OutputFolderNumbersEveryJobAndOverwritesNothing) {
    ProgramPrinter& p = programPrinter();
    QFile existing(path(QStringLiteral("job-0002.pdf")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    for (int i = 0; i < 2; ++i) {
        p.Print(QStringLiteral("x"));
        p.EndDoc();
    }
    p.EndDoc();  // ending without output writes nothing
    EXPECT_EQ(p.writtenFiles(), (QStringList{path(QStringLiteral("job-0001.pdf")),
                                             path(QStringLiteral("job-0003.pdf"))}));
    EXPECT_EQ(QFileInfo(path(QStringLiteral("job-0002.pdf"))).size(), 0);
}

TEST_F(ProgramPrinterTest, PrinterThatCannotStartShowsOneMessageAndLeavesNoJob) {
    ProgramPrinter& p = programPrinter();
    p.setOutputFolder(QString());

    // Print to a file that cannot be written (its folder is a file).
    QFile blocker(path(QStringLiteral("notafolder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    p.setPdfFile(path(QStringLiteral("notafolder/out.pdf")));
    {
        PrintRun run(p);
        printPages(p, 3);
        EXPECT_FALSE(p.jobOpen());
    }
    EXPECT_TRUE(p.writtenFiles().isEmpty());
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->shown[0].title, QStringLiteral("提示信息"));
    EXPECT_TRUE(dialogs->messages()[0].contains(QStringLiteral("out.pdf")));

    // No printer at all: the print service runs and lists none, or it was not running when the
    // printers were looked for.
    for (const auto service :
         {PrintServiceAt::Service::Running, PrintServiceAt::Service::NotRunning}) {
        const bool running = service == PrintServiceAt::Service::Running;
        SCOPED_TRACE(running ? "service running" : "service not running");
        const PrintServiceAt at(service);
        ASSERT_TRUE(at.ready());
        dialogs->clear();
        p.setNoPrinter();
        {
            PrintRun run(p);
            p.Print(QStringLiteral("x"));
            p.Line(0, 0, 10, 10);
            p.EndDoc();
        }
        EXPECT_FALSE(p.jobOpen());
        EXPECT_EQ(dialogs->messages(),
                  QStringList{
                      running ? QStringLiteral("没有可用的打印机，不能打印！")
                              : QStringLiteral("打印服务没有运行：无法连接 %1").arg(at.address())});
    }
}

TEST_F(ProgramPrinterTest, AJobThatCannotBeWrittenWhollyLeavesNoFileAndSaysWhy) {
    // Files may grow to only a few kilobytes (as on a disk that fills up during the job): a
    // write past that fails with EFBIG instead of ending the program (by SIGXFSZ, which the
    // test leaves as the program finds it).
    struct FileSizeLimit {
        explicit FileSizeLimit(rlim_t bytes) {
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit limited = saved;
            limited.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &limited);
        }
        ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }
        rlimit saved{};
    };
    auto filesInFolder = [&] {
        return QDir(dir.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    const QString reason = QStringLiteral("文件大小超出限制");
    ProgramPrinter& p = programPrinter();
    const QString chosen = path(QStringLiteral("labels.pdf"));
    const struct {
        const char* what;
        bool toFile;  // print to the chosen file (else into the output folder)
        bool fileThere;
    } cases[] = {
        {"output folder", false, false},
        {"new chosen file", true, false},
        {"chosen file replaced", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& f : filesInFolder()) QFile::remove(path(f));
        dialogs->clear();
        p.setOutputFolder(c.toFile ? QString() : dir.path());
        if (c.toFile) p.setPdfFile(chosen);
        if (c.fileThere) {
            QFile old(chosen);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("an earlier job");
        }
        const QString target = c.toFile ? chosen : path(QStringLiteral("job-0001.pdf"));
        {
            FileSizeLimit limit(4096);
            PrintRun run(p);
            p.setFontSize(20);
            p.Print(QStringLiteral("北京市海淀区中关村大街27号 ÀÉÎõü Ωμέγα"));
        }
        EXPECT_FALSE(p.jobOpen());
        EXPECT_TRUE(p.writtenFiles().isEmpty());
        EXPECT_EQ(dialogs->messages(),
                  QStringList{QStringLiteral("无法写入打印文件：%1（%2）").arg(target, reason)});
        // No temporary is left, and a file that was there keeps what it held.
        if (c.fileThere) {
            EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("labels.pdf")});
            QFile old(chosen);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("an earlier job"));
        } else {
            EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(' ').toStdString();
        }

        // Without the limit the same job is written whole, under its own name only.
        dialogs->clear();
        {
            PrintRun run(p);
            p.Print(QStringLiteral("北京"));
        }
        EXPECT_TRUE(dialogs->messages().isEmpty());
        ASSERT_EQ(p.writtenFiles().size(), 1);
        if (c.toFile) {
            EXPECT_EQ(p.writtenFiles()[0], chosen);
        }
        EXPECT_EQ(filesInFolder(), QStringList{QFileInfo(p.writtenFiles()[0]).fileName()});
        EXPECT_EQ(pdfPageCount(p.writtenFiles()[0]), 1);
        p.clearWrittenFiles();
    }
}

TEST_F(ProgramPrinterTest, APrintFolderThatCannotBeMadeIsRefusedWithItsReason) {
    // A folder whose parent is a file (refused even to root), and one under a folder the user
    // cannot write (root writes anywhere: only checked for other users).
    QFile blocker(path(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString locked = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    const struct {
        QString folder;
        QString reason;
        bool refusedToRoot;
    } cases[] = {
        {path(QStringLiteral("blocker/pdf/jobs")), QStringLiteral("路径中有一项不是文件夹"), true},
        {path(QStringLiteral("blocker")), QStringLiteral("路径中有一项不是文件夹"), true},
        {locked + QStringLiteral("/pdf/jobs"), QStringLiteral("没有写入权限"), false},
    };
    ProgramPrinter& p = programPrinter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        if (!c.refusedToRoot && geteuid() == 0) {
            testsupport::skipRow(c.folder, QStringLiteral("root may write into any folder"));
            continue;
        }
        dialogs->clear();
        p.setOutputFolder(c.folder);
        {
            PrintRun run(p);
            p.Print(QStringLiteral("x"));
        }
        EXPECT_FALSE(p.jobOpen());
        EXPECT_TRUE(p.writtenFiles().isEmpty());
        EXPECT_EQ(
            dialogs->messages(),
            QStringList{QStringLiteral("无法写入打印文件夹：%1（%2）").arg(c.folder, c.reason)});
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A folder that is missing, with missing folders above it, is made.
    p.setOutputFolder(path(QStringLiteral("new/pdf/jobs")));
    {
        PrintRun run(p);
        p.Print(QStringLiteral("x"));
    }
    EXPECT_EQ(p.writtenFiles(), QStringList{path(QStringLiteral("new/pdf/jobs/job-0001.pdf"))});
}

TEST_F(ProgramPrinterTest, PrintSetupAdoptsTheConfirmedCopyAndKeepsItsOrientationApart) {
    ProgramPrinter& p = programPrinter();
    p.setFontName(QStringLiteral("黑体"));
    p.setFontSize(11);

    std::unique_ptr<QPrinter> copy = setupCopy(p);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->pageLayout().pageSize().isEquivalentTo(p.pageSize()));
    // The user chooses print to file, landscape.
    copy->setOutputFormat(QPrinter::PdfFormat);
    copy->setOutputFileName(path(QStringLiteral("chosen.pdf")));
    copy->setPageOrientation(QPageLayout::Landscape);
    adoptSetup(p, *copy, Orientation::Landscape);
    EXPECT_EQ(p.pdfFile(), path(QStringLiteral("chosen.pdf")));
    EXPECT_EQ(p.orientation(), Orientation::Landscape);
    EXPECT_EQ(p.dialogOrientation(), Orientation::Landscape);

    // A renderer that sets its own orientation leaves the dialog's alone.
    p.setOrientation(Orientation::Portrait);
    EXPECT_EQ(p.dialogOrientation(), Orientation::Landscape);

    // The font lasts across jobs and runs, as the Windows printer's does.
    {
        PrintRun run(p);
        p.Print(QStringLiteral("x"));
        p.EndDoc();
    }
    EXPECT_EQ(p.FontName(), QStringLiteral("黑体"));
    EXPECT_EQ(p.FontSize(), 11);
}

namespace {

// One system printer, "Office", set to A4, that states its unprintable edges in points for A4
// and in millimetres for any other paper; it records the papers it was asked about.
class OfficeCatalogue : public PrinterCatalogue {
public:
    QString defaultPrinter() const override { return QStringLiteral("Office"); }
    bool hasPrinter(const QString& name) const override { return name == QLatin1String("Office"); }
    QPageSize paper(const QString&) const override { return QPageSize(QPageSize::A4); }
    QPageLayout statedLayout(const QString&, const QPageSize& paper) const override {
        asked << paper.key();
        if (paper.id() == QPageSize::A4)
            return QPageLayout(paper, QPageLayout::Portrait, QMarginsF(), QPageLayout::Point,
                               QMarginsF(12, 18, 12, 36));
        return QPageLayout(paper, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter,
                           QMarginsF(5, 5, 5, 5));
    }
    std::unique_ptr<QueueJobSettings> jobSettings(const QString&, QPageLayout::Orientation,
                                                  const QPageSize&) const override {
        return nullptr;
    }
    mutable QStringList asked;
};

// Puts the Qt catalogue back when the test ends.
struct QtCatalogueAfter {
    ~QtCatalogueAfter() { installQtPrinterCatalogue(); }
};

}  // namespace

TEST_F(ProgramPrinterTest, TheSystemPrintersAndTheirEdgesComeFromTheCatalogue) {
    const QtCatalogueAfter restore;
    auto office = std::make_shared<OfficeCatalogue>();
    setPrinterCatalogue(office);
    ProgramPrinter& p = programPrinter();
    p.reset();
    EXPECT_EQ(p.printerName(), QStringLiteral("Office"));
    EXPECT_TRUE(p.pageSize().isEquivalentTo(QPageSize(QPageSize::A4)));
    // Edges stated in points are converted exactly (12 pt = 4.2333 mm), not rounded.
    constexpr double pt = 25.4 / 72;
    EXPECT_NEAR(p.ScaleWidth(), 210 - 24 * pt, 1e-9);
    EXPECT_NEAR(p.ScaleHeight(), 297 - 54 * pt, 1e-9);
    // A landscape page lies on the portrait sheet turned: the sheet's bottom edge is its left.
    p.setOrientation(Orientation::Landscape);
    EXPECT_NEAR(p.printableMargins().left(), 36 * pt, 1e-9);
    EXPECT_NEAR(p.ScaleWidth(), 297 - 54 * pt, 1e-9);
    // Another paper: its own edges, asked for once.
    p.setPageSize(QPageSize(QPageSize::A5));
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageSize(QPageSize(QPageSize::A5));
    EXPECT_NEAR(p.ScaleHeight(), 148 - 10, 1e-6);
    EXPECT_EQ(office->asked, (QStringList{QStringLiteral("A4"), QStringLiteral("A5")}));

    // A printer the print setup names that the catalogue does not know changes nothing.
    std::unique_ptr<QPrinter> copy = setupCopy(p);
    copy->setPrinterName(QStringLiteral("Elsewhere"));
    adoptSetup(p, *copy, Orientation::Portrait);
    EXPECT_EQ(p.printerName(), QStringLiteral("Office"));
    EXPECT_EQ(p.dialogOrientation(), Orientation::Portrait);

    // Without a catalogue there is no system printer: printing says so, a folder still prints.
    setPrinterCatalogue(nullptr);
    p.reset();
    EXPECT_FALSE(p.hasPrinter());
    EXPECT_TRUE(p.pageSize().isEquivalentTo(QPageSize(QPageSize::A4)));
    p.setSystemPrinter(QStringLiteral("Office"));
    EXPECT_FALSE(p.hasPrinter());
    {
        PrintRun run(p);
        p.Print(QStringLiteral("x"));
        p.EndDoc();
    }
    EXPECT_TRUE(p.writtenFiles().isEmpty());
    ASSERT_EQ(dialogs->messages().size(), 1);
    dialogs->clear();
    p.setOutputFolder(dir.path());
    {
        PrintRun run(p);
        p.Print(QStringLiteral("x"));
        p.EndDoc();
    }
    EXPECT_EQ(p.writtenFiles(), QStringList{path(QStringLiteral("job-0001.pdf"))});
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(ProgramPrinterTest, WithoutAPrinterARunOrThePrintSetupLooksForOneAgain) {
    const QtCatalogueAfter restore;
    setPrinterCatalogue(nullptr);
    ProgramPrinter& p = programPrinter();
    p.reset();
    ASSERT_FALSE(p.hasPrinter());
    // The system lists a printer from now on (its print service started after the program).
    setPrinterCatalogue(std::make_shared<OfficeCatalogue>());

    // An output folder or a chosen PDF file prints where it did.
    p.setOutputFolder(dir.path());
    {
        PrintRun run(p);
        p.Print(QStringLiteral("x"));
    }
    EXPECT_TRUE(p.printerName().isEmpty());
    p.setOutputFolder(QString());
    p.setPdfFile(path(QStringLiteral("chosen.pdf")));
    {
        PrintRun run(p);
        p.Print(QStringLiteral("x"));
    }
    EXPECT_TRUE(p.printerName().isEmpty());
    EXPECT_EQ(p.writtenFiles(), (QStringList{path(QStringLiteral("job-0001.pdf")),
                                             path(QStringLiteral("chosen.pdf"))}));

    // Without either, a run finds the printer (the rest depends on the print service), and so
    // does the print setup.
    p.setNoPrinter();
    {
        PrintRun run(p);
        EXPECT_EQ(p.printerName(), QStringLiteral("Office"));
    }
    p.setNoPrinter();
    setupCopy(p);
    EXPECT_EQ(p.printerName(), QStringLiteral("Office"));
}

TEST_F(ProgramPrinterTest, UnderlineRunsUnderTrailingBlanksOnPaper) {
    // Blanks at the end of a text leave no ink of their own, but an underline spans them.
    ProgramPrinter& p = programPrinter();
    {
        PrintRun run(p);
        p.setFontSize(12);
        p.setFontUnderline(true);
        p.setCurrentX(10);
        p.setCurrentY(10);
        p.Print(QStringLiteral("宽") + QString(20, QLatin1Char(' ')));
    }
    ASSERT_EQ(p.writtenFiles().size(), 1);
    const QString png = path(QStringLiteral("page"));
    const testsupport::ProgramRun render =
        testsupport::runProgram(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                 QStringLiteral("-singlefile"), p.writtenFiles().first(), png});
    ASSERT_TRUE(render.notFinished.isEmpty()) << render.notFinished.toStdString();
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // Somewhere in the band of the line, dark pixels far right of the one character.
    const double dotsPerMm = 72 / 25.4;
    const int x = static_cast<int>(
        (10 + 0.9 * p.TextWidth(QStringLiteral("宽") + QString(20, ' '))) * dotsPerMm);
    bool inked = false;
    for (int y = static_cast<int>(10 * dotsPerMm); y < static_cast<int>(20 * dotsPerMm); ++y)
        inked |= qGray(page.pixel(x, y)) < 128;
    EXPECT_TRUE(inked);
}
