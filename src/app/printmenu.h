// The five print choices, offered by the main window's menu and by the print-choice window:
// each rebuilds the print records from the field map, then shows its window.
#pragma once

enum class PrintChoice { Labels = 1, Envelopes, Book1, Book2, Book3 };

void choosePrintWindow(PrintChoice choice);

namespace app {

// Registers with the form registry how every window that another one opens by name is made;
// called once at start (and by the tests).
void registerWindows();

}  // namespace app
