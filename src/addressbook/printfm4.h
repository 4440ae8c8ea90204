// The format-1 address-book window "打印通讯录（格式1）浏览": every record of the print records
// as a two-column block of captions and values, ten blocks a page by default, previewed one
// page at a time and printed on the program's printer. It owns its layout.
#pragma once

#include "basic/textitemfont.h"
#include "layout/book1layout.h"
#include "print/printwindow.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>

#include <array>
#include <functional>

class printFm4 : public PrintWindow {
    Q_OBJECT
public:
    printFm4();
    void Form_Load() override;
    void Form_Activate() override;

    // The window's layout, its own whatever other windows do: its values at 100 % (the base
    // copies, the caption and value fonts' sizes at 100 %, the page) and at the zoom its
    // preview is drawn at.
    const layout::LayoutState& layout() const { return layout_; }
    // A step of the adjustment window: `change` is made to the layout at 100 % (its working
    // copies at their base copies), then the page is scaled to the zoom and drawn again.
    void adjustLayout(const std::function<void(layout::LayoutState&)>& change);

    // Scaling over fonts 1 and 2, the page and its five layout pairs.
    void sf4_Setup();
    void sf4_Setup2();
    // Draws page pageIndex on Picture2 (the caller clears it).
    void printA();
    // The activation's redraw: sf4_Setup, sf4_Setup2, Picture2 cleared, printA.
    void redrawPage() override;
    // Picture2 cleared and printA, a failure reported (the adjustment window's redraw).
    void clearAndDraw();

    // Called when the print menu rebuilt the print records for this open window: its records
    // per page go to the new records and its page range is clamped.
    void printRecordsRebuilt() override;
    // The records per page this window set last (its load, its records-per-page commands).
    int ownRecordsPerPage = 10;

    void Combo1_Click();
    // Toolbar and bottom bar.
    void Command13_Click();           // 记录数/页
    void Command10_Click(int index);  // "<<", "<", ">", ">>"
    void Command11_Click();           // 打印测试
    void Command12_Click();           // 打印
    void Command7_Click();            // 打印范围
    void Command17_Click();           // 数据显示
    void Command6_Click();            // 返回
    // Menus.
    // 字选择: 0 标题字体 (text item 1), 1 内容字体 (item 2).
    void font_Click(int index);
    // 纸尺寸: 0..4 = A3, A4, A5, B4, B5.
    void size_Click(int index);
    // 缩放显示: 0..3 = 100 %, 75 %, 50 %, 35 %.
    void zoom_Click(int index);
    // 规格: 0..2 = 9, 10, 11 records a page.
    void rule_Click(int index);
    void adjust1_Click();

    QToolBar* Toolbar1;
    QComboBox* Combo1;
    QLineEdit* Text11;  // paper
    QLineEdit* Text1;   // zoom
    QLineEdit* Text12;  // records per page
    QPushButton* Command13;
    QFrame* Frame1;    // the bottom bar
    QLineEdit* Text6;  // end page
    QLineEdit* Text7;  // start page
    QLineEdit* Text8;  // current page
    std::array<QPushButton*, 4> Command10;
    QPushButton* Command11;
    QPushButton* Command12;
    QPushButton* Command7;
    QPushButton* Command17;
    QPushButton* Command6;

    friend struct LayoutTestAccess;

protected:
    int rebuildRecordsPerPage() const override { return ownRecordsPerPage; }
    // 10 a page, the whole set, the fonts, the A4 page at 35 % and the layout's defaults.
    void loadWithRecords() override;
    void scaleToBase() override { sf4_Setup(); }
    void scaleToZoom() override { sf4_Setup2(); }
    double* ownZoom() override { return &layout_.zoomFactor; }
    void printRange(platform::PagedCanvas& printer) override;
    // The page at 100 %, as the printer stands.
    std::optional<print::PageOnPaper> pageOnPaper() const override;
    // Before a run: its blocks fit the page, then the page the paper.
    bool readyToPrint() override;
    void reportPrintFailure(std::exception_ptr failure) override;
    QLineEdit* zoomBox() const override { return Text1; }

private:
    void showPage();
    // The records per page of the 规格 menu and of 记录数/页: the page size, Text12, the page
    // texts written again, the redraw; the page range keeps its numbers.
    void applyRecordsPerPage(int32_t perPage);
    // Whether `perPage` record blocks fit the page at 100 %; if not, says how many do (with
    // `what` added) and false.
    bool blocksFit(int32_t perPage, const QString& what);
    // The paper and font menus draw the page at 100 %.
    void backTo100();

    layout::LayoutState layout_;
    layout::Book1Page page_;
};
