// A table read from a source file or the own database: columns in order with their defined
// sizes, and rows of values, stored row after row in one block.
#pragma once

#include "platform/value.h"

#include <QString>

#include <memory>
#include <vector>

namespace platform {

struct Column {
    QString name;
    int definedSize = 0;  // characters for text columns, bytes otherwise
};

struct Table {
    QString name;
    std::vector<Column> columns;
    std::vector<Value> cells;     // rowCount() * columnCount() values, row by row
    std::vector<int64_t> rowIds;  // own-database tables only: the row's key, one per row

    int columnCount() const { return static_cast<int>(columns.size()); }
    int rowCount() const {
        return columns.empty() ? 0 : static_cast<int>(cells.size() / columns.size());
    }
    const Value& cell(int row, int col) const {
        return cells[static_cast<size_t>(row) * columns.size() + col];
    }
    Value& cell(int row, int col) { return cells[static_cast<size_t>(row) * columns.size() + col]; }
    // Index of the column of that name (exact, case-sensitive), or -1.
    int columnIndex(const QString& columnName) const;
};

using TablePtr = std::shared_ptr<Table>;

}  // namespace platform
