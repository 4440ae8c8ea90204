// The label adjustment window "标签格式调整": a small tool window beside the label window in
// which the chosen position is moved (左移, 右移, 上移, 下移) or the chosen spacing or line length
// widened or narrowed (加, 减) in fixed steps at 100 %; each click redraws the label window's
// page at its zoom. While the label window is closed the buttons do nothing.
#pragma once

#include "print/adjustwindow.h"

class control_menuFm1 : public AdjustWindow {
    Q_OBJECT
public:
    control_menuFm1();

    // Command1 左移, Command2 右移, Command3 上移, Command4 下移, Command5 加, Command6 减,
    // Command7 关闭 (Command_Click). Option1..Option20.
    QGroupBox* Frame2;
    QFrame* Line1;
    QFrame* Line2;

private:
    static print::AdjustShape shape();
    // Button n (1..6) applied to the option chosen, then the label window's page redrawn.
    void stepOption(int n);
};
