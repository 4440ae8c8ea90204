// The envelope adjustment window "信封格式调整": a small window beside the envelope window in
// which the chosen item's place is moved (左移, 右移, 上移, 下移) or the postcode digits' spacing
// and the characters per line widened or narrowed (加, 减) in fixed steps at 100 %; each click
// redraws the envelope at its zoom. While the envelope window is closed the buttons do nothing.
#pragma once

#include "widgets/form.h"

#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <array>

class control_menuFm3 : public platform::Form {
    Q_OBJECT
public:
    control_menuFm3();
    void Form_Load() override;
    void Form_Unload() override;

    // Command1 加, Command2 减, Command3 左移, Command4 右移, Command5 上移, Command6 下移,
    // Command7 关闭.
    void Command_Click(int n);

    // The option selected (1..22; there is no Option7).
    int selectedOption() const;

    QGroupBox* Frame1;
    std::array<QRadioButton*, 23> Option{};  // Option1..Option22; index 0 and 7 unused
    std::array<QPushButton*, 8> Command{};   // Command1..Command7; index 0 unused
    QFrame* Line1;
    QFrame* Line2;
};
