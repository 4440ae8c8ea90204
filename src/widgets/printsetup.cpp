/*
 * Moves print settings between the program's printer and a QPrinter for a setup dialog. setupCopy
 * builds a high-resolution copy on the named system printer, or on PDF output to the printer's
 * file when there is no name, and gives it the orientation and page size. adoptSetup takes the
 * chosen output and page layout back.
 */
#include "widgets/printsetup.h"

#include "device/printercatalogue.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace platform {

std::unique_ptr<QPrinter> setupCopy(ProgramPrinter& printer) {
    printer.lookAgainIfNone();
    std::unique_ptr<QPrinter> copy;
    if (!printer.printerName().isEmpty()) {
        copy = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(printer.printerName()),
                                          QPrinter::HighResolution);
    } else {
        copy = std::make_unique<QPrinter>(QPrinter::HighResolution);
        copy->setOutputFormat(QPrinter::PdfFormat);
        copy->setOutputFileName(printer.pdfFile());
    }
    copy->setPageOrientation(printer.pageLayout().orientation());
    copy->setPageSize(printer.pageSize());
    return copy;
}

void adoptSetup(ProgramPrinter& printer, const QPrinter& chosen, Orientation dialogOrientation) {
    // PDF output with a file wins over a printer name; a printer name counts only when the
    // catalogue has that printer.
    if (chosen.outputFormat() == QPrinter::PdfFormat && !chosen.outputFileName().isEmpty()) {
        printer.setPdfFile(chosen.outputFileName());
    } else if (!chosen.printerName().isEmpty() &&
               printerCatalogue().hasPrinter(chosen.printerName())) {
        printer.setSystemPrinter(chosen.printerName());
    } else {
        return;  // nothing usable was chosen: the printer stays as it was
    }
    // Layout and dialog orientation are taken only once an output has been adopted.
    printer.takeLayout(chosen.pageLayout());
    printer.setDialogOrientation(dialogOrientation);
}

}  // namespace platform
