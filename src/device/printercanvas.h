// The printer as a drawing surface, and the program's printer: one for the whole run, kept
// between print runs and windows as the Windows printer is.
#pragma once

#include "device/canvas.h"

#include <QColor>
#include <QHash>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QStringList>

#include <memory>

namespace platform {

class PdfWriter;
class QueueJobSettings;

// A printer: a system printer or a PDF file. Positions are millimetres from the top-left corner
// of the printable area (on a PDF, of the page). The printable area is the one the printer
// states for the paper, turned with the page in landscape (a landscape page is printed turned a
// quarter anticlockwise on the sheet). Each job is one PDF document, written page by page by
// the program's own writer (PdfWriter) and, for a system printer, handed to the print system
// when the job ends, with the paper and orientation options Qt's print engine would give it;
// the printer catalogue (device/printercatalogue.h) only describes the printers and their
// papers. A job opens at the first output after the previous job ended, and a printer that is
// stopped or refuses jobs is reported instead of being sent one.
class PrinterCanvas : public PagedCanvas {
public:
    PrinterCanvas();
    ~PrinterCanvas() override;  // ends an open job

    // Where the jobs go. A PDF file takes the first job of a run; later jobs of the same run
    // go beside it as name-2.pdf, name-3.pdf …, so nothing is overwritten.
    void setSystemPrinter(const QString& name);
    void setPdfFile(const QString& path);
    // Printing then reports that no printer is installed, or that the print service is not
    // running when it does not answer (so it listed none).
    void setNoPrinter();
    QString printerName() const { return printerName_; }  // a system printer, else empty
    QString pdfFile() const { return pdfFile_; }          // print to file, else empty
    bool hasPrinter() const { return !printerName_.isEmpty() || !pdfFile_.isEmpty(); }

    // Test seam: while set, every job becomes one numbered PDF file in this folder
    // (job-0001.pdf, job-0002.pdf …, skipping names that exist), whatever printer is chosen.
    // An empty folder ends it.
    void setOutputFolder(const QString& folder);
    QString outputFolder() const { return outputFolder_; }

    // The files of the jobs ended so far on PDF output, in order, and the pages of each.
    QStringList writtenFiles() const { return writtenFiles_; }
    QList<int> writtenPages() const { return writtenPages_; }
    void clearWrittenFiles() {
        writtenFiles_.clear();
        writtenPages_.clear();
    }

    Orientation orientation() const override;
    // Applies to the next job, and to the next page of an open job.
    void setOrientation(Orientation o) override;
    void setPaperSize(double widthMm, double heightMm) override;
    void setPageSize(const QPageSize& size);
    QPageSize pageSize() const { return layout_.pageSize(); }
    QPageLayout pageLayout() const { return layout_; }
    // Takes over a printer's page layout (size, orientation, and margins unless on a PDF).
    void takeLayout(const QPageLayout& layout);

    // The printable area in millimetres (the whole page on a PDF), as oriented.
    double ScaleWidth() const override;
    double ScaleHeight() const override;
    // Where the printable area lies on the page, in millimetres from the page's edges, as
    // oriented (none on a PDF).
    QMarginsF printableMargins() const;

    // Device dots per millimetre of the open job (0 without one): line widths (DrawWidth) are
    // counted in these dots.
    double dotsPerMm() const { return dotsPerMm_; }

protected:
    void drawText(const TextOut& t) override;
    void drawLine(const LineOut& l) override;
    bool startJob(QString* error) override;
    void startPage() override;
    bool finishJob(QString* error) override;
    // A run's first job takes the chosen file's own name (unless a job is still open).
    void runStarted() override { runJobs_ = jobOpen() ? 1 : 0; }

private:
    QString nextJobFile();
    QRectF printableArea() const;
    void resetDestination();
    void readPrinterMargins();
    bool pdfOutput() const { return !outputFolder_.isEmpty() || printerName_.isEmpty(); }
    void beginSheet();  // a page of the open job in the current paper and orientation
    bool sendToQueue(const QString& spool, QString* error);

    QString printerName_;
    QString pdfFile_;
    QString outputFolder_;
    int folderJobs_ = 0;  // jobs written to the output folder
    int runJobs_ = 0;     // jobs of the current run (names of split PDF files)
    QStringList writtenFiles_;
    QList<int> writtenPages_;
    QString currentFile_;
    QPageLayout layout_;  // the paper and orientation of the jobs that follow
    // The printer's unprintable edges for that paper (left, top, right, bottom of the portrait
    // sheet, mm), and those read so far by paper.
    QMarginsF printerMargins_;
    QHash<QString, QMarginsF> marginsByPaper_;

    std::unique_ptr<PdfWriter> pdf_;  // the open job's document
    // A job for a print queue: the queue's settings for it (its paper for each page and the
    // job's options). The file that holds the document until it is sent, or until it is renamed
    // to finalFile_ (a PDF file's job; empty when written in place).
    std::unique_ptr<QueueJobSettings> queue_;
    QString spoolFile_;
    QString finalFile_;
    double dotsPerMm_ = 0;
    double pageWidth_ = 0, pageHeight_ = 0;  // of the page being printed, mm
    double originX_ = 0, originY_ = 0;       // the printable area's corner on that page, mm
};

// The program's printer. It starts as the system's default printer (or none); the print setup
// replaces it for the rest of the run. Its font, orientation and paper last between runs.
class ProgramPrinter : public PrinterCanvas {
public:
    ProgramPrinter();

    // The orientation the print setup returned, kept apart from the printer's own: only some
    // renderers apply it (the setup itself is widgets/printsetup.h).
    Orientation dialogOrientation() const { return dialogOrientation_; }
    void setDialogOrientation(Orientation o) { dialogOrientation_ = o; }

    // Back to the system's default printer, with a fresh font, orientation and paper, no output
    // folder and no list of written files (tests start from here).
    void reset();

    // Without a printer, a PDF file or an output folder, looks for the system's default printer
    // again: a print service that starts after the program lists its printers only then. Every
    // run does this as it starts, and so does the print setup; the paper then is the printer's
    // own.
    void lookAgainIfNone();

protected:
    void runStarted() override;

private:
    void useDefaultPrinter();
    Orientation dialogOrientation_ = Orientation::Portrait;
};

// The one printer of the program (created on first use, ended with the application).
ProgramPrinter& programPrinter();

}  // namespace platform
