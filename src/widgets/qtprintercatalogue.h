// The Qt implementation of the printer catalogue: the system's printers and their papers as
// QPrinterInfo and QPrinter describe them.
#pragma once

namespace platform {

// Makes it the catalogue in use (the program and the tests do this at start-up, before the
// program's printer is first used).
void installQtPrinterCatalogue();

}  // namespace platform
