/*
 * RecordsetModel presents an open recordset as a read-only table of display text, with one row per
 * record and one column per field, and cuts long values to a set length. DataGrid shows that model
 * and keeps its current row and the recordset's cursor in step both ways. A current-row change
 * made in the view moves the cursor. A listener on the recordset schedules followCursor on the
 * event loop, which moves the current row back onto the cursor. The syncing_ flag marks moves the
 * grid makes itself, so neither direction echoes into the other.
 */
#include "widgets/datagrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace platform {

// The reset around the swap makes the view drop every index into the old recordset and ask for the
// counts again.
void RecordsetModel::setRecordset(RecordsetPtr rs) {
    beginResetModel();
    rs_ = std::move(rs);
    endResetModel();
}

// Only signals a reset: counts and cells are read anew from the same recordset, for example after
// records were added or removed.
void RecordsetModel::refresh() {
    beginResetModel();
    endResetModel();
}

// A negative length becomes 0, which shows whole values; the reset makes every visible cell read
// its text again at the new length.
void RecordsetModel::setShownLength(int chars) {
    beginResetModel();
    shownLength_ = std::max(chars, 0);
    endResetModel();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !isOpen(rs_)) return 0;
    return rs_->recordCount();
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !isOpen(rs_)) return 0;
    return rs_->fieldCount();
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !isOpen(rs_)) return QVariant();
    if (role != Qt::DisplayRole) return QVariant();
    // Recordset rows are 1-based and model rows 0-based, so model row 0 reads record 1.
    const QString text = valueToText(rs_->fieldAt(index.row() + 1, index.column()));
    // The view lays out the whole text of each cell it paints: a value of megabytes takes
    // seconds and hundreds of megabytes, though a cell shows a few hundred characters at most.
    if (shownLength_ == 0 || text.size() <= shownLength_) return text;
    // Never half a surrogate pair.
    const qsizetype cut =
        text.at(shownLength_ - 1).isHighSurrogate() ? shownLength_ - 1 : shownLength_;
    // Example: shown length 4 and text "abcdef" give "abcd…"; had the fourth unit been a high
    // surrogate, the cut would be 3 and the result "abc…".
    return QString(text.left(cut) + QChar(0x2026));
}

// Horizontal sections are field indexes, 0-based like columns; rows get no header text.
QVariant RecordsetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (o == Qt::Horizontal) return isOpen(rs_) ? rs_->fieldName(section) : QVariant();
    return QVariant();
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;  // read-only: the source is never written
}

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new RecordsetModel(this)) {
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setFixedWidth(18);
    // A column change within the same row only emits currentCellChanged; only a row change moves
    // the cursor.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // Ignores changes made by followCursor, so the cursor is not set back onto itself.
                if (syncing_) return;
                const RecordsetPtr& rs = model_->recordset();
                if (current.isValid() && isOpen(rs) && current.row() != previous.row()) {
                    syncing_ = true;
                    // syncing_ stays set during the move, so a listener call made while the move
                    // is in progress schedules no follow.
                    rs->setAbsolutePosition(current.row() + 1);
                    syncing_ = false;
                }
                if (current.isValid()) Q_EMIT currentCellChanged();
            });
}

DataGrid::~DataGrid() {
    unhook();
}

// Token 0 means no listener is registered; this must run before the model's recordset is replaced,
// because the token belongs to the old one.
void DataGrid::unhook() {
    if (listenerToken_ && model_->recordset()) model_->recordset()->removeListener(listenerToken_);
    listenerToken_ = 0;
}

void DataGrid::bind(RecordsetPtr rs) {
    unhook();
    model_->setRecordset(rs);
    if (rs) {
        // The listener can outlive the grid; the QPointer becomes null when the grid is destroyed,
        // so a late notification does nothing.
        QPointer<DataGrid> self(this);
        // Cursor moves can arrive in bursts; follow them once the burst is over.
        listenerToken_ = rs->addListener([self] {
            // syncPending_ collapses a burst: the first notification schedules the timer, and
            // later ones return until it has run.
            if (!self || self->syncing_ || self->syncPending_) return;
            self->syncPending_ = true;
            // The zero-delay shot runs once pending events are done; with self as context it is
            // also dropped if the grid is gone.
            QTimer::singleShot(0, self, [self] {
                if (!self) return;
                self->syncPending_ = false;
                self->followCursor();
            });
        });
    }
    // Puts the current row on the cursor at once, without waiting for a notification.
    followCursor();
}

void DataGrid::followCursor() {
    const RecordsetPtr& rs = model_->recordset();
    if (!isOpen(rs)) return;
    // A row count that differs from the record count means records came or went; the reset updates
    // the view before it is indexed.
    if (model_->rowCount() != rs->recordCount()) model_->refresh();
    const int pos = rs->absolutePosition();
    syncing_ = true;
    // Example: cursor at 5 with current column 2 selects model row 4, column 2; with no current
    // cell the column is 0, and a position below 1 clears the current index.
    if (pos >= 1) {
        const int col = std::max(0, currentIndex().column());
        setCurrentIndex(model_->index(pos - 1, col));
    } else {
        selectionModel()->clearCurrentIndex();
    }
    syncing_ = false;
}

QString positionText(const Recordset& rs) {
    // A closed recordset counts as empty; with records, a position below 1 shows as "0/120".
    const int count = rs.isOpen() ? rs.recordCount() : 0;
    if (count == 0) return QStringLiteral("0");
    const int pos = rs.absolutePosition();
    return QStringLiteral("%1/%2").arg(pos >= 1 ? pos : 0).arg(count);
}

void navigateRecords(const RecordsetPtr& rs, int index, DataGrid* grid, QLineEdit* positionBox) {
    // Indexes outside 0 to 3 and a closed recordset change nothing, not even the position box.
    if (!isOpen(rs) || index < 0 || index > 3) return;
    if (rs->recordCount() > 0) {
        stepRecord(*rs, index);
        grid->followCursor();
    }
    positionBox->setText(positionText(*rs));
}

}  // namespace platform
