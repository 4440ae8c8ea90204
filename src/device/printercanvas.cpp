#include "device/printercanvas.h"

#include "basic/dialogs.h"
#include "basic/failure.h"
#include "device/pdfwriter.h"
#include "device/printercatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRectF>

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// The resolution of the print engines the program used to draw with: line widths are counted in
// its dots.
constexpr double kPrinterDpi = 1200;

QPageLayout defaultPdfLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// The file of the n-th job (n ≥ 2) of a run printed to `path`: name-n.pdf beside it.
QString splitFileName(const QString& path, int n) {
    const QFileInfo fi(path);
    QString name = fi.completeBaseName() + QLatin1Char('-') + QString::number(n);
    if (!fi.suffix().isEmpty()) name += QLatin1Char('.') + fi.suffix();
    return QDir(fi.path()).filePath(name);
}

QPageLayout::Orientation toQt(Orientation o) {
    return o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// A paper and orientation; the printable area is kept apart.
QPageLayout paperLayout(const QPageSize& size, QPageLayout::Orientation o) {
    return QPageLayout(size, o, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QString fileFailure(const QString& file, int error) {
    return QStringLiteral("无法写入打印文件：%1（%2）")
        .arg(QDir::toNativeSeparators(file), systemReason(error));
}

// Makes a folder and the folders above it that are missing. False, with errno the system's
// reason, when one cannot be made (a name on the way that is not a folder gives ENOTDIR).
bool makeFolders(const QString& folder) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath()));
    for (qsizetype end = path.indexOf('/', 1);; end = path.indexOf('/', end + 1)) {
        const QByteArray part = end < 0 ? path : path.left(end);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST) return false;
        if (end < 0) break;
    }
    struct stat made;
    if (::stat(path.constData(), &made) != 0) return false;
    if (!S_ISDIR(made.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// Whether the print service answers at all.
bool printServiceRunning() {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                30000, nullptr);
    if (!http) return false;
    httpClose(http);
    return true;
}

// The message for a print service that does not answer, with the printer when one is known
// and where the service was looked for (its socket, or its host and port).
QString serviceDown(const QString& printerName) {
    QString address = QString::fromLocal8Bit(cupsServer());
    if (!address.startsWith(QLatin1Char('/')))
        address += QLatin1Char(':') + QString::number(ippPort());
    if (printerName.isEmpty()) return QStringLiteral("打印服务没有运行：无法连接 %1").arg(address);
    return QStringLiteral("打印服务没有运行：%1（无法连接 %2）").arg(printerName, address);
}

// The file a job for `target` is written into until it is complete. For a regular file (or a
// name not yet taken) it is a new hidden file beside it, on the same disk, so that the finished
// document replaces the target in one rename and a failed one leaves nothing; a link is
// followed to the file it names. A target that is there and is not a regular file (a device, a
// pipe) is written directly. Empty, with errno set, when no file can be created.
QString jobTempFile(const QString& target, QString* renameTo) {
    QFileInfo fi(target);
    if (fi.isSymLink()) {
        const QString real = fi.canonicalFilePath();
        if (!real.isEmpty()) fi = QFileInfo(real);
    }
    if (fi.exists() && !fi.isFile()) {
        renameTo->clear();
        return target;
    }
    *renameTo = fi.absoluteFilePath();
    const QByteArray base =
        QFile::encodeName(fi.dir().filePath(QLatin1Char('.') + fi.fileName())) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name =
            base + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return QFile::decodeName(name);
        }
        if (errno != EEXIST) return QString();
    }
    return QString();
}

// Why the print queue cannot take a job now: the print service is not running, or the queue is
// stopped or refuses jobs. Empty when it can, or when the print system cannot tell.
QString queueRefusal(const QString& printerName) {
    if (!printServiceRunning()) return serviceDown(printerName);
    const QStringList parts = printerName.split(QLatin1Char('/'));
    const QByteArray name = parts.value(0).toLocal8Bit();
    const QByteArray instance = parts.value(1).toLocal8Bit();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) return QString();
    QString why;
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    if (accepting && qstrcmp(accepting, "false") == 0)
        why = QStringLiteral("打印机不接受打印作业：") + printerName;
    else if (state && QByteArray(state).toInt() == IPP_PSTATE_STOPPED)
        why = QStringLiteral("打印机已停止：") + printerName;
    cupsFreeDests(1, dest);
    return why;
}

}  // namespace

PrinterCanvas::PrinterCanvas() : layout_(defaultPdfLayout()) {}

PrinterCanvas::~PrinterCanvas() {
    // The document goes to the printer; nobody is left to hear whether it arrived.
    QString ignored;
    if (jobOpen()) finishJob(&ignored);
}

