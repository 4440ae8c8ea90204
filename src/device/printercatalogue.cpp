/*
 * Keeps the printer catalogue installed by setPrinterCatalogue and hands it out through
 * printerCatalogue, falling back to a built-in catalogue that lists no printers, offers no paper
 * and gives no job settings, so callers always get a catalogue to ask.
 */
#include "device/printercatalogue.h"

namespace platform {

namespace {

// No system printer at all.
class NoPrinters : public PrinterCatalogue {
public:
    QString defaultPrinter() const override { return QString(); }
    bool hasPrinter(const QString&) const override { return false; }
    QPageSize paper(const QString&) const override { return QPageSize(); }
    QPageLayout statedLayout(const QString&, const QPageSize&) const override {
        return QPageLayout();
    }
    std::unique_ptr<QueueJobSettings> jobSettings(const QString&, QPageLayout::Orientation,
                                                  const QPageSize&) const override {
        return nullptr;
    }
};

// A function-local static, so the holder exists on first use whatever the order of start-up.
std::shared_ptr<const PrinterCatalogue>& current() {
    static std::shared_ptr<const PrinterCatalogue> catalogue;
    return catalogue;
}

}  // namespace

const PrinterCatalogue& printerCatalogue() {
    static const NoPrinters none;
    // Empty until a catalogue is installed; then the fallback answers.
    return current() ? *current() : none;
}

void setPrinterCatalogue(std::shared_ptr<const PrinterCatalogue> catalogue) {
    current() = std::move(catalogue);
}

}  // namespace platform
