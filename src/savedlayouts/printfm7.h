// The layout chooser "选择设置参数": the layouts saved for the window that opened it, in a
// read-only grid, with a position box, navigation, 删除, 确认 (apply and close) and 返回. It keeps
// its own rows of the opener's tables: whatever window is activated meanwhile, its buttons act
// on the layouts it lists.
#pragma once

#include "savedlayouts/layoutcommands.h"
#include "savedlayouts/layoutstore.h"
#include "widgets/datagrid.h"
#include "widgets/form.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include <array>

class printFm7 : public platform::Form {
    Q_OBJECT
public:
    printFm7();

    void Form_Load() override;
    void Form_Activate() override;

    void Command1_Click();           // 返回
    void Command2_Click();           // 确认
    void Command3_Click();           // 删除
    void Command4_Click(int index);  // 0 "<<", 1 "<", 2 ">", 3 ">>"
    // Applies the current row to the label window, or to the envelope window.
    savedlayouts::ApplyResult printFm1_setup();
    savedlayouts::ApplyResult printFm3_setup();

    // Whose layouts it lists, and where it stands (1-based; 0 without rows).
    savedlayouts::LayoutKind kind() const { return store_.kind(); }
    int currentPosition() const;
    // The beeps of the navigation at either end, so far.
    int beeps() const { return beeps_; }

    QFrame* Frame1;
    platform::DataGrid* DataGrid1;
    QLineEdit* Text1;
    std::array<QPushButton*, 4> Command4;
    QPushButton* Command3;
    QPushButton* Command2;
    QPushButton* Command1;

private:
    // Lists the layouts of `kind` read anew, standing on row `position` (kept within the rows).
    // False when they cannot be read: the rows listed stay, and why is said (nothing is, for a
    // refresh that found the store held by another program).
    bool openFor(savedlayouts::LayoutKind kind, int position,
                 platform::OwnDb::IfHeld ifHeld = platform::OwnDb::IfHeld::Wait);
    void writePosition();
    void beep();

    savedlayouts::LayoutStore store_;
    int beeps_ = 0;
    bool justLoaded_ = false;
};
