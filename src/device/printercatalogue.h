// What the program's printer learns of the system's printers, behind one interface: the program
// and the tests install the Qt implementation (widgets/qtprintercatalogue.h) at start-up.
// Without one there is no system printer; printing to a file or a folder still works.
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <memory>

namespace platform {

// Two-sided printing as a queue sets it for a job.
enum class Duplex { None, Auto, LongSide, ShortSide };

// A print queue's settings for one job: the page layout it gives the pages (with the paper as
// the queue names it) and its two-sided setting.
class QueueJobSettings {
public:
    virtual ~QueueJobSettings() = default;
    virtual QPageLayout pageLayout() const = 0;
    // The orientation and paper of the pages that follow, as the queue takes them.
    virtual void setPageLayout(const QPageLayout& layout) = 0;
    virtual Duplex duplex() const = 0;
};

class PrinterCatalogue {
public:
    virtual ~PrinterCatalogue() = default;
    // The system's default printer, else the first one listed; empty without any.
    virtual QString defaultPrinter() const = 0;
    virtual bool hasPrinter(const QString& name) const = 0;
    // The paper the printer is set to.
    virtual QPageSize paper(const QString& printer) const = 0;
    // The layout the printer states for a portrait sheet of `paper`: its minimum margins are
    // the unprintable edges, in the layout's units.
    virtual QPageLayout statedLayout(const QString& printer, const QPageSize& paper) const = 0;
    // The queue's settings for a job printed from the sheet's corner in this orientation and
    // paper; null when the printer cannot be used.
    virtual std::unique_ptr<QueueJobSettings> jobSettings(const QString& printer,
                                                          QPageLayout::Orientation orientation,
                                                          const QPageSize& paper) const = 0;
};

// The catalogue in use; without an installed one, a catalogue that lists no printer.
const PrinterCatalogue& printerCatalogue();
void setPrinterCatalogue(std::shared_ptr<const PrinterCatalogue> catalogue);

}  // namespace platform
