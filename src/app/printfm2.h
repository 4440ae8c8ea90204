// The print-choice window: the five print choices as buttons, re-centred at every activation.
#pragma once

#include "widgets/form.h"

#include <QPushButton>

class printFm2 : public platform::Form {
    Q_OBJECT
public:
    printFm2();
    void Form_Activate() override;

    QPushButton* Command5;  // 打印标签
    QPushButton* Command6;  // 打印信封
    QPushButton* Command3;  // 打印通信录(格式1)
    QPushButton* Command9;  // 打印通信录(格式2)
    QPushButton* Command1;  // 打印通信录(格式3)
    QPushButton* Command7;  // 返回
};
