#include "addressbook/tabularbook.h"

#include "addressbook/printmenuhook.h"
#include "app/appstate.h"
#include "app/pagerange.h"
#include "platform/controls.h"
#include "platform/pointer.h"
#include "platform/twips.h"

#include <QMenuBar>

#include <algorithm>
#include <cmath>
#include <tuple>

using platform::makeButton;
using platform::makeTextBox;
using platform::placeTwips;
using platform::setBackground;
using platform::twipsToMm;

namespace addressbook {

const TabularVariant& format2Variant() {
    static const TabularVariant v = [] {
        TabularVariant t;
        t.formName = "printFm10";
        t.caption = "打印通信录（格式2 邮政）浏览";
        t.defaultTitle = "通  信  录（格式2 邮政）";
        t.box4Item = "地址方框宽窄";
        t.box5Item = "邮编方框宽窄";
        t.picture2Left = 240;
        t.picture3Left = 3360;
        t.combo1Width = 1815;
        t.command9Left = 9720;
        t.command9Width = 735;
        t.command8Left = 10440;
        t.command8Width = 735;
        t.text5Width = 615;
        t.command10Left0 = 6120;
        t.command10Left1 = 7440;
        t.command10Width1 = 495;
        return t;
    }();
    return v;
}

const TabularVariant& format3Variant() {
    static const TabularVariant v = [] {
        TabularVariant t = format2Variant();
        t.formName = "printFm11";
        t.caption = "打印通信录（格式3 电信）浏览";
        t.defaultTitle = "通  信  录（格式3 电信）";
        t.box4Item = "电话方框宽窄";
        t.box5Item = "手机方框宽窄";
        t.picture2Left = 600;
        t.picture3Left = 3000;
        t.combo1Width = 1695;
        t.command9Left = 9600;
        t.command9Width = 855;
        t.command8Width = 855;
        t.text5Width = 495;
        t.command10Left0 = 6000;
        t.command10Left1 = 7320;
        t.command10Width1 = 375;
        return t;
    }();
    return v;
}

}  // namespace addressbook

namespace {

platform::TextItemFont textFont(const char* name, double size, bool bold) {
    platform::TextItemFont f;
    f.FontName = QString::fromUtf8(name);
    f.FontSize = size;
    f.FontBold = bold;
    return f;
}

}  // namespace

