// Class printing: one class table of the own database becomes the print records of the label
// window, which then shows and prints it from its first page at 100 %.
#pragma once

#include <QString>

namespace labels {

// For "aTable" … "dTable" holding records, with the label window open: currentTable := the
// name; the print records := the table opened by its name; the margins of the eight-row or
// nine-row grid when the window's grid has 8 or 9 rows; the page size := the leading number of
// the window's records-per-page box, rounded to a whole number (a half to the even one); the
// window's page state for class printing (Form_ActivateAA). The window's next activation draws
// the class. False, and nothing changes, for any other name, an empty table, no own database
// or no label window.
bool useClassTableForLabels(const QString& name);

}  // namespace labels
