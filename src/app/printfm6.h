// The print-range dialog: the whole set of records (全库打印) or a start and an end page.
#pragma once

#include "widgets/form.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class printFm6 : public platform::Form {
    Q_OBJECT
public:
    printFm6();
    void Form_Load() override;

    void Check1_Click();
    void Command1_Click();  // 确认
    void Command2_Click();  // 取消

    QLabel* Label1;
    QCheckBox* Check1;
    QLabel* Label2;
    QLineEdit* Text1;
    QLabel* Label3;
    QLineEdit* Text2;
    QPushButton* Command1;
    QPushButton* Command2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setBoxesEnabled(bool enabled);
};
