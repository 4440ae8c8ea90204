// Opening a source: the three open commands of the main window's menu, the table chooser's
// open of a table, and showing the opened table in the main window.
#pragma once

#include "data/table.h"

#include <QString>

class mainFm1;

namespace app {

void openMdb(mainFm1& w);
void openXls(mainFm1& w);
void openDbf(mainFm1& w);

// Opens table `name` as listed by the chooser (an Access table or a sheet) as the browsed
// table. False (and nothing changed) when it cannot be read, with *why naming the table and
// saying why (a damaged sheet of a workbook whose other sheets still open, say).
bool openChosenTable(const QString& name, QString* why = nullptr);

// The table behind a source table name as the program keeps it ("[Sheet1$]" for a sheet),
// read through the current source connection; nullptr when it cannot be read.
platform::TablePtr readSourceTable(const QString& sourceTable, QString* error = nullptr);

// Binds the main window's grid to the browsed table, writes the position box and fills List1
// with its columns (List2 emptied, List3 and List4 kept).
void showOpenedTable(mainFm1& w);

}  // namespace app
