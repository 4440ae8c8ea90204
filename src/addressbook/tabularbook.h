// The tabular address books, format 2 (printFm10, 邮政) and format 3 (printFm11, 电信): one
// window design, a ruled table of the print records on A4 landscape, 45 rows a page by
// default, under the book title. Each window keeps its own table layout; the title is shared.
#pragma once

#include "addressbook/tablepage.h"
#include "print/printwindow.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>

#include <array>
#include <cstdint>

namespace addressbook {

// What differs between the two windows.
struct TabularVariant {
    const char* formName = "";
    const char* caption = "";
    const char* defaultTitle = "";
    const char* box4Item = "";  // Combo1 items 4 and 5
    const char* box5Item = "";
    const TableColumns* columns = nullptr;
    // Places and widths in twips.
    int picture2Left = 0;  // first place of the page in Picture1
    int picture3Left = 0;  // place of the panel in the page
    int combo1Width = 0;
    int command9Width = 0;  // 增宽
    int command8Width = 0;  // 变窄
    int text5Width = 0;
    int command10Left0 = 0;                       // 记录数/页加
    int command10Left1 = 0, command10Width1 = 0;  // 减
};

const TabularVariant& format2Variant();
const TabularVariant& format3Variant();

}  // namespace addressbook

class TabularBookWindow : public PrintWindow {
    Q_OBJECT
public:
    explicit TabularBookWindow(const addressbook::TabularVariant& variant);
    void Form_Load() override;
    // Takes its own page state back (see PrintWindow::holdPageState); the page is drawn again
    // when that changed it.
    void Form_Activate() override;

    // Draws page pageIndex of the table on Picture2 (the caller clears it).
    void printA();
    // Picture2 cleared, then printA.
    void redrawPage() override;

    // Called when the print menu rebuilt the print records for this open window: its records
    // per page go to the new records and its page range is clamped.
    void printRecordsRebuilt() override;
    // The records per page this window set last (its load, its records-per-page buttons).
    int ownRecordsPerPage = 45;

    addressbook::TableLayout tableLayout;
    // What printA and the print run draw: this window's layout and columns, the shared title.
    addressbook::TablePage tablePage() const;

    // Layout commands.
    void Command5_Click(int index);  // 左边距增, 减
    void Command6_Click(int index);  // 顶边距增, 减
    void Command7_Click(int index);  // 标题左移, 右移, 上移, 下移
    void Command9_Click();           // 增宽
    void Command8_Click();           // 变窄
    void Combo1_Click();
    // Paging and printing.
    void Command4_Click(int index);   // "<<", "<", ">", ">>"
    void Command10_Click(int index);  // 记录数/页加, 减
    void Command3_Click();            // 打印测试
    void Command2_Click();            // 打印
    void Command1_Click();            // 返回
    // Menus.
    // 文字选择: 0 标题字符, 1 字段名字符, 2 内容字符.
    void font_Click(int index);
    void tName2_Click();
    void pSetup2_Click();

    QToolBar* Toolbar1;
    QLineEdit* Text2;
    std::array<QPushButton*, 2> Command5;
    QLineEdit* Text3;
    std::array<QPushButton*, 2> Command6;
    QLineEdit* Text4;
    std::array<QPushButton*, 4> Command7;
    QComboBox* Combo1;
    QPushButton* Command9;
    QPushButton* Command8;
    QFrame* Frame1;
    std::array<QLineEdit*, 3> Text1;  // end page, start page, current page
    std::array<QPushButton*, 4> Command4;
    QLineEdit* Text5;  // records per page
    std::array<QPushButton*, 2> Command10;
    QPushButton* Command3;
    QPushButton* Command2;
    QPushButton* Command1;

protected:
    int rebuildRecordsPerPage() const override { return ownRecordsPerPage; }
    // 45 a page, the whole set, the first page drawn.
    void loadWithRecords() override;
    // The page texts and the records-per-page box.
    void pageStateTaken() override;
    void printRange(platform::PagedCanvas& printer) override;
    // The table on its landscape sheet: from the corner to its right end and to the rule under
    // its last row.
    std::optional<print::PageOnPaper> pageOnPaper() const override;

private:
    // The records per page changed by one: the whole book as the range, from page 1.
    void stepRecordsPerPage(int delta);
    // The layout commands end here: the value shown in its box, the redraw.
    void showLayoutValue(QLineEdit* box, double value);

    const addressbook::TabularVariant& variant_;
};
