#include "platform/printercanvas.h"

#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <algorithm>

namespace platform {

namespace {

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

// Why the print queue cannot take a job now: it is stopped or refuses jobs. Empty when it can,
// or when the print system cannot tell.
QString queueRefusal(const QString& printerName) {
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
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull()) return;
    printerName_ = info.printerName();
    // The printer's own paper, in the orientation the program's printer has.
    const QPageLayout::Orientation o = toQt(orientation());
    const QPrinter probe(info, QPrinter::HighResolution);
    layout_ = paperLayout(probe.pageLayout().pageSize(), o);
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
    QPrinter probe(QPrinterInfo::printerInfo(printerName_), QPrinter::HighResolution);
    probe.setPageOrientation(QPageLayout::Portrait);
    probe.setPageSize(layout_.pageSize());
    QPageLayout stated = probe.pageLayout();
    if (stated.units() == QPageLayout::Point) {
        // Drivers state them in points: converted here, not rounded as the layout would.
        const QMarginsF pt = stated.minimumMargins();
        constexpr double mm = 25.4 / 72;
        printerMargins_ = QMarginsF(pt.left() * mm, pt.top() * mm, pt.right() * mm, pt.bottom() * mm);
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

double PrinterCanvas::ScaleWidth() const { return printableArea().width(); }

double PrinterCanvas::ScaleHeight() const { return printableArea().height(); }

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
        *error = QStringLiteral("没有可用的打印机，不能打印！");
        return false;
    }
    if (!outputFolder_.isEmpty() && !QDir().mkpath(outputFolder_)) {
        *error = QStringLiteral("无法写入打印文件夹：") + QDir::toNativeSeparators(outputFolder_);
        return false;
    }
    const QString file = nextJobFile();
    std::unique_ptr<QPrinter> printer;
    if (file.isEmpty()) {
        *error = queueRefusal(printerName_);
        if (!error->isEmpty()) return false;
        printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(printerName_),
                                             QPrinter::HighResolution);
        if (!printer->isValid()) {
            *error = QStringLiteral("打印机无法使用：") + printerName_;
            return false;
        }
        // Drawn from the sheet's corner, every position moved by the printable area's place:
        // Qt's own margins would not turn with a landscape page.
        printer->setFullPage(true);
        printer->setPageOrientation(layout_.orientation());
        printer->setPageSize(layout_.pageSize());
    } else {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        printer->setFullPage(true);
        QPageLayout pdf = layout_;
        pdf.setMinimumMargins(QMarginsF(0, 0, 0, 0));
        pdf.setMargins(QMarginsF(0, 0, 0, 0));
        printer->setPageLayout(pdf);
    }
    printer->setDocName(programTitle());
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer.get())) {
        *error = file.isEmpty()
                     ? QStringLiteral("打印机无法开始打印：") + printerName_
                     : QStringLiteral("无法写入打印文件：") + QDir::toNativeSeparators(file);
        return false;
    }
    printer_ = std::move(printer);
    painter_ = std::move(painter);
    currentFile_ = file;
    ++runJobs_;
    dotsPerMm_ = printer_->resolution() / 25.4;
    pageWidth_ = ScaleWidth();
    pageHeight_ = ScaleHeight();
    originX_ = printableMargins().left();
    originY_ = printableMargins().top();
    painterFace_.reset();
    painterColour_ = 0;
    painter_->setPen(QColor(0, 0, 0));
    return true;
}

void PrinterCanvas::startPage() {
    if (printer_->pageLayout().orientation() != layout_.orientation() ||
        !printer_->pageLayout().pageSize().isEquivalentTo(layout_.pageSize())) {
        // A new orientation or paper set during the job takes effect from this page.
        QPageLayout next = printer_->pageLayout();
        next.setOrientation(layout_.orientation());
        next.setPageSize(layout_.pageSize());
        printer_->setPageLayout(next);
    }
    printer_->newPage();
    pageWidth_ = ScaleWidth();
    pageHeight_ = ScaleHeight();
    originX_ = printableMargins().left();
    originY_ = printableMargins().top();
}

