#include "addressbook/printfm4.h"

#include "app/appstate.h"
#include "app/displayfm1.h"
#include "app/pagerange.h"
#include "app/printfm6.h"
#include "platform/controls.h"
#include "platform/pointer.h"
#include "platform/twips.h"
#include "platform/vb.h"

#include <QMenuBar>

#include <algorithm>
#include <cmath>
#include <tuple>

using platform::makeButton;
using platform::makeTextBox;
using platform::placeTwips;
using platform::setBackground;
using platform::twipsToMm;

printFm4::printFm4() : Form(QStringLiteral("printFm4")) {
    setWindowTitle(QStringLiteral("打印通讯录（格式1）浏览"));
    setBorder(Border::Sizable, true);
    setBackground(this, QColor(224, 224, 224));
    QWidget* c = client();

    Toolbar1 = new QToolBar(c);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    placeTwips(Toolbar1, 0, 0, 11880, 360);
    Combo1 = new QComboBox(Toolbar1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setEditText(QStringLiteral("字"));
    placeTwips(Combo1, 0, 0, 2295, 300);
    connect(Combo1, QOverload<int>::of(&QComboBox::activated), this, [this] { Combo1_Click(); });
    Text11 = makeTextBox(Toolbar1, QStringLiteral("Text11"), QStringLiteral("纸尺寸"), 2280, 0,
                         1335, 270);
    Text1 =
        makeTextBox(Toolbar1, QStringLiteral("Text1"), QStringLiteral("缩放"), 3600, 0, 855, 270);
    Text12 =
        makeTextBox(Toolbar1, QStringLiteral("Text12"), QStringLiteral("规格"), 4440, 0, 1335, 270);
    Text12->setToolTip(QStringLiteral("每页记录数"));
    Command13 = makeButton(Toolbar1, QStringLiteral("Command13"), QStringLiteral("记录数/页"), 5760,
                           0, 1095, 375);
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });

    // The background the page lies on, and the page.
    Picture1 = new platform::PictureBox(c);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setBackColor(0xE2FCF4);
    Picture1->Move(twipsToMm(0), twipsToMm(480), twipsToMm(11535), twipsToMm(6240));
    Picture2 = new platform::PictureBox(Picture1);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->Move(twipsToMm(240), twipsToMm(120), twipsToMm(11040), twipsToMm(6000));

    const platform::NotReadyPanel notReady = platform::makeNotReadyPanel(Picture2, 3360, 2400, 360);
    Picture3 = notReady.panel;
    Label1 = notReady.label;

    HScroll1 = new QScrollBar(Qt::Horizontal, c);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    placeTwips(HScroll1, 0, 6720, 11775, 255);
    VScroll1 = new QScrollBar(Qt::Vertical, c);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    placeTwips(VScroll1, 11520, 480, 255, 6240);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    // The bottom bar.
    Frame1 = new QFrame(c);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 0, 7080, 11775, 495);
    Text6 = makeTextBox(Frame1, QStringLiteral("Text6"), QString(), 0, 120, 1335, 270);
    Text7 = makeTextBox(Frame1, QStringLiteral("Text7"), QString(), 1320, 120, 1335, 270);
    Text8 = makeTextBox(Frame1, QStringLiteral("Text8"), QString(), 2640, 120, 1335, 270);
    const char* pageCaptions[] = {"<<", "<", ">", ">>"};
    for (int i = 0; i < 4; ++i) {
        Command10[i] =
            makeButton(Frame1, QStringLiteral("Command10(%1)").arg(i),
                       QString::fromLatin1(pageCaptions[i]), 3960 + 360 * i, 120, 375, 255);
        connect(Command10[i], &QPushButton::clicked, this, [this, i] { Command10_Click(i); });
    }
    Command11 = makeButton(Frame1, QStringLiteral("Command11"), QStringLiteral("打印测试"), 6600,
                           90, 975, 300);
    Command12 =
        makeButton(Frame1, QStringLiteral("Command12"), QStringLiteral("打印"), 7560, 90, 975, 300);
    Command7 = makeButton(Frame1, QStringLiteral("Command7"), QStringLiteral("打印范围"), 8520, 90,
                          975, 300);
    Command17 = makeButton(Frame1, QStringLiteral("Command17"), QStringLiteral("数据显示"), 9480,
                           90, 975, 300);
    Command6 =
        makeButton(Frame1, QStringLiteral("Command6"), QStringLiteral("返回"), 10440, 90, 855, 300);
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });

    // Menus.
    using Handler = void (printFm4::*)();
    auto addMenu = [this](
                       const char* caption,
                       std::initializer_list<std::tuple<const char*, const char*, Handler>> items) {
        QMenu* m = menuBar()->addMenu(QString::fromUtf8(caption));
        for (const auto& [name, text, h] : items) {
            QAction* a = m->addAction(QString::fromUtf8(text));
            a->setObjectName(QString::fromUtf8(name));
            connect(a, &QAction::triggered, this, [this, h = h] { (this->*h)(); });
        }
    };
    addMenu("字选择", {{"title_word2", "标题字体", &printFm4::title_word2_Click},
                       {"content_font2", "内容字体", &printFm4::content_font2_Click}});
    addMenu("纸尺寸", {{"sizeA3", "A3", &printFm4::sizeA3_Click},
                       {"sizeA4", "A4", &printFm4::sizeA4_Click},
                       {"sizeA5", "A5", &printFm4::sizeA5_Click},
                       {"sizeB4", "B4", &printFm4::sizeB4_Click},
                       {"sizeB5", "B5", &printFm4::sizeB5_Click}});
    addMenu("缩放显示", {{"sf100", "100 %", &printFm4::sf100_Click},
                         {"sf75", "75 %", &printFm4::sf75_Click},
                         {"sf50", "50 %", &printFm4::sf50_Click},
                         {"sf35", "35 %", &printFm4::sf35_Click}});
    addMenu("规格", {{"rule9", "9条记录", &printFm4::rule9_Click},
                     {"rule10", "10条记录 ", &printFm4::rule10_Click},
                     {"rule11", "11条记录", &printFm4::rule11_Click}});
    addMenu("格式调整", {{"adjust1", "格式调整", &printFm4::adjust1_Click}});

    setTwipsSize(11880, 8070);
}

