#include "platform/printercanvas.h"

#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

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

}  // namespace

PrinterCanvas::PrinterCanvas() : layout_(defaultPdfLayout()) {}

PrinterCanvas::~PrinterCanvas() {
    if (jobOpen()) EndDoc();
}

void PrinterCanvas::resetDestination() {
    if (jobOpen()) EndDoc();
    printerName_.clear();
    pdfFile_.clear();
    runJobs_ = 0;
}

void PrinterCanvas::setSystemPrinter(const QString& name) {
    resetDestination();
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull()) return;
    printerName_ = info.printerName();
    // The printer's own paper and margins, in the orientation the program's printer has.
    const Orientation o = orientation();
    const QPrinter probe(info, QPrinter::HighResolution);
    layout_ = probe.pageLayout();
    layout_.setOrientation(toQt(o));
}

void PrinterCanvas::setPdfFile(const QString& path) {
    resetDestination();
    pdfFile_ = path;
    layout_.setMargins(QMarginsF(0, 0, 0, 0));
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
}

void PrinterCanvas::takeLayout(const QPageLayout& layout) {
    if (!layout.isValid()) return;
    layout_ = layout;
    if (printerName_.isEmpty()) layout_.setMargins(QMarginsF(0, 0, 0, 0));
}

QRectF PrinterCanvas::printableArea() const {
    // A PDF (the chosen file or the output folder) is printed from the page's corner.
    if (!outputFolder_.isEmpty() || printerName_.isEmpty())
        return layout_.fullRect(QPageLayout::Millimeter);
    return layout_.paintRect(QPageLayout::Millimeter);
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
        printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(printerName_),
                                             QPrinter::HighResolution);
        if (!printer->isValid()) {
            *error = QStringLiteral("打印机无法使用：") + printerName_;
            return false;
        }
        printer->setFullPage(false);
        printer->setPageLayout(layout_);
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
}

void PrinterCanvas::finishJob() {
    painter_->end();
    painter_.reset();
    printer_.reset();
    painterFace_.reset();
    dotsPerMm_ = 0;
    if (!currentFile_.isEmpty()) writtenFiles_ << currentFile_;
    currentFile_.clear();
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
    const double baseline = t.y + f.ascent();
    // Trailing blanks leave no ink: they are not sent (labels pad their lines with them).
    int inked = t.text->size();
    while (inked > 0 && t.text->at(inked - 1) == QLatin1Char(' ')) --inked;
    if (inked > 0)
        painter_->drawText(QPointF(t.x * d, baseline * d),
                           inked == t.text->size() ? *t.text : t.text->left(inked));
    if (t.font->FontUnderline || t.font->FontStrikethru) {
        const double thick = std::max(f.lineWidth() * d, 1.0);
        const double w = t.textWidth() * d;
        if (t.font->FontUnderline)
            painter_->fillRect(QRectF(t.x * d, (baseline + f.underlinePos()) * d, w, thick),
                               colour);
        if (t.font->FontStrikethru)
            painter_->fillRect(
                QRectF(t.x * d, (baseline - f.strikeOutPos()) * d - thick / 2, w, thick), colour);
    }
}

void PrinterCanvas::drawLine(const LineOut& l) {
    const double d = dotsPerMm_;
    QPen pen(colourFromNumber(l.colour));
    pen.setWidthF(l.drawWidth);
    pen.setCapStyle(Qt::SquareCap);
    const QPen old = painter_->pen();
    painter_->setPen(pen);
    painter_->drawLine(QPointF(l.x1 * d, l.y1 * d), QPointF(l.x2 * d, l.y2 * d));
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
    copy->setPageLayout(pageLayout());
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