TabularBookWindow::TabularBookWindow(const addressbook::TabularVariant& variant)
    : Form(QString::fromLatin1(variant.formName)), variant_(variant) {
    setWindowTitle(QString::fromUtf8(variant.caption));
    setBorder(Border::None, false);
    setBackground(this, QColor(232, 234, 230));
    QWidget* c = client();

    // The layout controls across the top.
    Toolbar1 = new QToolBar(c);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    placeTwips(Toolbar1, 0, 0, 12000, 360);
    QWidget* t = Toolbar1;
    Text2 = makeTextBox(t, QStringLiteral("Text2"), QStringLiteral("表位置"), 0, 0, 735, 270);
    Command5[0] =
        makeButton(t, QStringLiteral("Command5(0)"), QStringLiteral("左边距增"), 720, 0, 975, 375);
    Command5[1] =
        makeButton(t, QStringLiteral("Command5(1)"), QStringLiteral("减"), 1680, 0, 495, 375);
    Text3 = makeTextBox(t, QStringLiteral("Text3"), QStringLiteral("表位置"), 2160, 0, 735, 270);
    Command6[0] =
        makeButton(t, QStringLiteral("Command6(0)"), QStringLiteral("顶边距增"), 2880, 0, 975, 375);
    Command6[1] =
        makeButton(t, QStringLiteral("Command6(1)"), QStringLiteral("减"), 3840, 0, 495, 375);
    Text4 = makeTextBox(t, QStringLiteral("Text4"), QStringLiteral("标题位置"), 4320, 0, 855, 270);
    Command7[0] =
        makeButton(t, QStringLiteral("Command7(0)"), QStringLiteral("标题左移"), 5160, 0, 975, 375);
    const char* titleMoves[] = {"右移", "上移", "下移"};
    for (int i = 1; i < 4; ++i)
        Command7[i] =
            makeButton(t, QStringLiteral("Command7(%1)").arg(i),
                       QString::fromUtf8(titleMoves[i - 1]), 6120 + 600 * (i - 1), 0, 615, 375);
    Combo1 = new QComboBox(t);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setEditText(QStringLiteral("方框宽窄调整"));
    placeTwips(Combo1, 7920, 0, variant.combo1Width, 300);
    Command9 = makeButton(t, QStringLiteral("Command9"), QStringLiteral("增宽"),
                          variant.command9Left, 0, variant.command9Width, 375);
    Command8 = makeButton(t, QStringLiteral("Command8"), QStringLiteral("变窄"),
                          variant.command8Left, 0, variant.command8Width, 375);
    for (int i = 0; i < 2; ++i) {
        connect(Command5[i], &QPushButton::clicked, this, [this, i] { Command5_Click(i); });
        connect(Command6[i], &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
    }
    for (int i = 0; i < 4; ++i)
        connect(Command7[i], &QPushButton::clicked, this, [this, i] { Command7_Click(i); });
    connect(Combo1, QOverload<int>::of(&QComboBox::activated), this, [this] { Combo1_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });

    // The scrolling area and the page in it.
    Picture1 = new platform::PictureBox(c);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setBackColor(0xE2FCF4);  // (244, 252, 226)
    Picture1->Move(0, twipsToMm(360), twipsToMm(11655), twipsToMm(6735));
    Picture2 = new platform::PictureBox(Picture1);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->Move(twipsToMm(variant.picture2Left), 0, 297, 210);
    const platform::NotReadyPanel notReady =
        platform::makeNotReadyPanel(Picture2, variant.picture3Left, 2400, 360);
    Picture3 = notReady.panel;
    Label1 = notReady.label;

    VScroll1 = new QScrollBar(Qt::Vertical, c);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    placeTwips(VScroll1, 11640, 360, 255, 6735);
    HScroll1 = new QScrollBar(Qt::Horizontal, c);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    placeTwips(HScroll1, 0, 7080, 11895, 255);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    // The bottom bar: page texts, page buttons, records per page, printing, return.
    Frame1 = new QFrame(c);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 0, 7320, 11895, 495);
    for (int i = 0; i < 3; ++i)
        Text1[i] = makeTextBox(Frame1, QStringLiteral("Text1(%1)").arg(i), QString(), 1320 * i, 120,
                               1335, 270);
    const char* pageCaptions[] = {"<<", "<", ">", ">>"};
    for (int i = 0; i < 4; ++i) {
        Command4[i] =
            makeButton(Frame1, QStringLiteral("Command4(%1)").arg(i),
                       QString::fromLatin1(pageCaptions[i]), 3960 + 360 * i, 120, 375, 255);
        connect(Command4[i], &QPushButton::clicked, this, [this, i] { Command4_Click(i); });
    }
    Text5 =
        makeTextBox(Frame1, QStringLiteral("Text5"), QString(), 5520, 120, variant.text5Width, 270);
    Command10[0] = makeButton(Frame1, QStringLiteral("Command10(0)"), QStringLiteral("记录数/页加"),
                              variant.command10Left0, 90,
                              variant.command10Left1 - variant.command10Left0, 300);
    Command10[1] = makeButton(Frame1, QStringLiteral("Command10(1)"), QStringLiteral("减"),
                              variant.command10Left1, 90, variant.command10Width1, 300);
    for (int i = 0; i < 2; ++i)
        connect(Command10[i], &QPushButton::clicked, this, [this, i] { Command10_Click(i); });
    Command3 = makeButton(Frame1, QStringLiteral("Command3"), QStringLiteral("打印测试"), 8280, 90,
                          975, 300);
    Command2 =
        makeButton(Frame1, QStringLiteral("Command2"), QStringLiteral("打印"), 9360, 90, 855, 300);
    Command1 =
        makeButton(Frame1, QStringLiteral("Command1"), QStringLiteral("返回"), 10320, 90, 855, 300);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    // Menus.
    using Handler = void (TabularBookWindow::*)();
    auto addMenu = [this](
                       const char* name, const char* caption,
                       std::initializer_list<std::tuple<const char*, const char*, Handler>> items) {
        QMenu* m = menuBar()->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QString::fromUtf8(name));
        for (const auto& [itemName, text, h] : items) {
            QAction* a = m->addAction(QString::fromUtf8(text));
            a->setObjectName(QString::fromUtf8(itemName));
            connect(a, &QAction::triggered, this, [this, h = h] { (this->*h)(); });
        }
    };
    addMenu("wSelect", "文字选择",
            {{"sTitle", "标题字符", &TabularBookWindow::sTitle_Click},
             {"nField", "字段名字符", &TabularBookWindow::nField_Click},
             {"wContent", "内容字符", &TabularBookWindow::wContent_Click}});
    addMenu("tName", "输入标题", {{"tName2", "标题", &TabularBookWindow::tName2_Click}});
    addMenu("pSetup", "打印机设置", {{"pSetup2", "设置", &TabularBookWindow::pSetup2_Click}});

    setTwipsSize(12000, 9000);
}

