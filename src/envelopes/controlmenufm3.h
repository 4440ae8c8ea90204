// The envelope adjustment window "信封格式调整": a small window beside the envelope window in
// which the chosen item's place is moved (左移, 右移, 上移, 下移) or the postcode digits' spacing
// and the characters per line widened or narrowed (加, 减) in fixed steps at 100 %; each click
// redraws the envelope at its zoom. While the envelope window is closed the buttons do nothing.
#pragma once

#include "print/adjustwindow.h"

class control_menuFm3 : public AdjustWindow {
    Q_OBJECT
public:
    control_menuFm3();
    void Form_Load() override;
    void Form_Unload() override;

    // Command1 加, Command2 减, Command3 左移, Command4 右移, Command5 上移, Command6 下移,
    // Command7 关闭 (Command_Click). Option1..Option22; there is no Option7.
    QGroupBox* Frame1;
    QFrame* Line1;
    QFrame* Line2;

private:
    static print::AdjustShape shape();
    // 左移, 右移, 上移, 下移 (3..6): the chosen item's place; 加, 减 (1, 2): the postcode digits'
    // spacing or the characters per line. Then the envelope is redrawn.
    void moveOption(int n);
    void widenOption(int n);
};