void PrinterCanvas::resetDestination() {
    if (jobOpen()) EndDoc();
    printerName_.clear();
    pdfFile_.clear();
    runJobs_ = 0;
    printerMargins_ = QMarginsF();
    marginsByPaper_.clear();
}

void PrinterCanvas::setSystemPrinter(const QString& name) {
    resetDestination();
    const PrinterCatalogue& printers = printerCatalogue();
    if (!printers.hasPrinter(name)) return;
    printerName_ = name;
    // The printer's own paper, in the orientation the program's printer has.
    layout_ = paperLayout(printers.paper(name), toQt(orientation()));
    readPrinterMargins();
}

void PrinterCanvas::setPdfFile(const QString& path) {
    resetDestination();
    pdfFile_ = path;
}

void PrinterCanvas::setNoPrinter() {
    resetDestination();
}

void PrinterCanvas::setOutputFolder(const QString& folder) {
    if (jobOpen()) EndDoc();
    outputFolder_ = folder;
    folderJobs_ = 0;
}

Orientation PrinterCanvas::orientation() const {
    return layout_.orientation() == QPageLayout::Landscape ? Orientation::Landscape
                                                           : Orientation::Portrait;
}

void PrinterCanvas::setOrientation(Orientation o) {
    layout_.setOrientation(toQt(o));
}

void PrinterCanvas::setPaperSize(double widthMm, double heightMm) {
    if (!(widthMm > 0) || !(heightMm > 0)) return;
    setPageSize(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(),
                          QPageSize::ExactMatch));
}

void PrinterCanvas::setPageSize(const QPageSize& size) {
    if (!size.isValid()) return;
    layout_.setPageSize(size);
    readPrinterMargins();
}

void PrinterCanvas::takeLayout(const QPageLayout& layout) {
    if (!layout.isValid()) return;
    layout_ = paperLayout(layout.pageSize(), layout.orientation());
    readPrinterMargins();
}

void PrinterCanvas::readPrinterMargins() {
    printerMargins_ = QMarginsF();
    if (printerName_.isEmpty()) return;
    // The printer states its unprintable edges for each paper (a user-defined paper has the
    // printer's least edges), for a portrait sheet whatever the orientation.
    const QString paper = layout_.pageSize().key();
    const auto known = marginsByPaper_.constFind(paper);
    if (known != marginsByPaper_.constEnd()) {
        printerMargins_ = *known;
        return;
    }
    QPageLayout stated = printerCatalogue().statedLayout(printerName_, layout_.pageSize());
    if (stated.units() == QPageLayout::Point) {
        // Drivers state them in points: converted here, not rounded as the layout would.
        const QMarginsF pt = stated.minimumMargins();
        constexpr double mm = 25.4 / 72;
        printerMargins_ =
            QMarginsF(pt.left() * mm, pt.top() * mm, pt.right() * mm, pt.bottom() * mm);
    } else {
        stated.setUnits(QPageLayout::Millimeter);
        printerMargins_ = stated.minimumMargins();
    }
    marginsByPaper_.insert(paper, printerMargins_);
}

QMarginsF PrinterCanvas::printableMargins() const {
    // A PDF (the chosen file or the output folder) is printed from the page's corner.
    if (pdfOutput()) return QMarginsF();
    const QMarginsF& m = printerMargins_;
    // A sheet goes through the printer narrow edge first; a page wider than tall (landscape,
    // or a paper given wider than tall) lies on it turned a quarter anticlockwise: the page's
    // top is the sheet's left edge, its left the sheet's bottom edge.
    const QSizeF page = layout_.fullRect(QPageLayout::Millimeter).size();
    if (page.width() > page.height()) return QMarginsF(m.bottom(), m.left(), m.top(), m.right());
    return m;
}

QRectF PrinterCanvas::printableArea() const {
    return layout_.fullRect(QPageLayout::Millimeter).marginsRemoved(printableMargins());
}

double PrinterCanvas::ScaleWidth() const {
    return printableArea().width();
}

double PrinterCanvas::ScaleHeight() const {
    return printableArea().height();
}

QString PrinterCanvas::nextJobFile() {
    if (!outputFolder_.isEmpty()) {
        const QDir dir(outputFolder_);
        QString file;
        do {
            file = dir.filePath(
                QStringLiteral("job-%1.pdf").arg(++folderJobs_, 4, 10, QLatin1Char('0')));
        } while (QFileInfo::exists(file));
        return file;
    }
    if (!pdfFile_.isEmpty())
        return runJobs_ == 0 ? pdfFile_ : splitFileName(pdfFile_, runJobs_ + 1);
    return QString();
}

