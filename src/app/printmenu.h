// The five print choices, offered by the main window's menu and by the print-choice window:
// each rebuilds the print records from the field map, then shows its window.
#pragma once

enum class PrintChoice { Labels = 1, Envelopes, Book1, Book2, Book3 };

void choosePrintWindow(PrintChoice choice);

// Connects the windows that return to the print menu; called once at start.
void installPrintMenuHooks();
