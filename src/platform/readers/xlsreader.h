// Excel workbooks (.xls, BIFF5 and BIFF8) through FreeXL, read only, a sheet as the Excel
// driver reads it: the first row names the columns (a blank heading is named F1, F2 … by the
// column's number), every further row of the sheet's used range is a record.
//
// Values as a user sees them in the sheet: numbers as stored (integers for the whole numbers
// Excel keeps as such, doubles otherwise; either shows without a trailing ".0"), date cells as
// dates (with the time when there is one), time-only cells as text H:mm:ss, blank cells null.
// Each cell keeps its own value: unlike the Excel driver, a column is not given one type from
// its first rows, so text in a mostly numeric column is not lost. A column holding any text (or
// nothing) has the size 255, others 8.
#pragma once

#include "platform/table.h"

#include <QString>
#include <QStringList>

namespace platform::readers {

// Sheet names in workbook order. false and *error when the file cannot be read.
bool listXlsSheets(const QString& path, QStringList* names, QString* error);

// Reads one sheet (matched exactly, else ignoring case). An empty sheet gives a table
// without columns. nullptr and *error on failure.
TablePtr readXlsSheet(const QString& path, const QString& sheet, QString* error);

}  // namespace platform::readers