bool PrinterCanvas::startJob(QString* error) {
    if (outputFolder_.isEmpty() && !hasPrinter()) {
        // A print service that was not running when the printers were looked for listed none.
        *error = printServiceRunning() ? QStringLiteral("没有可用的打印机，不能打印！")
                                       : serviceDown(QString());
        return false;
    }
    if (!outputFolder_.isEmpty() && !makeFolders(outputFolder_)) {
        const int why = errno;
        *error = QStringLiteral("无法写入打印文件夹：%1（%2）")
                     .arg(QDir::toNativeSeparators(outputFolder_), systemReason(why));
        return false;
    }
    const QString file = nextJobFile();
    auto pdf = std::make_unique<PdfWriter>();
    std::unique_ptr<QueueJobSettings> queue;
    QString spool;
    if (file.isEmpty()) {
        *error = queueRefusal(printerName_);
        if (!error->isEmpty()) return false;
        // Drawn from the sheet's corner, every position moved by the printable area's place:
        // the queue's own margins would not turn with a landscape page.
        queue =
            printerCatalogue().jobSettings(printerName_, layout_.orientation(), layout_.pageSize());
        if (!queue) {
            *error = QStringLiteral("打印机无法使用：") + printerName_;
            return false;
        }
        // The document waits in a file of the print system's until the job ends.
        char name[1024];
        const int fd = cupsTempFd(name, sizeof name);
        if (fd >= 0) {
            ::close(fd);
            spool = QFile::decodeName(name);
        }
        if (spool.isEmpty() || !pdf->open(spool, programTitle())) {
            if (!spool.isEmpty()) QFile::remove(spool);
            *error = QStringLiteral("打印机无法开始打印：") + printerName_;
            return false;
        }
    } else {
        // The document is written beside the file and takes its name only when complete.
        QString renameTo;
        spool = jobTempFile(file, &renameTo);
        if (spool.isEmpty() || !pdf->open(spool, programTitle())) {
            const int why = errno;
            if (!spool.isEmpty() && !renameTo.isEmpty()) QFile::remove(spool);
            *error = fileFailure(file, why);
            return false;
        }
        finalFile_ = renameTo;
    }
    pdf_ = std::move(pdf);
    queue_ = std::move(queue);
    spoolFile_ = spool;
    currentFile_ = file;
    ++runJobs_;
    dotsPerMm_ = kPrinterDpi / 25.4;
    beginSheet();
    return true;
}

void PrinterCanvas::beginSheet() {
    // The page as Qt's print engines size it: the paper in whole points, as oriented.
    QSize points;
    if (queue_) {
        points = queue_->pageLayout().fullRectPoints().size();
    } else {
        QPageLayout pdf = layout_;
        pdf.setMinimumMargins(QMarginsF(0, 0, 0, 0));
        pdf.setMargins(QMarginsF(0, 0, 0, 0));
        points = pdf.fullRectPoints().size();
    }
    pdf_->newPage(points.width(), points.height());
    pageWidth_ = ScaleWidth();
    pageHeight_ = ScaleHeight();
    originX_ = printableMargins().left();
    originY_ = printableMargins().top();
}

void PrinterCanvas::startPage() {
    if (queue_ && (queue_->pageLayout().orientation() != layout_.orientation() ||
                   !queue_->pageLayout().pageSize().isEquivalentTo(layout_.pageSize()))) {
        // A new orientation or paper set during the job takes effect from this page (the
        // queue names its own paper for it).
        QPageLayout next = queue_->pageLayout();
        next.setOrientation(layout_.orientation());
        next.setPageSize(layout_.pageSize());
        queue_->setPageLayout(next);
    }
    beginSheet();
}

bool PrinterCanvas::finishJob(QString* error) {
    const int pages = pdf_->pageCount();
    const bool written = pdf_->close();
    const int why = errno;
    pdf_.reset();
    dotsPerMm_ = 0;
    const QString file = currentFile_;
    const QString spool = spoolFile_;
    const QString finalFile = finalFile_;
    currentFile_.clear();
    spoolFile_.clear();
    finalFile_.clear();
    if (queue_) {
        // The document goes to the print queue.
        const bool sent = written && sendToQueue(spool, error);
        QFile::remove(spool);
        queue_.reset();
        if (!written)
            *error = QStringLiteral("打印作业未送到打印机：%1（无法写入打印文件：%2）")
                         .arg(printerName_, systemReason(why));
        return sent;
    }
    if (finalFile.isEmpty()) {
        // Written directly (a device or a pipe).
        if (!written) {
            *error = fileFailure(file, why);
            return false;
        }
    } else if (!written || std::rename(QFile::encodeName(spool).constData(),
                                       QFile::encodeName(finalFile).constData()) != 0) {
        const int renameWhy = errno;
        QFile::remove(spool);
        *error = fileFailure(file, written ? renameWhy : why);
        return false;
    }
    writtenFiles_ << file;
    writtenPages_ << pages;
    return true;
}

