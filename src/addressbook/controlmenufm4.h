// The adjustment window of the format-1 address book "通讯录格式调整": a small tool window beside
// the book's window in which one of four layout values (行距, 左边距, 顶边距, 记录空间) is chosen
// and moved by a fixed step at 100 % with 加 and 减; each press redraws the book's page at its
// zoom. The values have no bounds. While the book's window is closed the buttons do nothing.
#pragma once

#include "widgets/form.h"

#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <array>

class control_menuFm4 : public platform::Form {
    Q_OBJECT
public:
    control_menuFm4();
    void Form_Load() override;

    // Command1 加, Command2 减, Command3 关闭.
    void Command_Click(int n);

    // The option chosen (1..4).
    int selectedOption() const;

    QGroupBox* Frame1;
    std::array<QRadioButton*, 5> Option{};  // Option1..Option4; index 0 unused
    std::array<QPushButton*, 4> Command{};  // Command1..Command3; index 0 unused
    QFrame* Line1;
};