void printFm4::Form_Load() {
    app::AppState& s = app::state();
    layout::LayoutState& L = s.layout;
    centreOnScreen();
    // From here every step is independent of the previous one succeeding; none reports.
    platform::PointerGuard hourglass(platform::Pointer::Hourglass);
    Picture3->hide();

    if (!platform::isOpen(s.printRecordset)) {
        // No default is written: the shared layout keeps what it holds.
        Picture3->show();
        Text6->setText(QStringLiteral("终止页："));
        Text7->setText(QStringLiteral("起始页："));
        Text8->setText(QStringLiteral("第 0 页"));
        return;
    }
    app::setWholePageRange(10);
    ownRecordsPerPage = 10;
    s.pageIndex = 0;
    writePageTexts();
    Text12->setText(QStringLiteral("10条记录/页"));

    // Caption font (item 1) and value font (item 2).
    const struct {
        int item;
        const char* name;
        bool bold;
    } fonts[] = {{1, "黑体", true}, {2, "宋体", false}};
    for (const auto& f : fonts) {
        platform::TextItemFont& t = L.textItemFont[f.item];
        t.FontName = QString::fromUtf8(f.name);
        t.FontSize = 10;
        t.FontBold = f.bold;
        t.FontItalic = t.FontStrikethru = t.FontUnderline = false;
        t.ForeColor = 0;
        // The font dialogs are primed with name and size only.
        CommonDialog[f.item].FontName = t.FontName;
        CommonDialog[f.item].FontSize = t.FontSize;
    }
    Combo1->clear();
    for (const auto& [item, label] : {std::pair{1, "标题 "}, std::pair{2, "内容 "}}) {
        const platform::TextItemFont& t = L.textItemFont[item];
        const QString text = QString::fromUtf8(label) + t.FontName + QStringLiteral(" ") +
                             platform::numberText(t.FontSize);
        Combo1->addItem(text);
        Combo1->setCurrentIndex(-1);
        Combo1->setEditText(text);
    }

    // A4 at 97 %.
    L.paperWidth = static_cast<float>(210 * 0.97);
    L.paperHeight = static_cast<float>(297 * 0.97);
    page_.pageWidth = L.paperWidth;
    page_.pageHeight = L.paperHeight;
    showPage();
    Text11->setText(QStringLiteral("A4"));

    L.charStep =
        static_cast<int16_t>(std::floor(Picture2->canvas().TextWidth(QStringLiteral("宽"))));
    L.columnPitch = static_cast<float>(page_.pageWidth / 2);
    L.recordLeft = L.charStep * 2;
    L.lineSpacing = 1;
    L.recordTop = 1;
    L.topMargin = 1;

    for (QScrollBar* bar : {HScroll1, VScroll1}) {
        bar->setPageStep(10);
        bar->setSingleStep(1);
    }
    VScroll1->setRange(-100, static_cast<int>(std::lround(page_.pageHeight)));
    HScroll1->setRange(-150, static_cast<int>(std::lround(page_.pageWidth)));

    L.fontSizeBase[1] = L.textItemFont[1].FontSize;
    L.fontSizeBase[2] = L.textItemFont[2].FontSize;
    L.recordLeftBase = L.recordLeft;
    L.columnPitchBase = L.columnPitch;
    L.recordTopBase = L.recordTop;
    L.topMarginBase = L.topMargin;
    L.lineSpacingBase = L.lineSpacing;

    Picture2->Move(65, 5);
    L.zoomFactor = 35.0 / 100;
    Text1->setText(QStringLiteral("35 %"));
}