bool PrinterCanvas::sendToQueue(const QString& spool, QString* error) {
    // The options Qt's print engine gives a job: the paper the queue knows it by, one side
    // (or the queue's own two-sided setting), the orientation.
    const QPageLayout layout = queue_->pageLayout();
    std::vector<std::pair<QByteArray, QByteArray>> options;
    options.emplace_back("media", layout.pageSize().key().toLocal8Bit());
    const bool portrait = layout.orientation() == QPageLayout::Portrait;
    switch (queue_->duplex()) {
        case Duplex::None:
            options.emplace_back("sides", "one-sided");
            break;
        case Duplex::Auto:
            options.emplace_back("sides",
                                 portrait ? "two-sided-long-edge" : "two-sided-short-edge");
            break;
        case Duplex::LongSide:
            options.emplace_back("sides", "two-sided-long-edge");
            break;
        case Duplex::ShortSide:
            options.emplace_back("sides", "two-sided-short-edge");
            break;
    }
    if (!portrait) options.emplace_back("landscape", "");
    std::vector<cups_option_t> cupsOptions;
    for (auto& o : options) cupsOptions.push_back({o.first.data(), o.second.data()});
    const QByteArray queue = printerName_.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const int job = cupsPrintFile(queue.constData(), QFile::encodeName(spool).constData(),
                                  programTitle().toLocal8Bit().constData(), int(cupsOptions.size()),
                                  cupsOptions.data());
    if (job == 0 || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (!printServiceRunning())
            *error = serviceDown(printerName_);
        else
            *error = QStringLiteral("打印作业未送到打印机：%1（%2）")
                         .arg(printerName_, QString::fromUtf8(cupsLastErrorString()));
        // A job the queue made but did not get the whole document of is not left waiting.
        if (job > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return false;
    }
    return true;
}

void PrinterCanvas::drawText(const TextOut& t) {
    // The sheet cuts off what lies beyond its edges; a text that starts past the right or the
    // bottom edge is not sent at all.
    if (t.x >= pageWidth_ || t.y >= pageHeight_) return;
    const FontFace& f = *t.face;
    const QRgb colour = colourFromNumber(t.font->ForeColor).rgb();
    const double baseline = originY_ + t.y + f.ascent();
    const double x = originX_ + t.x;
    // Trailing blanks leave no ink: they are not sent (labels pad their lines with them).
    qsizetype inked = t.text->size();
    while (inked > 0 && t.text->at(inked - 1) == QLatin1Char(' ')) --inked;
    if (inked > 0) pdf_->drawText(x, baseline, f, t.text->constData(), inked, colour);
    if (t.font->FontUnderline || t.font->FontStrikethru) {
        // Bars at least one device dot thick across the whole advance.
        const double thick = std::max(f.lineWidth(), 1 / dotsPerMm_);
        const double w = t.textWidth();
        if (t.font->FontUnderline) pdf_->fillRect(x, baseline + f.underlinePos(), w, thick, colour);
        if (t.font->FontStrikethru)
            pdf_->fillRect(x, baseline - f.strikeOutPos() - thick / 2, w, thick, colour);
    }
}

void PrinterCanvas::drawLine(const LineOut& l) {
    pdf_->drawLine(originX_ + l.x1, originY_ + l.y1, originX_ + l.x2, originY_ + l.y2,
                   l.drawWidth / dotsPerMm_, colourFromNumber(l.colour).rgb());
}

ProgramPrinter::ProgramPrinter() {
    useDefaultPrinter();
}

void ProgramPrinter::useDefaultPrinter() {
    const QString name = printerCatalogue().defaultPrinter();
    if (name.isEmpty()) {
        setNoPrinter();
        takeLayout(defaultPdfLayout());
    } else {
        setSystemPrinter(name);
    }
}

void ProgramPrinter::lookAgainIfNone() {
    if (hasPrinter() || !outputFolder().isEmpty()) return;
    const QString name = printerCatalogue().defaultPrinter();
    if (!name.isEmpty()) setSystemPrinter(name);
}

void ProgramPrinter::runStarted() {
    lookAgainIfNone();
    PrinterCanvas::runStarted();
}

void ProgramPrinter::reset() {
    endRun();
    setOutputFolder(QString());
    clearWrittenFiles();
    setOrientation(Orientation::Portrait);
    useDefaultPrinter();
    setFont(TextItemFont{false, false, QStringLiteral("宋体"), 9, false, false, 0});
    setDrawWidth(1);
    setCurrentX(0);
    setCurrentY(0);
    dialogOrientation_ = Orientation::Portrait;
}

namespace {
ProgramPrinter* instance = nullptr;
void destroyProgramPrinter() {
    delete instance;  // ends an open job, so its document is complete
    instance = nullptr;
}
}  // namespace

ProgramPrinter& programPrinter() {
    if (!instance) {
        instance = new ProgramPrinter;
        qAddPostRoutine(destroyProgramPrinter);
    }
    return *instance;
}

}  // namespace platform
