// The help window: the user guide 用户指南C.txt from the program's folder.
#pragma once

#include "widgets/form.h"

#include <QGroupBox>
#include <QTextEdit>

class manualFm1 : public platform::Form {
    Q_OBJECT
public:
    manualFm1();
    void Form_Load() override;

    QGroupBox* Frame1;
    QTextEdit* RichTextBox1;
};
