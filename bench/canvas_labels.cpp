// Prints two-column address labels (five texts each, 14 a page, A4) into a PDF twice: through
// PrinterCanvas, as the renderers do, and through bare QPainter calls doing the same drawing.
// Each run happens in a child process of its own, so its time and peak memory are its own.
//
//   canvas_labels [--labels N] [--out DIR] [--repeat R]
//
// Prints, per run: the seconds of the drawing (from the first page to the finished file), the
// seconds of the whole child process, its peak resident memory, the pages and the bytes of PDF
// (the canvas run splits into jobs of 1000 pages, as the program's printer does).
#include "device/printercanvas.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr int kPerPage = 14;
constexpr int kColumns = 2;
constexpr double kPaperWidth = 210, kPaperHeight = 297;

struct Item {
    TextItemFont font;
    double left, top;  // offset in the label, mm
};

// postcode, address, organisation, name (continued), receive word
const Item kItems[5] = {
    {{false, false, QStringLiteral("宋体"), 12, false, false, 0}, 6, 7},
    {{false, false, QStringLiteral("宋体"), 12, false, false, 0}, 6, 15},
    {{false, false, QStringLiteral("宋体"), 12, false, false, 0}, 6, 23},
    {{true, false, QStringLiteral("黑体"), 14, false, false, 0}, 20, 31},
    {{false, false, QStringLiteral("宋体"), 12, false, false, 0x800000}, 4, 31},
};

QString pad23(QString s) {
    s = s.left(23);
    while (s.size() < 23) s += QLatin1Char(' ');
    return s;
}

struct Label {
    QString postcode, address, unit, name, word;
};

Label labelOf(int i) {
    static const char* const streets[] = {"海淀区中关村大街", "朝阳区建国路", "浦东新区世纪大道",
                                          "天河区体育西路", "南山区科技园路"};
    static const char* const surnames[] = {"张", "王", "李", "赵", "刘", "陈"};
    Label l;
    l.postcode = QString::number(100000 + (i * 37) % 900000);
    l.address = pad23(QStringLiteral("北京市") + QString::fromUtf8(streets[i % 5]) +
                      QString::number(i % 997) + QStringLiteral("号"));
    l.unit =
        pad23(QStringLiteral("第") + QString::number(i % 311) + QStringLiteral("科技有限公司"));
    l.name = QString::fromUtf8(surnames[i % 6]) + QStringLiteral("先生") + QStringLiteral("  ");
    l.word = QStringLiteral("收  ");
    return l;
}

double rowPitch() {
    return kPaperHeight / (kPerPage / kColumns);
}

// Through the canvas, with the font set field by field before every item as the renderers do.
int runCanvas(int labels, const QString& file) {
    PrinterCanvas c;
    c.setPdfFile(file);
    JobPageCounter counter;
    PrintRun run(c);
    const int pages = (labels + kPerPage - 1) / kPerPage;
    for (int p = 0; p < pages; ++p) {
        for (int slot = 0; slot < kPerPage; ++slot) {
            const int i = p * kPerPage + slot;
            if (i >= labels) break;
            const Label l = labelOf(i);
            const double x0 = (slot % kColumns) * (kPaperWidth / kColumns);
            const double top = (slot / kColumns) * rowPitch();
            const QString* texts[5] = {&l.postcode, &l.address, &l.unit, &l.name, &l.word};
            for (int k = 0; k < 5; ++k) {
                const TextItemFont& f = kItems[k].font;
                c.setFontName(f.FontName);
                c.setFontSize(f.FontSize);
                c.setFontBold(f.FontBold);
                c.setFontItalic(f.FontItalic);
                c.setFontStrikethru(f.FontStrikethru);
                c.setFontUnderline(f.FontUnderline);
                c.setForeColor(f.ForeColor);
                // The receive word follows the end of the name.
                c.setCurrentX(k == 4 ? c.CurrentX() + kItems[k].left : x0 + kItems[k].left);
                c.setCurrentY(top + kItems[k].top);
                c.Print(*texts[k], k == 3);
            }
        }
        counter.pageFinished(c);
        c.NewPage();
    }
    c.EndDoc();
    return pages;
}

