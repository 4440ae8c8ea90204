// The data display: the print records in a grid, with record navigation and a position box.
#pragma once

#include "widgets/datagrid.h"
#include "widgets/form.h"

#include <QLineEdit>
#include <QPushButton>

#include <array>

class displayFm1 : public platform::Form {
    Q_OBJECT
public:
    displayFm1();
    void Form_Load() override;

    void Command1_Click(int index);  // 0 "<<", 1 "<", 2 ">", 3 ">>"
    void Command2_Click();           // 返回

    platform::DataGrid* DataGrid1;
    QLineEdit* Text1;
    std::array<QPushButton*, 4> Command1;
    QPushButton* Command2;

private:
    void bindPrintRecords();
    void writePosition();
};
