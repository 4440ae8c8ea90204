// The print setup of the program's printer: a copy of it to show in Qt's print dialog, and
// taking over the copy the user confirmed.
#pragma once

#include "device/printercanvas.h"

#include <memory>

class QPrinter;

namespace platform {

// The printer (or the PDF file) with its paper and orientation; a printer keeps its own
// margins. A program printer that has none looks for the system's default printer first.
std::unique_ptr<QPrinter> setupCopy(ProgramPrinter& printer);
// The confirmed copy's printer or PDF file, paper and orientation become the program printer's;
// the orientation the dialog returned is kept apart (ProgramPrinter::dialogOrientation). A copy
// that names nothing usable changes nothing.
void adoptSetup(ProgramPrinter& printer, const QPrinter& chosen, Orientation dialogOrientation);

}  // namespace platform
