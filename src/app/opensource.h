// Opening a source: the three open commands of the main window's menu, the table chooser's
// open of a table, and showing the opened table in the main window.
#pragma once

#include "basic/readerror.h"
#include "data/table.h"

#include <QString>

class mainFm1;

namespace app {

void openMdb(mainFm1& w);
void openXls(mainFm1& w);
void openDbf(mainFm1& w);

// Opens table `name` of the file the chooser lists (an Access table or a sheet), as the file is
// now, as the browsed table: the file becomes the source in use and the main window shows it.
// False, and nothing changed (the source in use stays), when it cannot be read, with *why
// naming the table and saying why.
bool openChosenTable(const QString& name, QString* why = nullptr);

// The table behind a source table name as the program keeps it ("[Sheet1$]" for a sheet),
// read through the source in use as the file is now; nullptr when it cannot be read, *why
// saying why in words for the user and *kind the kind of failure.
platform::TablePtr readSourceTable(const QString& sourceTable, QString* why = nullptr,
                                   platform::ReadFailure* kind = nullptr);

// Why a file or table could not be read, in words for the user: `what` and `name` name it once
// ("工作表", "乙表"); `fileTitle` is the file it is in.
QString readFailureText(const platform::ReadError& failure, const QString& what,
                        const QString& name, const QString& fileTitle);

// Binds the main window's grid to the browsed table, writes the position box and fills List1
// with its columns (List2 emptied, List3 and List4 kept).
void showOpenedTable(mainFm1& w);

}  // namespace app
