// A table read from a source file or the own database: columns in order with their defined
// sizes, and rows of values. The cells are held compactly, row after row: each is one 64-bit
// word naming its kind, with numbers, dates and logical values in place and text in shared
// blocks (one byte a character when every character fits, else UTF-16). A cell becomes a Value
// only when it is read, so a million records cost little more than their text.
#pragma once

#include "basic/value.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

struct Column {
    QString name;
    int definedSize = 0;  // characters for text columns, bytes otherwise
};

class Table {
public:
    QString name;
    std::vector<Column> columns;
    std::vector<int64_t> rowIds;  // own-database tables only: the row's key, one per row

    int columnCount() const { return static_cast<int>(columns.size()); }
    int rowCount() const {
        return columns.empty() ? 0 : static_cast<int>(cells_.size() / columns.size());
    }
    // Index of the column of that name (exact, case-sensitive), or -1.
    int columnIndex(const QString& columnName) const;

    // The value of a cell, made when asked; null outside the table.
    Value cell(int row, int col) const;
    bool isNull(int row, int col) const;
    // The same by the cell's place, row after row.
    Value cellAt(size_t index) const;
    // Replaces one cell; false outside the table.
    bool setCell(int row, int col, const Value& value);

    // Building: cells are appended row after row (a row is complete after columnCount() of
    // them); appendRow adds one whole row (missing values null, extra ones dropped).
    void append(const Value& value);
    void appendCells(const std::vector<Value>& values);
    void appendRow(const std::vector<Value>& row);
    // Makes the table `rows` rows long: new rows are null, rows past the end are dropped.
    void resizeRows(int rows);
    // The same by cells, and a cell by its place row after row, for readers that learn the
    // columns last.
    void resizeCells(size_t count);
    bool setCellAt(size_t index, const Value& value);
    // Text that many cells hold, such as a workbook's shared string, is stored once: keepText
    // stores it and gives its handle, which setCellAt puts in any cell of this table.
    struct SharedText {
        uint64_t word = 0;
        bool held() const { return word != 0; }
    };
    SharedText keepText(const QString& text);
    bool setCellAt(size_t index, SharedText text);
    void reserveRows(int rows);
    void removeRow(int row);
    // Every row gone; the columns stay.
    void clearRows();
    // The number of cells held (rows times columns once the last row is complete).
    size_t cellCount() const { return cells_.size(); }
    // Memory held by the cells and their text, in bytes (for measurements).
    size_t storageBytes() const;

private:
    uint64_t encode(const Value& value);
    uint64_t storeText(const QString& text, bool mayShare = true);
    uint64_t storeNewText(const QString& text);
    uint64_t box(const Value& value);
    uint64_t wide(uint64_t bits);
    size_t index(int row, int col) const {
        return static_cast<size_t>(row) * columns.size() + static_cast<size_t>(col);
    }

    std::vector<uint64_t> cells_;
    // Text lives in blocks, each reserved once at its size, so growing copies no text.
    std::vector<std::vector<char>> blocks_;
    size_t blockCapacity_ = 0;    // the size the last block was reserved at
    std::vector<uint64_t> wide_;  // doubles, currencies and date-times, by index
    std::vector<Value> boxed_;    // what has no compact form (very long text, odd values)
    // Long text that several cells share (a workbook's shared strings) is kept once: the cell
    // of each shared text by its characters' address, the text held so the address stays its.
    std::unordered_map<const void*, std::pair<QString, uint64_t>> shared_;
};

using TablePtr = std::shared_ptr<Table>;

}  // namespace platform
