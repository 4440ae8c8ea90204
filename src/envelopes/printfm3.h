// The envelope window "打印信封浏览": one record of the print records per envelope, shown as a
// white picture in millimetres with six postcode boxes, with the toolbar, menus and buttons
// that size, position, adjust and print the envelope.
#pragma once

#include "layout/envelopelayout.h"
#include "platform/textitemfont.h"
#include "print/printwindow.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>

#include <array>

// A postcode box of the envelope picture: a rectangle outline placed in millimetres of the
// picture; shown in the preview only, never printed.
class PostcodeBox : public QWidget {
    Q_OBJECT
public:
    PostcodeBox(QWidget* parent, QColor border);
    void Move(float left, float top, float width, float height);
    float Left() const { return left_; }
    float Top() const { return top_; }
    float Width() const { return width_; }
    float Height() const { return height_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor border_;
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

class printFm3 : public PrintWindow {
    Q_OBJECT
public:
    printFm3();
    void Form_Load() override;
    void Form_Activate() override;

    // Scaling of the envelope layout: base to working, working times the zoom, box shift.
    void sf3_Setup();
    void sf3_Setup2();
    void shape_setup();
    // Draws the envelope of the record at the cursor on Picture2 (the caller clears it).
    void printAA();
    // The full redraw: sf3_Setup, sf3_Setup2, shape_setup, Picture2 cleared, printAA.
    void redrawEnvelope();
    // Refills the font list of Combo1 from the eleven text items.
    void combo1_3_add();

    // Called when the print menu rebuilt the print records for this open window: one envelope
    // per page on the new records, the page range clamped to them.
    using PrintWindow::printRecordsRebuilt;

    // Toolbar.
    void Command8_Click(int index);  // 信封左移, 右移, 上移, 下移
    void Command29_Click();          // 保留设置
    void Command30_Click();          // 选择设置
    void Text3_Change();
    void Text4_Change();
    // Bottom frame.
    void Command11_Click(int index);  // "<<", "<", ">", ">>"
    void Command10_Click();           // 打印测试
    void Command12_Click();           // 打印
    void Command24_Click();           // 打印范围
    void Command27_Click();           // 数据显示
    void Command23_Click();           // 返回
    // 字体选择.
    void zip2_Click();
    void address2_Click();
    void unit_name2_Click();
    void word_department_Click();
    void receiver_name1_Click();
    void dutyFont_Click();
    void receiveFont_Click();
    void uniqueCode_Click();
    void fuyuS_Click();
    void fuyuS2_Click();
    void word_reservation_Click();
    // 信封尺寸, 新信封尺寸.
    void envelopDL_Click();
    void envelopC3_Click();
    void envelopC4_Click();
    void envelopC5_Click();
    void envelopC6_Click();
    void envelopC65_Click();
    void envelopB4_Click();
    void envelopB5_Click();
    void envelopB6_Click();
    void envelop10_Click();  // the item named "envelop信封" (十号)
    void define_size_Click();
    void B6_DL_ZL_Click();
    void C5_C4_Click();
    // 缩放显示.
    void f100_Click();
    void f75_Click();
    void f50_Click();
    void f35_Click();
    // 自定义, 地址_单位字符数定义.
    void wordDefine1_Click();
    void fuyu_Click();
    void fuyu2_Click();
    void dName2_Click();
    void dNameDuty_Click();
    void accestName_Click();
    void wholeself2_Click();
    void partself2_Click();
    void define_Long_Click();
    // 字段打印位置, 信封打印方向.
    void adjust_envelop1_Click();
    void pSetup1_Click();

    // Toolbar3 and its boxes.
    QToolBar* Toolbar3;
    QComboBox* Combo1;
    QLineEdit* Text1;  // envelope size caption
    QLineEdit* Text2;  // zoom
    QLineEdit* Text3;  // envelope left, mm
    QLineEdit* Text4;  // envelope top, mm
    std::array<QPushButton*, 4> Command8;
    QPushButton* Command29;
    QPushButton* Command30;
    // What lies on the envelope.
    QFrame* Frame1;
    std::array<PostcodeBox*, layout::kPostcodeBoxes> Shape1;
    // Bottom frame.
    QFrame* Frame2;
    QLineEdit* Text17;  // end page
    QLineEdit* Text16;  // start page
    QLineEdit* Text15;  // page shown
    std::array<QPushButton*, 4> Command11;
    QPushButton* Command10;
    QPushButton* Command12;
    QPushButton* Command24;
    QPushButton* Command27;
    QPushButton* Command23;

    // The font each of the eleven font dialogs CommonDialog1..11 opens on (index 0 unused).
    std::array<platform::TextItemFont, 12> CommonDialog{};

protected:
    int rebuildRecordsPerPage() const override { return 1; }
    void scaleToBase() override { sf3_Setup(); }
    void scaleToZoom() override { sf3_Setup2(); }
    void redrawPage() override;
    void printRange(platform::PagedCanvas& printer) override;
    QLineEdit* zoomBox() const override { return Text2; }
    // Envelope n is record n: a page button moves the cursor to the record of the page.
    void pageChosen(int32_t page) override;

private:
    // Puts the working geometry on Picture2 and the six boxes.
    void showWorkingLayout();

    layout::EnvelopeWindowLayout working_;
};