bool PrinterCanvas::finishJob(QString* error) {
    // On a system printer, ending the painter hands the document to the print system.
    const bool toPrinter = currentFile_.isEmpty();
    painter_->end();
    painter_.reset();
    printer_.reset();
    painterFace_.reset();
    dotsPerMm_ = 0;
    if (!currentFile_.isEmpty()) writtenFiles_ << currentFile_;
    currentFile_.clear();
    if (toPrinter && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        *error = QStringLiteral("打印作业未送到打印机：%1（%2）")
                     .arg(printerName_, QString::fromUtf8(cupsLastErrorString()));
        return false;
    }
    return true;
}

void PrinterCanvas::drawText(const TextOut& t) {
    // The sheet cuts off what lies beyond its edges; a text that starts past the right or the
    // bottom edge is not sent at all. (A clip path would cost a third of the printing time.)
    if (t.x >= pageWidth_ || t.y >= pageHeight_) return;
    const double d = dotsPerMm_;
    const FontFace& f = *t.face;
    if (painterFace_ != t.face) {
        painter_->setFont(f.drawFont());
        painterFace_ = t.face;
    }
    const QColor colour = colourFromNumber(t.font->ForeColor);
    if (colour.rgb() != painterColour_) {
        painter_->setPen(colour);
        painterColour_ = colour.rgb();
    }
    const double baseline = originY_ + t.y + f.ascent();
    const double x = originX_ + t.x;
    // Trailing blanks leave no ink: they are not sent (labels pad their lines with them).
    int inked = t.text->size();
    while (inked > 0 && t.text->at(inked - 1) == QLatin1Char(' ')) --inked;
    if (inked > 0)
        painter_->drawText(QPointF(x * d, baseline * d),
                           inked == t.text->size() ? *t.text : t.text->left(inked));
    if (t.font->FontUnderline || t.font->FontStrikethru) {
        const double thick = std::max(f.lineWidth() * d, 1.0);
        const double w = t.textWidth() * d;
        if (t.font->FontUnderline)
            painter_->fillRect(QRectF(x * d, (baseline + f.underlinePos()) * d, w, thick), colour);
        if (t.font->FontStrikethru)
            painter_->fillRect(
                QRectF(x * d, (baseline - f.strikeOutPos()) * d - thick / 2, w, thick), colour);
    }
}

void PrinterCanvas::drawLine(const LineOut& l) {
    const double d = dotsPerMm_;
    QPen pen(colourFromNumber(l.colour));
    pen.setWidthF(l.drawWidth);
    pen.setCapStyle(Qt::SquareCap);
    const QPen old = painter_->pen();
    painter_->setPen(pen);
    painter_->drawLine(QPointF((originX_ + l.x1) * d, (originY_ + l.y1) * d),
                       QPointF((originX_ + l.x2) * d, (originY_ + l.y2) * d));
    painter_->setPen(old);
}

ProgramPrinter::ProgramPrinter() {
    useDefaultPrinter();
}

void ProgramPrinter::useDefaultPrinter() {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (!all.isEmpty()) info = all.first();
    }
    if (info.isNull()) {
        setNoPrinter();
        takeLayout(defaultPdfLayout());
    } else {
        setSystemPrinter(info.printerName());
    }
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

std::unique_ptr<QPrinter> ProgramPrinter::setupCopy() const {
    std::unique_ptr<QPrinter> copy;
    if (!printerName().isEmpty()) {
        copy = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(printerName()),
                                          QPrinter::HighResolution);
    } else {
        copy = std::make_unique<QPrinter>(QPrinter::HighResolution);
        copy->setOutputFormat(QPrinter::PdfFormat);
        copy->setOutputFileName(pdfFile());
    }
    // The paper and orientation; a printer keeps its own margins.
    copy->setPageOrientation(pageLayout().orientation());
    copy->setPageSize(pageSize());
    return copy;
}

void ProgramPrinter::adoptSetup(const QPrinter& chosen, Orientation dialogOrientation) {
    if (chosen.outputFormat() == QPrinter::PdfFormat && !chosen.outputFileName().isEmpty()) {
        setPdfFile(chosen.outputFileName());
    } else if (!chosen.printerName().isEmpty() &&
               !QPrinterInfo::printerInfo(chosen.printerName()).isNull()) {
        setSystemPrinter(chosen.printerName());
    } else {
        return;  // nothing usable was chosen: the printer stays as it was
    }
    takeLayout(chosen.pageLayout());
    dialogOrientation_ = dialogOrientation;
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