// The same drawing by hand on a QPrinter.
int runBare(int labels, const QString& file) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter(&printer);
    const double d = printer.resolution() / 25.4;
    QFont fonts[5];
    double ascent[5];
    QColor colours[5];
    for (int k = 0; k < 5; ++k) {
        const TextItemFont& f = kItems[k].font;
        fonts[k].setFamilies({resolveFontFamily(f.FontName)});
        fonts[k].setPointSizeF(f.FontSize);
        fonts[k].setBold(f.FontBold);
        ascent[k] = QFontMetricsF(fonts[k], &printer).ascent();
        colours[k] = colourFromNumber(f.ForeColor);
    }
    const QFontMetricsF nameMetrics(fonts[3], &printer);
    const int pages = (labels + kPerPage - 1) / kPerPage;
    for (int p = 0; p < pages; ++p) {
        if (p > 0) printer.newPage();
        for (int slot = 0; slot < kPerPage; ++slot) {
            const int i = p * kPerPage + slot;
            if (i >= labels) break;
            const Label l = labelOf(i);
            const double x0 = (slot % kColumns) * (kPaperWidth / kColumns) * d;
            const double top = (slot / kColumns) * rowPitch() * d;
            const QString* texts[5] = {&l.postcode, &l.address, &l.unit, &l.name, &l.word};
            double x = 0;
            for (int k = 0; k < 5; ++k) {
                painter.setFont(fonts[k]);
                painter.setPen(colours[k]);
                x = k == 4 ? x + kItems[k].left * d : x0 + kItems[k].left * d;
                painter.drawText(QPointF(x, top + kItems[k].top * d + ascent[k]), *texts[k]);
                if (k == 3) x += nameMetrics.horizontalAdvance(*texts[k]);
            }
        }
    }
    painter.end();
    return pages;
}

struct Result {
    double drawSeconds = 0, processSeconds = 0, peakMb = 0;
    int pages = 0;
    long long bytes = 0;
};

// Runs one mode in a child process; the child writes its drawing time and page count to a pipe.
Result runChild(bool canvas, int labels, const QString& file) {
    int fds[2];
    if (pipe(fds) != 0) std::exit(2);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int argc = 1;
        char name[] = "canvas_labels";
        char* argv[] = {name, nullptr};
        QGuiApplication app(argc, argv);
        const auto t0 = std::chrono::steady_clock::now();
        const int pages = canvas ? runCanvas(labels, file) : runBare(labels, file);
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        char buf[64];
        const int n = std::snprintf(buf, sizeof buf, "%.6f %d", s, pages);
        if (write(fds[1], buf, n) != n) _exit(3);
        _exit(0);
    }
    close(fds[1]);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    Result r;
    r.processSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char buf[64] = {};
    if (read(fds[0], buf, sizeof buf - 1) > 0) std::sscanf(buf, "%lf %d", &r.drawSeconds, &r.pages);
    close(fds[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "child failed\n");
        std::exit(1);
    }
    r.peakMb = ru.ru_maxrss / 1024.0;
    // The canvas splits runs into jobs of 1000 pages: name.pdf, name-2.pdf, …
    r.bytes = QFileInfo(file).size();
    const QFileInfo fi(file);
    for (int n = 2; QFileInfo::exists(
             QDir(fi.path()).filePath(fi.completeBaseName() + QStringLiteral("-%1.pdf").arg(n)));
         ++n)
        r.bytes += QFileInfo(QDir(fi.path()).filePath(fi.completeBaseName() +
                                                      QStringLiteral("-%1.pdf").arg(n)))
                       .size();
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int labels = 10000, repeat = 3;
    QString out;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--labels") && i + 1 < argc)
            labels = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: canvas_labels [--labels N] [--out DIR] [--repeat R]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    if (out.isEmpty()) out = tmp.path();
    QDir().mkpath(out);
    const QString bareFile = QDir(out).filePath(QStringLiteral("bare.pdf"));
    const QString canvasFile = QDir(out).filePath(QStringLiteral("canvas.pdf"));

    // Best of `repeat` alternating runs of each.
    Result bare, canvas;
    for (int r = 0; r < repeat; ++r) {
        const Result b = runChild(false, labels, bareFile);
        const Result c = runChild(true, labels, canvasFile);
        if (r == 0 || b.drawSeconds < bare.drawSeconds) bare = b;
        if (r == 0 || c.drawSeconds < canvas.drawSeconds) canvas = c;
    }
    std::printf("%d labels, %d a page, best of %d\n", labels, kPerPage, repeat);
    std::printf("%-7s %9s %9s %9s %7s %10s\n", "run", "draw s", "process s", "peak MB", "pages",
                "PDF bytes");
    for (const auto& [name, r] : {std::pair<const char*, Result>{"bare", bare}, {"canvas", canvas}})
        std::printf("%-7s %9.3f %9.3f %9.1f %7d %10lld\n", name, r.drawSeconds, r.processSeconds,
                    r.peakMb, r.pages, r.bytes);
    std::printf("canvas / bare: %.2f x (draw), %.2f x (process)\n",
                canvas.drawSeconds / bare.drawSeconds, canvas.processSeconds / bare.processSeconds);
    return 0;
}
