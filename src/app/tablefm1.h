// The table chooser: lists the tables of an Access file or the sheets of a workbook and opens
// the chosen one as the browsed table.
#pragma once

#include "widgets/form.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

class tableFm1 : public platform::Form {
    Q_OBJECT
public:
    tableFm1();
    void Form_Load() override;
    void Form_Unload() override;

    // Fills List1 with the tables of the file chosen to open.
    void fillTableList();

    void Command2_Click();  // 确认
    void Command1_Click();  // 返回

    QListWidget* List1;
    QPushButton* Command2;
    QPushButton* Command1;
    QFrame* Picture1;
    QLabel* Label1;
};
