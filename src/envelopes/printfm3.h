// The envelope window "打印信封浏览": one record of the print records per envelope, shown as a
// white picture in millimetres with six postcode boxes, with the toolbar, menus and buttons
// that size, position, adjust and print the envelope.
#pragma once

#include "basic/textitemfont.h"
#include "layout/envelopelayout.h"
#include "print/printwindow.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRubberBand>
#include <QScrollBar>
#include <QToolBar>

#include <array>
#include <functional>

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

    // The window's layout, its own whatever other windows do: the values at 100 % (the base
    // copies, the fonts' sizes at 100 %, the envelope's size, the line lengths) and at the zoom
    // its preview is drawn at, the size caption and the envelope's place. Saved layouts and
    // the adjustment window reach the window's layout through these.
    const layout::EnvelopeLayout& layout() const { return layout_; }
    // A whole envelope layout chosen among the saved ones (its place checked by
    // canPlaceEnvelope): it becomes the window's, the envelope stands at its place, and it is
    // drawn at 100 % until the window is activated again.
    void applyLayout(const layout::EnvelopeLayout& l);
    // How the adjustment window shows a step: the boxes' shift added before or after the
    // scaling to the zoom.
    enum class BoxShift { BeforeZoom, AfterZoom };
    // A step of the adjustment window: `change` is made to the layout at 100 % (its working
    // copies at their base copies), then the envelope is scaled to the zoom and drawn again.
    void adjustLayout(
        const std::function<void(layout::LayoutState&, layout::EnvelopeState&)>& change,
        BoxShift shift);
    // A change of the line lengths by the adjustment window: the envelope drawn again.
    void adjustLineChars(int16_t chars);

    // Scaling of the envelope layout: base to working, working times the zoom, box shift.
    void sf3_Setup();
    void sf3_Setup2();
    void shape_setup();
    // Draws the envelope of the record at the cursor on Picture2 (the caller clears it); a
    // failure is shown under "提示信息" and the drawing stops there.
    void printAA();
    // Picture2 cleared, then printAA.
    void showRecord();
    // The full redraw: sf3_Setup, sf3_Setup2, shape_setup, Picture2 cleared, printAA.
    void redrawEnvelope();
    // Prints envelopes currentPage to endPage on `printer` at the working layout (100 % when
    // the print buttons call it), each moved by the envelope's place; "打印结束 ！" when the
    // records end before the range does.
    void printBB(platform::PagedCanvas& printer);
    // Refills the font list of Combo1 from the eleven text items.
    void combo1_3_add();
    // Text3 and Text4 show the envelope's place (the envelope does not move).
    void writePositionBoxes();
    // Whether the envelope can be placed at (left, top) mm of Picture1.
    static bool canPlaceEnvelope(double left, double top);
    // The envelope's place: the layout's, and Picture2 moved there.
    void setEnvelopePlace(float left, float top);
    // The numbered sizes' text positions and postcode digits, and their postcode boxes (base
    // copies; neither scales nor redraws).
    void setup_X_Y_1();
    void setup_shapeXY_1();

    // Toolbar.
    void Command8_Click(int index);  // 信封左移, 右移, 上移, 下移
    void Command29_Click();          // 保留设置
    void Command30_Click();          // 选择设置
    // The size caption as Text1 shows it (written by the window or typed) is the layout's.
    void Text1_Change();
    void Text3_Change();
    void Text4_Change();
    // Bottom frame.
    void Command11_Click(int index);  // "<<", "<", ">", ">>"
    void Command10_Click();           // 打印测试
    void Command12_Click();           // 打印
    void Command24_Click();           // 打印范围
    void Command27_Click();           // 数据显示
    void Command23_Click();           // 返回
    // The envelope dropped at (x, y) mm of Picture1, where it does not cover the sheet area.
    void Picture1_DragDrop(double x, double y);
    // 字体选择: the font of text item k (1..11, the envelope's numbering).
    void font_Click(int k);
    // 信封尺寸 and 新信封尺寸, in menu order: 一号 … 十号, 自定义尺寸, B6/DL/ZL, C5/C4.
    void size_Click(int index);
    // 缩放显示: 0..3 = 100 %, 75 %, 50 %, 35 %.
    void zoom_Click(int index);
    // 自定义, 地址_单位字符数定义.
    void wordDefine1_Click();
    void fuyu_Click();
    void fuyu2_Click();
    // 收件人定义: the receiver mode 1..5 (数据库人名 … 部分自定义收件人).
    void receiverMode_Click(int mode);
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
    // The postcode boxes on the envelope.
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

    // The font each of the eleven font dialogs CommonDialog1..11 confirmed last, or the item's
    // font at the load (index 0 unused).
    std::array<platform::TextItemFont, 12> CommonDialog{};

    // Window variables.
    // The characters of the postcode of the envelope drawn last (elements 1..6).
    std::array<QString, 7> postcodeDigits;
    // 1 横向, 2 纵向: the printer's orientation for envelope runs (信封打印方向).
    int16_t envelopeOrientation = 0;
    // While true, editing the position boxes moves the envelope.
    bool positionEditLive = false;
    // "Close" makes the next activation skip its redraw once (the adjustment window closed).
    QString adjustWindowState;

    friend struct LayoutTestAccess;

protected:
    int rebuildRecordsPerPage() const override { return 1; }
    // One envelope a page, the whole set, the envelope at 50 % at its place, the base copies.
    void loadWithRecords() override;
    void scaleToBase() override { sf3_Setup(); }
    void scaleToZoom() override { sf3_Setup2(); }
    double* ownZoom() override { return &layout_.layout.zoomFactor; }
    // The full redraw; a failure passes to the caller.
    void redrawPage() override;
    void printRange(platform::PagedCanvas& printer) override { printBB(printer); }
    // The envelope at 100 % at its place, in the orientation 信封打印方向 chose.
    std::optional<print::PageOnPaper> pageOnPaper() const override;
    QLineEdit* zoomBox() const override { return Text2; }
    // Envelope n is record n: the cursor goes to the record at that position.
    void pageChosen(int32_t page) override;
    // The scroll bars put the envelope at minus their value.
    void hScrollChanged() override;
    void vScrollChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    // Puts the working geometry on Picture2 and the six boxes.
    void showWorkingLayout();
    // Draws the envelope of the record at the cursor; a failure passes to the caller.
    void drawRecord();
    // Places the envelope at a typed or computed position; false (and it stays) when the
    // position cannot be placed.
    bool placeEnvelope(double left, double top);
    // A fixed envelope size of the size table; the user-defined size.
    void fixedSize(int index);
    void define_size();
    // The receiver texts and modes, then the redraw.
    void customReceiver(int mode);
    // The envelope at 100 % with item k's new font (a confirmed font dialog).
    void applyFont(int k, const platform::TextItemFont& font);

    layout::EnvelopeLayout layout_;
    layout::EnvelopeWindowLayout working_;
    // Dragging the envelope: the outline shown and the grab point inside the envelope (pixels).
    QRubberBand* dragOutline_ = nullptr;
    QPoint dragGrab_;
    bool dragging_ = false;
};
