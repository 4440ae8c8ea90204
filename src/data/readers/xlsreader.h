// Excel workbooks (.xls), read only: BIFF8 (Excel 97-2003) and BIFF5/7 (Excel 5.0/95) in
// their compound file, and the single-sheet files of Excel 2.x-4.0. A sheet is read as the
// Excel driver reads it: the first row names the columns (a blank heading is named F1, F2 …
// by the column's number), every further row from A1 to the last row that holds a value is a
// record, empty rows between included, over the columns up to the last one that holds a value
// in any row, its heading included. Formatted blank cells after those hold no value: they are
// neither records nor columns, whatever they or the sheet's DIMENSIONS record reach.
//
// Values as a user sees them in the sheet: numbers as stored (integers for the whole numbers
// Excel keeps as such, doubles otherwise; either shows without a trailing ".0"), the cached
// result of a formula, logical values as booleans, an error value as null, date cells as
// dates (with the time when their format shows one), time-only cells as text H:mm:ss, blank
// cells null. Each cell keeps its own value: unlike the Excel driver, a column is not given
// one type from its first rows, so text in a mostly numeric column is not lost. A column
// holding any text (or nothing) has the size 255, others 8.
//
// Every length, index and offset is checked against the file. Opening reads the workbook's
// globals and its sheet list, never a sheet's records: damage there (a sector chain that loops
// or leaves the file, a record longer than the stream) refuses the workbook as a whole, with a
// reason. A sheet is read only when asked for, and damage in its own records, its first record
// included (no BOF, or none of the type and length of the globals' one, a cell's text longer
// than its record, a cell beyond column IV, a cell naming an XF past the workbook's or whose
// number format no FORMAT record defines and no Excel builds in, no end, a record no version has
// there, out of its order or of a length its kind never has, zero bytes where records should be:
// xlsrecords.h), or
// in the place the sheet list gives it, refuses that sheet, naming it; the other sheets still open
// and read as they would without it.
// Where a sheet's records may lie follows from invariants of the file, written once above
// Book::bounds in the source: the next listed place that holds a BOF ends a sheet's records, a
// sheet that holds a second sheet's records is refused, and so is every sheet at a place several
// entries name. No two sheets are read from the same bytes, and reading a sheet walks its own
// bytes only. Reading a sheet holds its cells from A1 to the extent above, so one read holds at
// most one full sheet (65 536 rows of 256 columns), whatever the other sheets hold. A number
// format longer than its record is cut at the record's end, and a FORMULA record under the
// number of an older version is read as a FORMULA. An encrypted workbook is refused with "the
// workbook is protected by a password". The text of BIFF2-7 is read in the code page the
// workbook names; a workbook in a code page no decoder here knows is refused, naming it. In code
// page 1200 (UTF-16), where Gnumeric writes a text byte for byte or as UTF-16 without saying
// which, a text is read one way only where its own bytes tell, never by the texts around it
// (xlstext.h): a cell's text that nothing tells, or a number shown in a format that nothing
// tells, refuses its sheet; a sheet name refuses the workbook.
//
// Each failure has its kind: damage (ReadFailure::Damaged); a compound file cut short, or a
// bare Excel 2.x-4.0 file ending inside its records (CutShort); a file that is no workbook of
// these versions, is encrypted, or has a code page that cannot be decoded (NotSupported, the
// code page in ReadError::codePage), or text in code page 1200 that nothing tells how to read
// (NotSupported, codePage 1200 and ReadError::untoldText); bytes the system would not give,
// with its error number (CannotRead), also a sheet name the workbook does not have (without
// one).
//
// The workbook stream is not held: its records are read from the file as they are needed, a
// window of them at a time. The shared strings are held as a table holds its text (their
// characters in large blocks, one 64-bit word each), and a sheet keeps each one it uses once.
#pragma once

#include "basic/readerror.h"
#include "data/readers/bytesource.h"
#include "data/table.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace platform::readers {

// An open workbook: its globals (code page, date system, formats, shared strings, sheet list),
// checked once; each sheet is read from the file when asked for. The workbook keeps the file
// open; a ByteSource given to open() must outlive it.
class XlsWorkbook {
public:
    // nullptr and *error when the file cannot be read as a workbook.
    static std::unique_ptr<XlsWorkbook> open(const QString& path, ReadError* error);
    static std::unique_ptr<XlsWorkbook> open(ByteSource& file, ReadError* error);
    ~XlsWorkbook();
    XlsWorkbook(const XlsWorkbook&) = delete;
    XlsWorkbook& operator=(const XlsWorkbook&) = delete;

    // Worksheet names in workbook order, hidden sheets included (charts and macro sheets
    // are no tables).
    const QStringList& sheetNames() const { return names_; }
    // Reads one sheet (matched exactly, else ignoring case). An empty sheet gives a table
    // without columns. nullptr and *error on failure.
    TablePtr readSheet(const QString& sheet, ReadError* error);

    struct Book;

private:
    XlsWorkbook();
    bool openBook(ReadError* error);
    TablePtr readSheetAt(size_t index, ReadError* error);
    std::unique_ptr<Book> book_;
    QStringList names_;
};

// One-off forms of the above.
bool listXlsSheets(const QString& path, QStringList* names, ReadError* error);
TablePtr readXlsSheet(const QString& path, const QString& sheet, ReadError* error);

}  // namespace platform::readers
