// The class browser "浏览": the rows of one class table in a read-only grid, with record
// navigation, the position box and a jump to a record number ("GO").
#pragma once

#include "data/recordset.h"
#include "widgets/datagrid.h"
#include "widgets/form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

class printFm8 : public platform::Form {
    Q_OBJECT
public:
    printFm8();

    // Opens the class table that currentTable names (nothing when it names no class table).
    // When the table cannot be read, says why and closes.
    void Form_Load() override;

    void Command2_Click(int index);  // 0 "<<", 1 "<", 2 ">", 3 ">>"
    void Command3_Click();           // GO
    void Command1_Click();           // 返回

    // The browser's own recordset over the class table (not open while none is shown).
    const platform::RecordsetPtr& classBrowseRecordset() const { return records_; }

    QGroupBox* Frame1;
    platform::DataGrid* DataGrid1;
    std::array<QPushButton*, 4> Command2;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QPushButton* Command3;
    QLabel* Label2;
    QLabel* Label1;
    QPushButton* Command1;

private:
    void writePosition();

    platform::RecordsetPtr records_ = std::make_shared<platform::Recordset>();
};
