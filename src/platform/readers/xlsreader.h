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

#include <memory>

namespace platform::readers {

// An open workbook: FreeXL parses the whole file once, and the sheets are read from that.
class XlsWorkbook {
  public:
    // nullptr and *error when the file cannot be read as a workbook.
    static std::unique_ptr<XlsWorkbook> open(const QString& path, QString* error);
    ~XlsWorkbook();
    XlsWorkbook(const XlsWorkbook&) = delete;
    XlsWorkbook& operator=(const XlsWorkbook&) = delete;

    // Sheet names in workbook order.
    const QStringList& sheetNames() const { return names_; }
    // Reads one sheet (matched exactly, else ignoring case). An empty sheet gives a table
    // without columns. nullptr and *error on failure.
    TablePtr readSheet(const QString& sheet, QString* error);

  private:
    XlsWorkbook() = default;
    const void* handle_ = nullptr;
    QStringList names_;
};

// One-off forms of the above.
bool listXlsSheets(const QString& path, QStringList* names, QString* error);
TablePtr readXlsSheet(const QString& path, const QString& sheet, QString* error);

}  // namespace platform::readers