void printFm4::Form_Activate() {
    if (!platform::isOpen(app::state().printRecordset)) return;
    redrawPage();
}

void printFm4::writePageTexts() {
    const app::AppState& s = app::state();
    Text6->setText(QStringLiteral("终止页：%1").arg(s.endPage));
    Text7->setText(QStringLiteral("起始页：%1").arg(s.startPage));
    Text8->setText(QStringLiteral("第 %1 页").arg(s.currentPage));
}

void printFm4::printRecordsRebuilt() {
    app::AppState& s = app::state();
    app::applyRecordsPerPageAfterRebuild(ownRecordsPerPage);
    s.pageIndex = std::max(s.currentPage - 1, 0);
    if (!platform::isOpen(s.printRecordset)) return;
    writePageTexts();
}

void printFm4::sf4_Setup() {
    addressbook::sf4Setup(app::state().layout, page_);
    showPage();
}

void printFm4::sf4_Setup2() {
    addressbook::sf4Setup2(app::state().layout, page_);
    showPage();
}

void printFm4::showPage() {
    Picture2->setWidth(page_.pageWidth);
    Picture2->setHeight(page_.pageHeight);
}

void printFm4::redrawPage() {
    sf4_Setup();
    sf4_Setup2();
    Picture2->canvas().Cls();
    printA();
}

// The record blocks of the page are not drawn yet: the page stays cleared.
void printFm4::printA() {}

void printFm4::HScroll1_Change() {
    Picture2->setLeft(-HScroll1->value());
}
void printFm4::VScroll1_Change() {
    Picture2->setTop(-VScroll1->value());
}

// Nothing else reads the font list: choosing in it changes nothing.
void printFm4::Combo1_Click() {}

void printFm4::Command7_Click() {
    app::AppState& s = app::state();
    if (!platform::isOpen(s.printRecordset)) return;
    if (s.printRecordset->recordCount() == 0) s.startPage = 0;
    platform::forms().show<printFm6>();
}

void printFm4::Command17_Click() {
    if (!platform::isOpen(app::state().printRecordset)) return;
    platform::forms().show<displayFm1>();
}

void printFm4::Command6_Click() {
    closeForm();
}

// Commands of the address book's later features: they do nothing yet.
void printFm4::Command13_Click() {}
void printFm4::Command10_Click(int) {}
void printFm4::Command11_Click() {}
void printFm4::Command12_Click() {}
void printFm4::title_word2_Click() {}
void printFm4::content_font2_Click() {}
void printFm4::sizeA3_Click() {}
void printFm4::sizeA4_Click() {}
void printFm4::sizeA5_Click() {}
void printFm4::sizeB4_Click() {}
void printFm4::sizeB5_Click() {}
void printFm4::sf100_Click() {}
void printFm4::sf75_Click() {}
void printFm4::sf50_Click() {}
void printFm4::sf35_Click() {}
void printFm4::rule9_Click() {}
void printFm4::rule10_Click() {}
void printFm4::rule11_Click() {}
void printFm4::adjust1_Click() {}
