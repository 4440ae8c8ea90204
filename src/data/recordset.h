// An in-memory recordset with the client-side cursor and paging rules the program relies on:
// BOF/EOF, 1-based positions, page size (default 10, a request below 1 refused), page count,
// absolute page, moves, find, and for own-database tables AddNew/Update/Delete that write
// through. "Not open", "open and empty" and "open with records" are distinct states.
#pragma once

#include "data/table.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Writes changes of an own-database recordset through to its table.
class RecordsetWriter {
public:
    virtual ~RecordsetWriter() = default;
    // Inserts a row (values in the recordset's column order); gives the new row's key.
    virtual bool insertRow(const std::vector<Column>& columns, const std::vector<Value>& row,
                           int64_t* rowId) = 0;
    virtual bool updateRow(const std::vector<Column>& columns, int64_t rowId,
                           const std::vector<Value>& row) = 0;
    virtual bool deleteRow(int64_t rowId) = 0;
};

class Recordset {
public:
    static constexpr int adPosUnknown = -1;
    static constexpr int adPosBOF = -2;
    static constexpr int adPosEOF = -3;

    Recordset() = default;  // not open
    // An open recordset over `table`, showing the given columns (all when empty) in that
    // order. `sourceName` is the name of the table behind it as the program knows it.
    Recordset(TablePtr table, std::vector<int> columns, QString sourceName,
              std::shared_ptr<RecordsetWriter> writer = nullptr);
    static std::shared_ptr<Recordset> open(TablePtr table, const QString& sourceName,
                                           std::shared_ptr<RecordsetWriter> writer = nullptr);

    bool isOpen() const { return open_; }
    void close();
    const QString& sourceName() const { return sourceName_; }

    // Fields.
    int fieldCount() const { return static_cast<int>(cols_.size()); }
    QString fieldName(int i) const;
    int fieldDefinedSize(int i) const;
    int fieldIndex(const QString& name) const;  // exact name first, then ignoring case; -1
    // Value of field i of the current record; null at BOF/EOF or for a bad index.
    Value field(int i) const;
    Value field(const QString& name) const;
    // Value of field i of record `position` (1-based) without moving the cursor.
    Value fieldAt(int position, int i) const;
    // Own-database tables: the key of record `position` (1-based) in its table; 0 otherwise.
    int64_t rowIdAt(int position) const;

    // Cursor.
    int recordCount() const;
    bool bof() const;
    bool eof() const;
    bool moveFirst();
    bool moveLast();
    bool moveNext();               // false (and nothing moves) when already at EOF
    bool movePrevious();           // false (and nothing moves) when already at BOF
    bool move(int rows);           // relative; stops at BOF/EOF
    int absolutePosition() const;  // 1-based, or adPosBOF / adPosEOF / adPosUnknown
    // Beyond the last record or below 1 leaves the cursor at EOF without an error.
    void setAbsolutePosition(int position);

    // Paging.
    int pageSize() const { return pageSize_; }
    bool setPageSize(int size);  // a request below 1 is refused and the old size stays
    int pageCount() const;       // whole pages rounded up; 0 without records
    int absolutePage() const;    // page of the current record, adPosBOF / adPosEOF / adPosUnknown
    bool setAbsolutePage(int page);  // to the page's first record; false outside 1..pageCount

    // Finds the first record from the current one (or from the first when `fromStart`) whose
    // field equals `value`; leaves the cursor there, or at EOF when none matches.
    bool find(const QString& fieldName, const Value& value, bool fromStart = false);

    // Editing (own-database tables only). AddNew starts a new record, SetField fills it (or
    // edits the current record), Update writes it through, Delete removes the current record.
    bool addNew();
    bool setField(int i, const Value& v);
    bool setField(const QString& name, const Value& v);
    bool update();
    void cancelUpdate();
    bool deleteCurrent();
    bool editable() const { return writer_ != nullptr; }

    // Called (possibly many times) after the cursor moved or the records changed.
    int addListener(std::function<void()> fn);
    void removeListener(int token);

private:
    void notify() const;
    int rowOf(int position) const { return position - 1; }

    bool open_ = false;
    TablePtr table_;
    std::vector<int> cols_;
    QString sourceName_;
    std::shared_ptr<RecordsetWriter> writer_;
    int pos_ = 0;  // 0 = BOF, 1..n = record, n+1 = EOF
    int pageSize_ = 10;
    bool adding_ = false;
    bool editing_ = false;
    bool deletedCurrent_ = false;
    std::vector<Value> pending_;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextToken_ = 1;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

// True when the recordset exists and is open.
inline bool isOpen(const RecordsetPtr& rs) {
    return rs && rs->isOpen();
}
// True when it is open and holds at least one record.
inline bool hasRecords(const RecordsetPtr& rs) {
    return isOpen(rs) && rs->recordCount() > 0;
}

}  // namespace platform

namespace platform {

// The record navigation of the windows' button rows, by index: 0 "<<" first, 1 "<" previous
// (staying on the first), 2 ">" next (staying on the last), 3 ">>" last.
void stepRecord(Recordset& rs, int index);

}  // namespace platform
