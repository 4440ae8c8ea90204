// The adjustment window of the format-1 address book "通讯录格式调整": a small tool window beside
// the book's window in which one of four layout values (行距, 左边距, 顶边距, 记录空间) is chosen
// and moved by a fixed step at 100 % with 加 and 减; each press redraws the book's page at its
// zoom. The values have no bounds. While the book's window is closed the buttons do nothing.
#pragma once

#include "print/adjustwindow.h"

class control_menuFm4 : public AdjustWindow {
    Q_OBJECT
public:
    control_menuFm4();

    // Command1 加, Command2 减, Command3 关闭 (Command_Click). Option1..Option4.
    QGroupBox* Frame1;
    QFrame* Line1;

private:
    static print::AdjustShape shape();
    // 加 (1) or 减 (2) on the value chosen, then the book's page redrawn.
    void stepOption(int n);
};
