// The main window: the grid of the opened table with its navigation, the four lists of the
// field map, and the menus that open a source, the print windows, the help and the exit.
#pragma once

#include "widgets/checklist.h"
#include "widgets/datagrid.h"
#include "widgets/form.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

class mainFm1 : public platform::Form {
    Q_OBJECT
public:
    mainFm1();

    void Form_Load() override;
    void Form_Activate() override;

    // Record navigation over the browsed table: 0 "<<", 1 "<", 2 ">", 3 ">>".
    void Command1_Click(int index);
    // Menu items.
    void openFileMDB_Click();
    void openFileXLS_Click();
    void openFileDBF_Click();
    void printA_Click(int item);  // 1..5
    void help_a_Click();
    void exitA1_Click();

    // Controls other windows and the source and field-map code use.
    platform::DataGrid* DataGrid1;
    QLineEdit* Text1;
    std::array<QPushButton*, 4> Command1;
    QLabel* Label1;
    QLabel* Label2;
    QFrame* Picture1;
    QLabel* Label3;
    QFrame* Frame1;
    platform::CheckList* List1;
    platform::CheckList* List2;
    platform::CheckList* List3;
    platform::CheckList* List4;
    std::array<QPushButton*, 4> Command3;
    std::array<QPushButton*, 4> Command8;
    QPushButton* Command5;

    // Shows "MDB数据\" and the like in the source caption.
    void showSourceCaption(const QString& text);
    // Copies List2 and List3 into the shared field map after any change of the lists.
    void syncFieldMap();
};
