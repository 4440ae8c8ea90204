// The label adjustment window "标签格式调整": a small tool window beside the label window in
// which the chosen position is moved (左移, 右移, 上移, 下移) or the chosen spacing or line length
// widened or narrowed (加, 减) in fixed steps at 100 %; each click redraws the label window's
// page at its zoom. While the label window is closed the buttons do nothing.
#pragma once

#include "widgets/form.h"

#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <array>

class control_menuFm1 : public platform::Form {
    Q_OBJECT
public:
    control_menuFm1();
    void Form_Load() override;

    // Command1 左移, Command2 右移, Command3 上移, Command4 下移, Command5 加, Command6 减,
    // Command7 关闭.
    void Command_Click(int n);

    // The option selected (1..20).
    int selectedOption() const;

    QGroupBox* Frame2;
    std::array<QRadioButton*, 21> Option{};  // Option1..Option20; index 0 unused
    std::array<QPushButton*, 8> Command{};   // Command1..Command7; index 0 unused
    QFrame* Line1;
    QFrame* Line2;
};
