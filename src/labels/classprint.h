// Class printing: one class table of the own database becomes the print records of the label
// window, which then shows and prints it from its first page at 100 %.
#pragma once

#include <QString>

namespace labels {

// For "aTable" … "dTable" holding records, with the label window open and a page size of at
// least 1 in its records-per-page box (its leading number rounded to a whole number, a half to
// the even one): the table is opened by its name, and only then currentTable := the name and
// the print records := the table, together; the margins of the eight-row or nine-row grid when
// the window's grid has 8 or 9 rows; the page size := the box's; the window's page state for
// class printing (Form_ActivateAA). The window's next activation draws the class. False, and
// nothing changes, for any other name, no label window, no page size, no own database or an
// empty table; when the table cannot be opened, or while a classification runs (its tables
// are half written), also *error says why, naming the class as `shownAs` (as the classification
// window shows it).
bool useClassTableForLabels(const QString& name, const QString& shownAs, QString* error = nullptr);

// The message of class printing while a classification runs: it does nothing then.
QString classificationRunningMessage();

}  // namespace labels
