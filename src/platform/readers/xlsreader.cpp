/*
 * Opens an .xls workbook with FreeXL, but only after xlsClaims has checked the file. That check
 * refuses it if it is damaged, or if it states more cells or shared strings than its size could
 * fill, because FreeXL allocates from those counts. open() then refuses password-protected files
 * and reads every sheet name into names_. The FreeXL handle stays open until the destructor closes
 * it. readSheet picks a sheet by name, takes row 0 as column names and stores every later row's
 * cells one row after another. It sets each column's size from whether any of its cells was text.
 */
#include "platform/readers/xlsreader.h"

#include "platform/readers/bytesource.h"
#include "platform/readers/xlsclaims.h"

#include <freexl.h>

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace platform::readers {

namespace {

// Column sizes: 255 for a column that held any text or no value at all, 8 for a column that held
// values but no text.
constexpr int kTextDefinedSize = 255;
constexpr int kNumberDefinedSize = 8;

// Writes *error only when a pointer is given and always returns false, so callers can return its
// result directly.
bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

// Turns a freexl_open result into a message; codes not listed here keep their number in the text.
QString openError(int code) {
    switch (code) {
        case FREEXL_FILE_NOT_FOUND:
            return QStringLiteral("the workbook cannot be read");
        case FREEXL_INSUFFICIENT_MEMORY:
            return QStringLiteral("not enough memory for the workbook");
        case FREEXL_CRAFTED_FILE:
            return QStringLiteral("the workbook is damaged");
        default:
            return QStringLiteral("not an Excel 95-2003 workbook, or a damaged one (%1)").arg(code);
    }
}

// FreeXL keeps a cell slot for every cell of every sheet's used range and a slot for every
// shared string, allocated from the counts the file states. Those counts are read first and
// held to what a file of this size can plausibly fill.
bool checkClaims(const QString& path, QString* error) {
    FileSource file(path);
    if (!file.isOpen()) return fail(error, QStringLiteral("the workbook cannot be read"));
    const XlsClaims claims = xlsClaims(file);
    // One cell is allowed per two bytes of file on top of 1 048 576. For example, a 10 485
    // 760-byte file allows 1 048 576 + 5 242 880 = 6 291 456 cells.
    const uint64_t allowedCells = (uint64_t(1) << 20) + static_cast<uint64_t>(file.size()) / 2;
    // Damage is checked before size, so a damaged file always gets the plain message even when its
    // counts are also too large.
    if (claims.damaged) return fail(error, QStringLiteral("the workbook is damaged"));
    // A shared string takes at least 3 bytes of the stream.
    if (claims.cells > allowedCells || claims.strings > claims.streamBytes / 3 + 16)
        return fail(error, QStringLiteral("the workbook is damaged (sheet size)"));
    return true;
}

// Turns one FreeXL cell into a Value. *text is set for text and time cells, and those mark their
// column as text. Dates and times come to this function as text and are parsed; one that does not
// parse becomes null.
Value cellValue(const FreeXL_CellValue& cell, bool* text) {
    *text = false;
    switch (cell.type) {
        case FREEXL_CELL_INT:
            return Value(static_cast<int64_t>(cell.value.int_value));
        case FREEXL_CELL_DOUBLE:
            return Value(cell.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            *text = true;
            return Value(QString::fromUtf8(cell.value.text_value ? cell.value.text_value : ""));
        case FREEXL_CELL_DATE: {
            const QDate d =
                QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate);
            return d.isValid() ? Value(d) : Value();
        }
        case FREEXL_CELL_DATETIME: {
            QDateTime dt = QDateTime::fromString(QString::fromLatin1(cell.value.text_value),
                                                 QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid()) return Value();
            // The date and time parts are rebuilt as a UTC value, so no local offset is applied.
            return Value(QDateTime(dt.date(), dt.time(), Qt::UTC));
        }
        case FREEXL_CELL_TIME: {
            const QTime t = QTime::fromString(QString::fromLatin1(cell.value.text_value),
                                              QStringLiteral("HH:mm:ss"));
            *text = true;
            // The hour loses its leading zero, e.g. "09:05:00" becomes "9:05:00".
            return t.isValid() ? Value(t.toString(QStringLiteral("H:mm:ss"))) : Value();
        }
        default:
            return Value();
    }
}

}  // namespace

std::unique_ptr<XlsWorkbook> XlsWorkbook::open(const QString& path, QString* error) {
    if (!QFileInfo(path).isFile()) {
        fail(error, QStringLiteral("the workbook cannot be read"));
        return nullptr;
    }
    // Runs before freexl_open, so an oversized claim is refused before FreeXL allocates anything
    // for it.
    if (!checkClaims(path, error)) return nullptr;
    std::unique_ptr<XlsWorkbook> book(new XlsWorkbook());
    const int rc = freexl_open(QFile::encodeName(path).constData(), &book->handle_);
    if (rc != FREEXL_OK) {
        fail(error, openError(rc));
        return nullptr;
    }
    // If this info query itself fails, opening goes on as if there were no password.
    unsigned password = 0;
    if (freexl_get_info(book->handle_, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED) {
        fail(error, QStringLiteral("the workbook is protected by a password"));
        return nullptr;
    }
    unsigned sheets = 0;
    if (freexl_get_info(book->handle_, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) {
        fail(error, QStringLiteral("the workbook is damaged"));
        return nullptr;
    }
    // Sheet indexes are passed as unsigned short, so at most 65 536 names are read.
    for (unsigned s = 0; s < sheets && s < 65536; ++s) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(book->handle_, static_cast<unsigned short>(s), &name) !=
            FREEXL_OK) {
            fail(error, QStringLiteral("the workbook is damaged"));
            return nullptr;
        }
        book->names_.append(QString::fromUtf8(name ? name : ""));
    }
    return book;
}

XlsWorkbook::~XlsWorkbook() {
    if (handle_) freexl_close(handle_);
}

TablePtr XlsWorkbook::readSheet(const QString& sheet, QString* error) {
    // An exact match wins; only when there is none is the first match that ignores case taken.
    int index = names_.indexOf(sheet);
    for (int i = 0; i < names_.size() && index < 0; ++i)
        if (names_[i].compare(sheet, Qt::CaseInsensitive) == 0) index = i;
    if (index < 0) {
        fail(error, QStringLiteral("the workbook has no sheet %1").arg(sheet));
        return nullptr;
    }
    unsigned rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle_, &rows, &cols) != FREEXL_OK) {
        fail(error, QStringLiteral("the sheet %1 cannot be read").arg(sheet));
        return nullptr;
    }
    auto table = std::make_shared<Table>();
    table->name = names_[index];
    // An empty used range gives a table that keeps its name but has no columns.
    if (rows == 0 || cols == 0) return table;

    std::vector<bool> textColumn(cols, false), anyValue(cols, false);
    FreeXL_CellValue cell;
    for (unsigned short c = 0; c < cols; ++c) {
        QString name;
        bool text = false;
        if (freexl_get_cell_value(handle_, 0, c, &cell) == FREEXL_OK)
            name = valueToText(cellValue(cell, &text));
        // A heading that is missing, unreadable or empty becomes F plus the column's 1-based
        // number, e.g. column 0 gives F1.
        if (name.isEmpty()) name = QStringLiteral("F%1").arg(c + 1);
        table->columns.push_back({name, kTextDefinedSize});
    }
    // Row 0 holds the headings, so there are rows - 1 data rows. rows is at least 1 here, so this
    // cannot wrap.
    table->cells.reserve(static_cast<size_t>(rows - 1) * cols);
    for (unsigned r = 1; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            Value v;
            bool text = false;
            // A cell FreeXL cannot return stays null and does not mark its column.
            if (freexl_get_cell_value(handle_, r, c, &cell) == FREEXL_OK)
                v = cellValue(cell, &text);
            if (text) textColumn[c] = true;
            if (!v.isNull()) anyValue[c] = true;
            table->cells.push_back(std::move(v));
        }
    }
    // A column whose cells are all null keeps 255.
    for (unsigned short c = 0; c < cols; ++c)
        if (anyValue[c] && !textColumn[c]) table->columns[c].definedSize = kNumberDefinedSize;
    return table;
}

// Each call opens and parses the whole file again.
bool listXlsSheets(const QString& path, QStringList* names, QString* error) {
    const auto book = XlsWorkbook::open(path, error);
    if (!book) return false;
    *names = book->sheetNames();
    return true;
}

TablePtr readXlsSheet(const QString& path, const QString& sheet, QString* error) {
    const auto book = XlsWorkbook::open(path, error);
    return book ? book->readSheet(sheet, error) : nullptr;
}

}  // namespace platform::readers