void TabularBookWindow::Form_Load() {
    app::AppState& s = app::state();
    addressbook::TableLayout& T = tableLayout;
    setTwipsSize(12000, 9000);
    centreOnScreen();
    // From here every step is independent of the previous one succeeding; none reports.
    platform::PointerGuard hourglass(platform::Pointer::Hourglass);
    Picture3->hide();
    Picture2->setWidth(297);
    Picture2->setHeight(210);

    Combo1->clear();
    for (const char* item :
         {"姓名方框宽窄", "职务方框宽窄", "单位方框宽窄", variant_.box4Item, variant_.box5Item})
        Combo1->addItem(QString::fromUtf8(item));
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QStringLiteral("方框宽窄调整"));
    T.selectedBox = 1;

    VScroll1->setVisible(Picture1->Height() < Picture2->Height());
    HScroll1->setVisible(Picture1->Width() < Picture2->Width());
    VScroll1->setRange(-100, static_cast<int>(std::lround(Picture2->Height())));
    HScroll1->setRange(-100, static_cast<int>(std::lround(Picture2->Width())));
    for (QScrollBar* bar : {HScroll1, VScroll1}) {
        bar->setPageStep(10);
        bar->setSingleStep(1);
    }

    T.tableCharStep =
        static_cast<int16_t>(std::floor(Picture2->canvas().TextWidth(QStringLiteral("宽"))));
    s.bookTitle = QString::fromUtf8(variant_.defaultTitle);
    T.tableLeft = T.tableCharStep + 10;
    T.tableWidth = 254;
    T.bookTitleLeft = T.tableCharStep;
    T.boxShift.fill(0);
    T.bookTitleTop = 10;
    T.tableTop = 25;

    T.titleFont = textFont("黑体", 14, true);
    T.fieldNameFont = textFont("黑体", 10, true);
    T.contentFont = textFont("宋体", 10, false);
    // The font dialogs are primed with name and size only.
    CommonDialog[1] = textFont("黑体", 14, false);
    CommonDialog[2] = textFont("黑体", 10, false);
    CommonDialog[3] = textFont("宋体", 10, false);

    const platform::RecordsetPtr& rs = s.printRecordset;
    if (!platform::isOpen(rs)) {
        Picture3->show();
        Text1[0]->setText(QStringLiteral("终止页："));
        Text1[1]->setText(QStringLiteral("起始页："));
        Text1[2]->setText(QStringLiteral("第 0 页"));
        Text5->clear();
        return;
    }
    s.pageIndex = 0;
    if (rs->recordCount() == 0) {
        // The page size stays as it was.
        s.currentPage = s.endPage = s.startPage = 0;
        Text1[2]->setText(QStringLiteral("第 0 页"));
        Text5->setText(QStringLiteral("0"));
    } else {
        app::setWholePageRange(45);
        ownRecordsPerPage = 45;
        Text5->setText(QStringLiteral("45"));
        rs->moveFirst();
        Text1[2]->setText(QStringLiteral("第 %1 页").arg(rs->absolutePage()));
    }
    Text1[0]->setText(QStringLiteral("终止页：%1").arg(s.endPage));
    Text1[1]->setText(QStringLiteral("起始页：%1").arg(s.startPage));
    redrawPage();
}

void TabularBookWindow::writePageTexts() {
    const app::AppState& s = app::state();
    Text1[0]->setText(QStringLiteral("终止页：%1").arg(s.endPage));
    Text1[1]->setText(QStringLiteral("起始页：%1").arg(s.startPage));
    Text1[2]->setText(QStringLiteral("第 %1 页").arg(s.currentPage));
}

void TabularBookWindow::printRecordsRebuilt() {
    app::AppState& s = app::state();
    const int32_t pages = app::applyRecordsPerPageAfterRebuild(ownRecordsPerPage);
    s.pageIndex = std::max(s.currentPage - 1, 0);
    const platform::RecordsetPtr& rs = s.printRecordset;
    if (!platform::isOpen(rs)) return;
    writePageTexts();
    Text5->setText(QString::number(pages > 0 ? rs->pageSize() : 0));
    redrawPage();
}

void TabularBookWindow::redrawPage() {
    Picture2->canvas().Cls();
    printA();
}

// The table is not drawn yet: the page stays cleared.
void TabularBookWindow::printA() {}

void TabularBookWindow::Command1_Click() {
    addressbook::showPrintMenu();
    closeForm();
}

// Commands of the tabular books' later features: they do nothing yet.
void TabularBookWindow::Command5_Click(int) {}
void TabularBookWindow::Command6_Click(int) {}
void TabularBookWindow::Command7_Click(int) {}
void TabularBookWindow::Command9_Click() {}
void TabularBookWindow::Command8_Click() {}
void TabularBookWindow::Combo1_Click() {}
void TabularBookWindow::Command4_Click(int) {}
void TabularBookWindow::Command10_Click(int) {}
void TabularBookWindow::Command3_Click() {}
void TabularBookWindow::Command2_Click() {}
void TabularBookWindow::HScroll1_Change() {}
void TabularBookWindow::VScroll1_Change() {}
void TabularBookWindow::sTitle_Click() {}
void TabularBookWindow::nField_Click() {}
void TabularBookWindow::wContent_Click() {}
void TabularBookWindow::tName2_Click() {}
void TabularBookWindow::pSetup2_Click() {}
