// The classification window "按标签定义行宽归类记录": sorts the print records into the four class
// tables by the address line length, shows the count of each class and opens the class browser
// on a class.
#pragma once

#include "widgets/form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

class printFm9 : public platform::Form {
    Q_OBJECT
public:
    printFm9();

    // Empties the four class tables; a table that cannot be emptied or opened is reported.
    void Form_Load() override;

    void Command2_Click();           // 按标签行宽归类: the run
    void Command3_Click(int index);  // 浏览 of class index (0 aTable … 3 dTable)
    void Command1_Click();           // 返回

    // True while a run is under way.
    bool running() const { return running_; }
    // How often a run lets pending events run, in milliseconds.
    int pauseMs = 200;

    QLabel* Label2;
    QLineEdit* Text2;
    QGroupBox* Frame1;
    QLabel* Label1;
    std::array<QLineEdit*, 4> Text1;
    std::array<QPushButton*, 4> Command3;
    QPushButton* Command2;
    QPushButton* Command1;

protected:
    // A close while a run is under way waits for the run to end.
    void closeEvent(QCloseEvent* e) override;

private:
    void setRunning(bool running);
    // The address line length of the label window the records are classified for; `closed`
    // while no label window is open (at load, the length a label window loads with; during a
    // run, the length this window was opened with).
    static int labelLineChars(int closed);

    // Rows of each class table as this window knows them: at load, then after each run.
    std::array<int, 4> classCount_{};
    int lineChars_ = 0;  // the label window's address line length when this window loaded
    bool running_ = false;
    bool closeWhenDone_ = false;
};
