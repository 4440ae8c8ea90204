// Check-box lists: every item has its own check box and any number can be checked.
#pragma once

#include <QListWidget>
#include <QStringList>

namespace platform {

class CheckList : public QListWidget {
    Q_OBJECT
public:
    explicit CheckList(QWidget* parent = nullptr);
    // Appends an item, unchecked.
    void addCheckItem(const QString& text);
    void setItems(const QStringList& texts);
    QStringList items() const;
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
};

}  // namespace platform
