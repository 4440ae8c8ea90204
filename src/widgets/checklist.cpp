/*
 * Keeps a single-selection list whose every item carries its own check box, unchecked when added;
 * setItems replaces all items, items reads their texts back in row order, and the check accessors
 * give and take the state by row.
 */
#include "widgets/checklist.h"

namespace platform {

CheckList::CheckList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CheckList::addCheckItem(const QString& text) {
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

void CheckList::setItems(const QStringList& texts) {
    clear();
    for (const QString& t : texts) addCheckItem(t);
}

QStringList CheckList::items() const {
    QStringList out;
    for (int i = 0; i < count(); ++i) out << item(i)->text();
    return out;
}

bool CheckList::isChecked(int row) const {
    // A row outside the list reads as unchecked, as item() gives null there; setChecked likewise
    // ignores it.
    return item(row) && item(row)->checkState() == Qt::Checked;
}

void CheckList::setChecked(int row, bool checked) {
    if (item(row)) item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace platform
