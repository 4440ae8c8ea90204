// The data grid: a read-only table view over a recordset. Its current row and the
// recordset's cursor follow each other both ways.
#pragma once

#include "data/recordset.h"

#include <QAbstractTableModel>
#include <QLineEdit>
#include <QTableView>

namespace platform {

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setRecordset(RecordsetPtr rs);
    const RecordsetPtr& recordset() const { return rs_; }
    void refresh();
    // Values longer than `chars` characters are shown as their first `chars` and "…"; 0 (the
    // default) shows every value whole. The recordset keeps the whole value.
    void setShownLength(int chars);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    RecordsetPtr rs_;
    int shownLength_ = 0;
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Binds the grid to a recordset (or to nothing); the grid shows every column, headed by
    // the column's name, one row per record, its current row on the recordset's cursor.
    void bind(RecordsetPtr rs);
    const RecordsetPtr& recordset() const { return model_->recordset(); }
    // See RecordsetModel::setShownLength.
    void setShownLength(int chars) { model_->setShownLength(chars); }

    // Puts the grid's current row on the recordset's cursor now.
    void followCursor();

Q_SIGNALS:
    // The user moved the current cell (row or column).
    void currentCellChanged();

private:
    void unhook();
    RecordsetModel* model_;
    int listenerToken_ = 0;
    bool syncing_ = false;
    bool syncPending_ = false;
};

// The position text of a recordset: the current record's 1-based position, "/" and the
// record count ("3/120"), or "0" without records.
QString positionText(const Recordset& rs);

// The record navigation of a window's button row over a grid and its position box: nothing
// while the recordset is not open; "0" without records; otherwise the step of stepRecord,
// the grid following the cursor, and the position text.
void navigateRecords(const RecordsetPtr& rs, int index, DataGrid* grid, QLineEdit* positionBox);

}  // namespace platform
