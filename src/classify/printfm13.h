// Class printing "归类记录打印": the number of records of each class table, and one button per
// class that hands its table to the label window as the records to print.
#pragma once

#include "widgets/form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

class printFm13 : public platform::Form {
    Q_OBJECT
public:
    printFm13();

    // Counts the rows of the four class tables. When a table cannot be read, says why and
    // closes: the window opens only on counts it read.
    void Form_Load() override;

    // Hands class index (0 aTable … 3 dTable) to the label window and closes; nothing for a
    // class that was empty at load, without the label window or without a page size in its
    // records-per-page box.
    void Command1_Click(int index);

    QGroupBox* Frame1;
    std::array<QLabel*, 4> Label1;
    std::array<QLineEdit*, 4> Text1;
    std::array<QPushButton*, 4> Command1;

private:
    std::array<int, 4> classCount_{};
};
