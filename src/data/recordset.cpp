/*
 * Implements the recordset cursor over a shared table snapshot. pos_ runs from 0 (BOF) through
 * 1..n to n+1 (EOF), and rowOf maps a position to a table row. Cursor moves drop any pending edit
 * and clear deletedCurrent_; moveNext first reads that flag to step onto the record that slid into
 * the deleted one's place. An edit starts with addNew or setField and ends with update, which
 * calls the writer first and changes the snapshot only when the writer succeeds. notify calls each
 * listener after the cursor or the records change.
 */
#include "data/recordset.h"

#include <algorithm>

namespace platform {

Recordset::Recordset(TablePtr table, std::vector<int> columns, QString sourceName,
                     std::shared_ptr<RecordsetWriter> writer)
    : open_(table != nullptr),
      table_(std::move(table)),
      cols_(std::move(columns)),
      sourceName_(std::move(sourceName)),
      writer_(std::move(writer)) {
    // An empty column list shows every column in table order; with no table it stays empty.
    if (table_ && cols_.empty())
        for (int i = 0; i < table_->columnCount(); ++i) cols_.push_back(i);
    // Starts on the first record, or at 0 when there are none or nothing is open.
    pos_ = recordCount() > 0 ? 1 : 0;
}

std::shared_ptr<Recordset> Recordset::open(TablePtr table, const QString& sourceName,
                                           std::shared_ptr<RecordsetWriter> writer) {
    return std::make_shared<Recordset>(std::move(table), std::vector<int>{}, sourceName,
                                       std::move(writer));
}

void Recordset::close() {
    // sourceName_, writer_, pageSize_ and the listeners survive closing.
    open_ = false;
    table_.reset();
    cols_.clear();
    pos_ = 0;
    adding_ = editing_ = deletedCurrent_ = false;
    notify();
}

QString Recordset::fieldName(int i) const {
    if (!open_ || i < 0 || i >= fieldCount()) return QString();
    return table_->columns[cols_[i]].name;
}

int Recordset::fieldDefinedSize(int i) const {
    if (!open_ || i < 0 || i >= fieldCount()) return 0;
    return table_->columns[cols_[i]].definedSize;
}

int Recordset::fieldIndex(const QString& name) const {
    if (!open_) return -1;
    // An exact match wins over an earlier one that differs only in case: with columns "Name" and
    // "name", asking for "name" gives 1.
    for (int i = 0; i < fieldCount(); ++i)
        if (table_->columns[cols_[i]].name == name) return i;
    for (int i = 0; i < fieldCount(); ++i)
        if (table_->columns[cols_[i]].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Value Recordset::field(int i) const {
    if (!open_ || i < 0 || i >= fieldCount()) return Value();
    // While adding or editing, the pending values are read, so a field shows what setField wrote
    // before update.
    if (adding_ || editing_) return pending_[i];
    if (deletedCurrent_ || bof() || eof()) return Value();
    return table_->cell(rowOf(pos_), cols_[i]);
}

Value Recordset::field(const QString& name) const {
    return field(fieldIndex(name));
}

Value Recordset::fieldAt(int position, int i) const {
    if (!open_ || i < 0 || i >= fieldCount() || position < 1 || position > recordCount())
        return Value();
    return table_->cell(rowOf(position), cols_[i]);
}

int64_t Recordset::rowIdAt(int position) const {
    if (!open_ || position < 1 || position > recordCount()) return 0;
    const auto row = static_cast<size_t>(rowOf(position));
    // rowIds may be shorter than the rows, for instance for a table not from the own database;
    // such records give 0.
    return row < table_->rowIds.size() ? table_->rowIds[row] : 0;
}

int Recordset::recordCount() const {
    return open_ && table_ ? table_->rowCount() : 0;
}

bool Recordset::bof() const {
    return open_ && (pos_ <= 0 || recordCount() == 0);
}
bool Recordset::eof() const {
    return open_ && (pos_ > recordCount() || recordCount() == 0);
}

bool Recordset::moveFirst() {
    if (!open_) return false;
    cancelUpdate();
    deletedCurrent_ = false;
    pos_ = recordCount() > 0 ? 1 : 0;
    notify();
    return true;
}

bool Recordset::moveLast() {
    if (!open_) return false;
    cancelUpdate();
    deletedCurrent_ = false;
    pos_ = recordCount() > 0 ? recordCount() : 0;
    notify();
    return true;
}

bool Recordset::moveNext() {
    if (!open_) return false;
    cancelUpdate();
    // deleteCurrent left pos_ unchanged, so clearing the flag already lands on the next record, or
    // on EOF when the last one was deleted.
    if (deletedCurrent_) {
        // The record that followed the deleted one now stands at its place.
        deletedCurrent_ = false;
        notify();
        return true;
    }
    if (eof()) return false;
    ++pos_;
    notify();
    return true;
}

bool Recordset::movePrevious() {
    if (!open_) return false;
    cancelUpdate();
    deletedCurrent_ = false;
    if (bof()) return false;
    --pos_;
    notify();
    return true;
}

bool Recordset::move(int rows) {
    if (!open_) return false;
    cancelUpdate();
    deletedCurrent_ = false;
    const int n = recordCount();
    const long long target = static_cast<long long>(pos_) + rows;
    // The sum is taken in long long, then clamped to 0..n+1. With n=5 and pos_=3, move(10) gives 6
    // (EOF) and move(-10) gives 0 (BOF).
    pos_ = static_cast<int>(std::clamp<long long>(target, 0, n + 1));
    notify();
    return true;
}

int Recordset::absolutePosition() const {
    // A closed or empty recordset reports unknown, never BOF or EOF.
    if (!open_ || recordCount() == 0) return adPosUnknown;
    if (pos_ <= 0) return adPosBOF;
    if (pos_ > recordCount()) return adPosEOF;
    return pos_;
}

void Recordset::setAbsolutePosition(int position) {
    if (!open_) return;
    cancelUpdate();
    deletedCurrent_ = false;
    const int n = recordCount();
    // Anything outside 1..n, including 0 and negatives, goes to EOF.
    pos_ = (position >= 1 && position <= n) ? position : n + 1;
    notify();
}

bool Recordset::setPageSize(int size) {
    if (size < 1) return false;
    pageSize_ = size;
    return true;
}

int Recordset::pageCount() const {
    const int n = recordCount();
    if (n == 0) return 0;
    // Rounds up in long long, so n plus the page size cannot overflow: 25 records at size 10 give
    // 3 pages.
    return static_cast<int>((static_cast<long long>(n) + pageSize_ - 1) / pageSize_);
}

int Recordset::absolutePage() const {
    const int p = absolutePosition();
    // BOF, EOF and unknown codes are negative and pass through unchanged.
    if (p < 1) return p;
    // Position 11 at size 10 is page 2.
    return (p - 1) / pageSize_ + 1;
}

bool Recordset::setAbsolutePage(int page) {
    if (!open_ || page < 1 || page > pageCount()) return false;
    cancelUpdate();
    deletedCurrent_ = false;
    // Page 3 at size 10 starts at position 21.
    pos_ = static_cast<int>(static_cast<long long>(page - 1) * pageSize_ + 1);
    notify();
    return true;
}

bool Recordset::find(const QString& name, const Value& value, bool fromStart) {
    if (!open_) return false;
    const int col = fieldIndex(name);
    if (col < 0) return false;
    cancelUpdate();
    deletedCurrent_ = false;
    const int n = recordCount();
    // The search includes the current record, so a second find without a move finds the same
    // record again. From EOF the loop does not run and the cursor stays at EOF.
    int start = fromStart ? 1 : std::max(pos_, 1);
    for (int p = start; p <= n; ++p) {
        if (table_->cell(rowOf(p), cols_[col]) == value) {
            pos_ = p;
            notify();
            return true;
        }
    }
    pos_ = n + 1;
    notify();
    return false;
}

bool Recordset::addNew() {
    if (!open_ || !writer_) return false;
    cancelUpdate();
    adding_ = true;
    // One null value for each shown field.
    pending_.assign(cols_.size(), Value());
    return true;
}

bool Recordset::setField(int i, const Value& v) {
    if (!open_ || !writer_ || i < 0 || i >= fieldCount()) return false;
    if (!adding_ && !editing_) {
        // An edit starts only on a current record. It copies every shown field, so the fields left
        // alone are written back unchanged.
        if (bof() || eof() || deletedCurrent_) return false;
        editing_ = true;
        pending_.clear();
        for (int c = 0; c < fieldCount(); ++c)
            pending_.push_back(table_->cell(rowOf(pos_), cols_[c]));
    }
    pending_[i] = v;
    return true;
}

bool Recordset::setField(const QString& name, const Value& v) {
    return setField(fieldIndex(name), v);
}

bool Recordset::update() {
    if (!open_ || !writer_ || (!adding_ && !editing_)) return false;
    std::vector<Column> columns;
    for (int c : cols_) columns.push_back(table_->columns[c]);
    if (adding_) {
        int64_t rowId = 0;
        // On a failed write nothing changes and adding_ stays set, so the caller can call update
        // again or cancel.
        if (!writer_->insertRow(columns, pending_, &rowId)) return false;
        // Append to the snapshot in table column order.
        std::vector<Value> row(table_->columns.size());
        // Table columns that are not shown get default Values in the appended row.
        for (size_t c = 0; c < cols_.size(); ++c) row[cols_[c]] = pending_[c];
        table_->appendRow(row);
        table_->rowIds.push_back(rowId);
        // The cursor lands on the new last record.
        pos_ = table_->rowCount();
    } else {
        const int r = rowOf(pos_);
        if (!writer_->updateRow(columns, table_->rowIds[r], pending_)) return false;
        for (size_t c = 0; c < cols_.size(); ++c) table_->setCell(r, cols_[c], pending_[c]);
    }
    adding_ = editing_ = false;
    pending_.clear();
    notify();
    return true;
}

void Recordset::cancelUpdate() {
    adding_ = editing_ = false;
    pending_.clear();
}

bool Recordset::deleteCurrent() {
    if (!open_ || !writer_ || bof() || eof() || deletedCurrent_) return false;
    cancelUpdate();
    const int r = rowOf(pos_);
    // If the writer fails, the snapshot and the cursor stay as they were.
    if (!writer_->deleteRow(table_->rowIds[r])) return false;
    table_->removeRow(r);
    table_->rowIds.erase(table_->rowIds.begin() + r);
    // pos_ is kept, so the following record now stands there; field gives null until the cursor
    // moves.
    deletedCurrent_ = true;
    notify();
    return true;
}

int Recordset::addListener(std::function<void()> fn) {
    listeners_.emplace_back(nextToken_, std::move(fn));
    // Tokens start at 1 and only grow, so a removed token is never handed out again.
    return nextToken_++;
}

void Recordset::removeListener(int token) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [token](const auto& l) { return l.first == token; }),
                     listeners_.end());
}

void Recordset::notify() const {
    // Listeners run in the order they were added.
    for (const auto& l : listeners_) l.second();
}

}  // namespace platform

namespace platform {

void stepRecord(Recordset& rs, int index) {
    switch (index) {
        case 0:
            rs.moveFirst();
            break;
        case 1:
            rs.movePrevious();
            // Stepping back from the first record lands on BOF, so the cursor returns to the first
            // record; with no records it stays at 0.
            if (rs.bof()) rs.moveFirst();
            break;
        case 2:
            rs.moveNext();
            // Stepping past the last record lands on EOF, so the cursor returns to the last
            // record.
            if (rs.eof()) rs.moveLast();
            break;
        case 3:
            rs.moveLast();
            break;
        default:
            break;
    }
}

}  // namespace platform
