/*
 * Serves the printer catalogue from Qt's QPrinterInfo and QPrinter: it names a default printer,
 * checks that a name exists, probes a queue's paper and the layout it states for a given paper,
 * and opens per-job settings. Each probe builds a short-lived high-resolution QPrinter for the
 * named queue, while jobSettings keeps its QPrinter alive inside QtQueueJobSettings. That object
 * reads and writes the job's page layout and maps Qt's duplex modes onto the program's own.
 */
#include "widgets/qtprintercatalogue.h"

#include "device/printercatalogue.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace platform {

namespace {

// A queue's settings for one job, kept by a QPrinter for that queue.
class QtQueueJobSettings : public QueueJobSettings {
public:
    explicit QtQueueJobSettings(std::unique_ptr<QPrinter> queue) : queue_(std::move(queue)) {}

    QPageLayout pageLayout() const override { return queue_->pageLayout(); }
    void setPageLayout(const QPageLayout& layout) override { queue_->setPageLayout(layout); }
    Duplex duplex() const override {
        switch (queue_->duplex()) {
            case QPrinter::DuplexAuto:
                return Duplex::Auto;
            case QPrinter::DuplexLongSide:
                return Duplex::LongSide;
            case QPrinter::DuplexShortSide:
                return Duplex::ShortSide;
            // DuplexNone, like any value not listed, falls through to Duplex::None below.
            case QPrinter::DuplexNone:
                break;
        }
        return Duplex::None;
    }

private:
    std::unique_ptr<QPrinter> queue_;
};

class QtPrinterCatalogue : public PrinterCatalogue {
public:
    QString defaultPrinter() const override {
        QPrinterInfo info = QPrinterInfo::defaultPrinter();
        // With no system default, the first available printer stands in; with no printers at all
        // the name is an empty string.
        if (info.isNull()) {
            const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
            if (!all.isEmpty()) info = all.first();
        }
        return info.isNull() ? QString() : info.printerName();
    }

    bool hasPrinter(const QString& name) const override {
        return !QPrinterInfo::printerInfo(name).isNull();
    }

    QPageSize paper(const QString& printer) const override {
        const QPrinter probe(QPrinterInfo::printerInfo(printer), QPrinter::HighResolution);
        return probe.pageLayout().pageSize();
    }

    QPageLayout statedLayout(const QString& printer, const QPageSize& paper) const override {
        QPrinter probe(QPrinterInfo::printerInfo(printer), QPrinter::HighResolution);
        // Portrait is set before the paper, so the layout returned is the queue's for that paper
        // upright, whatever orientation the probe started in.
        probe.setPageOrientation(QPageLayout::Portrait);
        probe.setPageSize(paper);
        return probe.pageLayout();
    }

    std::unique_ptr<QueueJobSettings> jobSettings(const QString& printer,
                                                  QPageLayout::Orientation orientation,
                                                  const QPageSize& paper) const override {
        auto queue = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(printer),
                                                QPrinter::HighResolution);
        // A queue Qt cannot use yields nullptr instead of settings, so callers must check the
        // result.
        if (!queue->isValid()) return nullptr;
        // Full page puts the layout's origin at the paper's corner instead of inside the printer's
        // margins; orientation is set before the paper, as in statedLayout.
        queue->setFullPage(true);
        queue->setPageOrientation(orientation);
        queue->setPageSize(paper);
        return std::make_unique<QtQueueJobSettings>(std::move(queue));
    }
};

}  // namespace

void installQtPrinterCatalogue() {
    setPrinterCatalogue(std::make_shared<QtPrinterCatalogue>());
}

}  // namespace platform
