// The label window "打印标签浏览": one page of address labels on the preview page Picture2 inside
// the preview area Picture1, the toolbar boxes of paper, zoom, grid and records per page, the
// page boxes and print buttons, and the menus of fonts, paper, zoom, grids, label stock,
// receiver texts, over-long records, adjustment and print setup.
#pragma once

#include "basic/textitemfont.h"
#include "device/canvas.h"
#include "layout/labellayout.h"
#include "print/printwindow.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>

#include <array>
#include <exception>
#include <functional>

class printFm1 : public PrintWindow {
    Q_OBJECT
public:
    printFm1();

    void Form_Load() override;
    void Form_Activate() override;

    // The line lengths the window's load sets.
    static constexpr int16_t kLoadLineChars = 23;

    // The window's layout, its own whatever other windows do: its values at 100 % (the base
    // copies, the fonts' sizes at 100 %, the sheet, the grid, the line lengths) and at the zoom
    // its preview is drawn at (the working copies, the zoom). Saved layouts, class printing and
    // the classification reach the window's layout through these.
    const layout::LayoutState& layout() const { return layout_; }
    // A whole label layout chosen among the saved ones: its values at 100 %, the texts of its
    // sheet and of its records per page as stored. Its records per page go through the
    // window's check against its own grid; refused, nothing changes and false. Else it becomes
    // the window's layout and its records per page those of the window's pages; the page is
    // drawn at 100 % until the window is activated again.
    bool applyLayout(const layout::LayoutState& l, const QString& paperText,
                     const QString& perPageText);
    // A step of the adjustment window: `change` is made to the layout at 100 % (its working
    // copies at their base copies), then the page is scaled to the zoom and drawn again; a
    // failure to draw is reported.
    void adjustLayout(const std::function<void(layout::LayoutState&)>& change);
    // Class printing: the records per page the window's box gives, through the window's check
    // (false: none; the box then shows the size in force again).
    bool boxRecordsPerPage(int32_t* perPage);
    // Class printing: a class table holding records has become the print records;
    // the margins of the eight-row or nine-row grid when the window's grid has that many rows,
    // `perPage` records a page, the whole class as the range, the zoom 100 %. The window's next
    // activation draws the class.
    void takeClassRecords(int32_t perPage);

    // Public procedures other windows call.
    void drawstructure();
    void drawstructure3();
    void sf1_Setup();
    void sf1_Setup2();
    void showA_AA();         // guide lines and labels by columns and table
    void Form_ActivateAA();  // page state after class printing
    void set_z_9();
    void set_z_8();
    void combo1_add();
    void txt_setup();  // page state after a grid or stock change
    void aili_showA_AA();
    // The redraw the window's own commands make: clears Picture2, then the stock-mode or the
    // standard dispatch. A failure while drawing is reported, never passed on.
    void Do_Show();

    // The print records were rebuilt while the window is open: the records per page of its box
    // go to the new recordset (through the one check below) and its page range is clamped to it.
    void printRecordsRebuilt() override;

    // The one check every path that sets the label records per page goes through (记录数/页,
    // the activation after a rebuild, class printing, an applied layout): the text's leading
    // number, a half to the even whole number, at least 1 and at most the labels of the grid in
    // force. A value it refuses is never applied: the box shows the size in force again, and a
    // value larger than the grid says why in a message. `labels`: the labels of the grid the
    // size is for, when that grid is not in force yet (an applied layout brings its own).
    bool checkRecordsPerPage(const QString& text, int32_t* perPage);
    bool checkRecordsPerPage(const QString& text, int32_t* perPage, int32_t labels);
    // The records per page the window applied last (its box shows it).
    int32_t recordsPerPageInForce() const { return recordsPerPageInForce_; }
    // Applies a records per page the window chose itself (a grid, a stock, its load): the box
    // shows it and it becomes the size in force.
    void showRecordsPerPage(int32_t perPage);

    // Menu and control handlers.
    void paperSheet_Click(int index);  // 0..4: A3, A4, A5, B4, B5
    void self_Definition_Click();
    void rule_Click(int index);      // 0..10: the grids in menu order
    void Command12_Click();          // 打印
    void Command16_Click();          // 记录数/页
    void Command13_Click();          // 保留设置: saves the layout in force
    void Command14_Click();          // 选择设置: the chooser of the saved label layouts
    void Command9_Click(int index);  // page buttons: 0 "<<", 1 "<", 2 ">", 3 ">>"
    void Command8_Click();           // 打印测试
    void Command17_Click();          // 打印范围
    void Command4_Click();           // 数据显示
    void Command11_Click();          // 返回
    void labelDefination1_Click();   // 行字符数定义
    void classRecord1_Click();       // 记录归类
    void classPrint1_Click();        // 打印归类记录
    void zoom_Click(int index);      // 0..5: 100 %, 95 %, 90 %, 75 %, 50 %, 35 %
    void pSetup2_Click();            // 打印机设置
    void receiverMode_Click(int mode);  // 数据库人名 1, 数据库人名+职务 2, 默认收件人 3
    void wholeself_Click();             // 全部自定义收件人
    void partSelf_Click();              // 部分自定义收件人
    void word_receive1_Click();         // 添加收字或删除收字
    void addWord2_Click();              // 第一附语
    void addWord3_Click();              // 第二附语
    void font_Click(int k);             // the font menu of text item k (1..11)
    void setup_Label1_Click();          // 格式调整: the adjustment window
    void aili_Label_Click(int index);  // 0..19: the label stocks in menu order
    // Stock-mode three-column guide lines; side is the working recordLeft.
    void aili_drawline3(float side);

    // Controls.
    QToolBar* Toolbar1;
    QComboBox* Combo1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text11;
    QPushButton* Command16;
    QPushButton* Command13;
    QPushButton* Command14;
    QFrame* Frame1;
    QLineEdit* Text6;
    QLineEdit* Text7;
    QLineEdit* Text8;
    std::array<QPushButton*, 4> Command9;
    QPushButton* Command8;
    QPushButton* Command12;
    QPushButton* Command17;
    QPushButton* Command4;
    QPushButton* Command11;

    // Window variables.
    QString stockCode;
    layout::LabelWindowLayout labelLayout;  // rowPitch, lineHeight and the page's working size

    friend struct LayoutTestAccess;

protected:
    int rebuildRecordsPerPage() const override;
    // 14 a page, the whole set, the page at 35 %.
    void loadWithRecords() override;
    void scaleToBase() override { sf1_Setup(); }
    void scaleToZoom() override { sf1_Setup2(); }
    double* ownZoom() override { return &layout_.zoomFactor; }
    void redrawPage() override { redraw(); }
    void printRange(platform::PagedCanvas& printer) override;
    // The sheet at 100 %, in the orientation its labels print in.
    std::optional<print::PageOnPaper> pageOnPaper() const override;
    QLineEdit* zoomBox() const override { return Text3; }

private:
    // The labels of a custom receiver: mode 4 or 5 with the typed name.
    void customReceiver_Click(int mode);
    // The labels after a change of the texts: scaled again and redrawn.
    void rescaleAndRedraw();
    // showA_AA, or with stock-mode guide lines for three columns aili_showA_AA.
    void drawPage(bool stockGuideLines);
    void buildMenus();
    void buildToolbar();
    // Clears Picture2 and redraws; a failure passes to the caller.
    void redraw();
    // Sizes Picture2 to the page's working size, keeping its place.
    void sizePicture2();

    int32_t recordsPerPageInForce_ = 0;
    layout::LayoutState layout_;
};
