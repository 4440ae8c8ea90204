// The dialog "选择信封打印方向": the envelope's position for printing, 横向 (a wide envelope) or
// 纵向 (an envelope stood on its short side), each pictured with its six postcode boxes. A
// choice is in force the moment it is clicked; 确认 closes the dialog.
#pragma once

#include "widgets/form.h"

#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

#include <array>

class Envelop_Orient : public platform::Form {
    Q_OBJECT
public:
    Envelop_Orient();
    void Form_Load() override;

    void Option1_Click();   // 纵向
    void Option2_Click();   // 横向
    void Command1_Click();  // 确认

    QFrame* Frame1;
    QFrame* Picture1;  // the envelope stood up
    QFrame* Picture2;  // the wide envelope
    std::array<QFrame*, 6> Shape1;
    std::array<QFrame*, 6> Shape2;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QPushButton* Command1;
};
