/*
 * The envelope preview window: it builds its toolbar, bottom bar, menus and postcode boxes, loads
 * a 五号 layout, then shows and prints one record per envelope. The constructor lays out the widgets
 * from windowShape and the toolbar shape, then buildMenus. Form_Load sets the fonts, the paper,
 * the box size and the working geometry. loadWithRecords sets the paging and the 50 % zoom and
 * takes the base copies. Form_Activate moves the record cursor to the start page and redraws.
 * layout_ holds the values at 100 % plus the zoom, and working_ holds the scaled geometry that
 * showWorkingLayout puts on Picture2 and the boxes.
 */
#include "envelopes/printfm3.h"

#include "envelopes/envelopecomposition.h"
#include "envelopes/envelopesizes.h"

#include "basic/pointer.h"
#include "basic/twips.h"
#include "basic/vb.h"
#include "core/appstate.h"
#include "core/commands.h"
#include "core/paging.h"
#include "print/windows.h"
#include "widgets/controls.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using platform::setBackground;
using platform::twipsToMm;

namespace {

// Formats a font size for the Combo1 lines through platform::numberText.
QString number(double v) {
    return platform::numberText(v);
}

}  // namespace

PostcodeBox::PostcodeBox(QWidget* parent, QColor border) : QWidget(parent), border_(border) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Keeps the millimetre values so that Left, Top, Width and Height return them unrounded. The
// widget geometry is converted to preview pixels, with width and height held at one pixel or more
// so that a box never collapses to nothing.
void PostcodeBox::Move(float left, float top, float width, float height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    setGeometry(platform::previewPixels(left), platform::previewPixels(top),
                std::max(platform::previewPixels(width), 1),
                std::max(platform::previewPixels(height), 1));
}

// The rectangle is shrunk by one pixel at the right and bottom, so the one-pixel pen's outline
// falls inside the widget instead of being clipped there.
void PostcodeBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(border_);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

namespace {

// The window's fixed geometry in twips: the preview area, the scroll bars, the bottom bar and its
// buttons. Only the buttons with a member function attached do anything when clicked.
print::WindowShape windowShape() {
    using print::BarRole;
    using W = printFm3;
    print::WindowShape w;
    w.formName = "printFm3";
    w.caption = "打印信封浏览";
    w.widthTwips = 12000;
    w.heightTwips = 9000;
    w.previewArea = {0, 480, 11655, 6720};
    w.previewAreaColour = 0xE0F8F4;  // (244, 248, 224)
    w.pageLeft = 0;
    w.pageTop = 0;
    w.pageWidth = twipsToMm(12720);
    w.pageHeight = twipsToMm(6135);
    w.hScroll = {0, 7200, 11895, 255};
    w.vScroll = {11640, 480, 255, 6735};
    w.notReady = {3480, 2400, 0, 0};
    w.notReadyTextLeft = 360;
    w.barName = "Frame2";
    w.bar = {0, 7440, 12015, 495};
    w.barControls = {
        {BarRole::EndPage, "Text17", "", {0, 240, 1335, 270}},
        {BarRole::StartPage, "Text16", "", {1320, 240, 1335, 270}},
        {BarRole::Page, "Text15", "", {2640, 240, 1335, 270}},
        {BarRole::PageButton, "Command11(0)", "<<", {3960, 240, 375, 255}},
        {BarRole::PageButton, "Command11(1)", "<", {4320, 240, 375, 255}},
        {BarRole::PageButton, "Command11(2)", ">", {4680, 240, 375, 255}},
        {BarRole::PageButton, "Command11(3)", ">>", {5040, 240, 375, 255}},
        {BarRole::TestPrint, "Command10", "打印测试", {7080, 120, 975, 300}, &W::Command10_Click},
        {BarRole::Print, "Command12", "打印", {8040, 120, 975, 300}, &W::Command12_Click},
        {BarRole::PrintRange, "Command24", "打印范围", {9000, 120, 975, 300}, &W::Command24_Click},
        {BarRole::DataDisplay, "Command27", "数据显示", {9960, 120, 975, 300}, &W::Command27_Click},
        {BarRole::Return, "Command23", "返回", {10920, 120, 855, 300}, &W::Command23_Click},
    };
    // The envelope stays where it is.
    w.zoomSteps = {{"f100", "100 %", 100, 0, 0, "100%显示", true},
                   {"f75", "75 %", 75, 0, 0, "75%显示", true},
                   {"f50", "50 %", 50, 0, 0, "50%显示", true},
                   {"f35", "35 %", 35, 0, 0, "35%显示", true}};
    w.zoomOtherForm = "%1%显示";
    return w;
}

// How the envelope window pages: envelope n is record n, by its position, whatever page size
// another window has since left (the cursor goes there: pageChosen); it draws the record at the
// cursor and leaves pageIndex alone; and its activation shows the start page as the current
// page, so the page shown, the page box and what 打印测试 prints agree.
core::PagingPolicy windowPaging() {
    core::PagingPolicy p;
    p.pagesAreRecords = true;
    p.drawsPageIndex = false;
    p.activationShowsStartPage = true;
    return p;
}

}  // namespace

printFm3::printFm3() : PrintWindow(windowShape(), windowPaging()) {
    // Toolbar3: a container of the boxes and buttons across the top.
    using print::ToolKind;
    using W = printFm3;
    // All four move buttons share Command8_Click, bound to index 0..3 in toolbar order: left,
    // right, up, down.
    const auto moveEnvelope = [](int i) { return print::call(&W::Command8_Click, i); };
    print::ToolbarShape bar{"Toolbar3", {0, 0, 12000, 360}, false, {}};
    bar.controls = {
        {ToolKind::ComboBox, "Combo1", "", {0, 0, 2295, 300}},
        {ToolKind::TextBox, "Text1", "信封尺寸", {2280, 0, 1575, 270}, &W::Text1_Change},
        {ToolKind::TextBox, "Text2", "缩放", {3840, 0, 1095, 270}},
        {ToolKind::TextBox,
         "Text3",
         "横向位置",
         {4920, 0, 855, 270},
         &W::Text3_Change,
         "信封横向位移显示"},
        {ToolKind::TextBox,
         "Text4",
         "纵向位置",
         {5760, 0, 855, 270},
         &W::Text4_Change,
         "信封纵向位移显示"},
        {ToolKind::Button, "Command8(0)", "信封左移", {6600, 0, 975, 375}, moveEnvelope(0)},
        {ToolKind::Button, "Command8(1)", "右移", {7560, -120, 615, 615}, moveEnvelope(1)},
        {ToolKind::Button, "Command8(2)", "上移", {8160, 0, 615, 375}, moveEnvelope(2)},
        {ToolKind::Button, "Command8(3)", "下移", {8760, 0, 615, 375}, moveEnvelope(3)},
        {ToolKind::Button, "Command29", "保留设置", {9840, 0, 975, 375}, &W::Command29_Click},
        {ToolKind::Button, "Command30", "选择设置", {10800, 0, 975, 375}, &W::Command30_Click},
    };
    Toolbar3 = addToolbar(bar);
    Combo1 = print::control<QComboBox>(Toolbar3, "Combo1");
    Text1 = print::control<QLineEdit>(Toolbar3, "Text1");
    Text2 = print::control<QLineEdit>(Toolbar3, "Text2");
    Text3 = print::control<QLineEdit>(Toolbar3, "Text3");
    Text4 = print::control<QLineEdit>(Toolbar3, "Text4");
    // The buttons are found by the object names given in bar.controls, so the names here and there
    // must match exactly.
    for (int i = 0; i < 4; ++i)
        Command8[i] = Toolbar3->findChild<QPushButton*>(QStringLiteral("Command8(%1)").arg(i));
    Command29 = print::control<QPushButton>(Toolbar3, "Command29");
    Command30 = print::control<QPushButton>(Toolbar3, "Command30");
    // A position box that gets the focus selects its text.
    Text3->installEventFilter(this);
    Text4->installEventFilter(this);

    Picture1->setToolTip(QStringLiteral(" "));
    // The envelope is dragged with any mouse button and dropped on the sheet area.
    Picture2->installEventFilter(this);
    dragOutline_ = new QRubberBand(QRubberBand::Rectangle, Picture1);
    dragOutline_->hide();

    // The first two boxes get one red border and the rest another. Box i starts at 480 + 600 * i
    // twips, 375 twips square, so box 2 starts at 1680 twips; every value is converted to mm.
    for (int i = 0; i < layout::kPostcodeBoxes; ++i) {
        const QColor border = i < 2 ? QColor(242, 38, 28) : QColor(247, 23, 40);
        Shape1[i] = new PostcodeBox(Picture2, border);
        Shape1[i]->setObjectName(QStringLiteral("Shape1(%1)").arg(i));
        Shape1[i]->Move(static_cast<float>(twipsToMm(480 + 600 * i)),
                        static_cast<float>(twipsToMm(240)), static_cast<float>(twipsToMm(375)),
                        static_cast<float>(twipsToMm(375)));
    }

    // These controls belong to the base window's bottom bar and are only taken over here under
    // their form names.
    Text17 = endPageBox();
    Text16 = startPageBox();
    Text15 = pageBox();
    Command11 = pageButtons();
    Frame2 = bottomBar;
    Command10 = barButton(print::BarRole::TestPrint);
    Command12 = barButton(print::BarRole::Print);
    Command24 = barButton(print::BarRole::PrintRange);
    Command27 = barButton(print::BarRole::DataDisplay);
    Command23 = barButton(print::BarRole::Return);

    // Menus come last, after every control their handlers touch exists.
    buildMenus();
}

void printFm3::buildMenus() {
    using print::call;
    using print::item;
    using print::menu;
    using Entries = std::vector<print::MenuEntry>;
    // Converts the UTF-8 literals of the menu names and captions to QString.
    auto u = [](const char* text) { return QString::fromUtf8(text); };

    // The font menus, by text item (the envelope numbers 8 第二附语 and 9 代码).
    Entries fonts = print::itemsWithArguments({{"zip2(1)", "邮编字符", 1},
                                               {"address2(2)", "地址字符", 2},
                                               {"unit_name2(3)", "单位名称字符", 3},
                                               {"word_department(10)", "部门字符", 10},
                                               {"receiver_name1(4)", "收件人字符", 4},
                                               {"dutyFont(8)", "职务字符", 6},
                                               {"receiveFont(5)", "收字符", 7},
                                               {"uniqueCode(9)", "唯一性代码字符", 9},
                                               {"fuyuS(6)", "第一附语字符", 5},
                                               {"fuyuS2(7)", "第二附语字符", 8},
                                               {"word_reservation(11)", "备用名", 11}},
                                              &printFm3::font_Click);
    // The envelope sizes: the numbered ones, then the new sizes of their own menu.
    Entries sizes, newSizes;
    // Each size goes into its menu by its newSizes flag but keeps its index in the whole table, so
    // size_Click always gets the table index, whichever menu holds the item.
    const auto& all = envelopes::envelopeSizes();
    for (int i = 0; i < static_cast<int>(all.size()); ++i)
        (all[i].newSizes ? newSizes : sizes)
            .push_back(item(u(all[i].item), u(all[i].caption), call(&printFm3::size_Click, i)));
    // The receiver modes 1 to 5, in menu order.
    const char* const receiverItems[][2] = {{"dName2", "数据库人名"},
                                            {"dNameDuty", "数据库人名+职务"},
                                            {"accestName", "默认收件人"},
                                            {"wholeself2", "全部自定义收件人"},
                                            {"partself2", "部分自定义收件人"}};
    // Modes run 1..5 while the name table is indexed from 0, hence mode - 1.
    Entries receivers;
    for (int mode = 1; mode <= 5; ++mode)
        receivers.push_back(item(u(receiverItems[mode - 1][0]), u(receiverItems[mode - 1][1]),
                                 call(&printFm3::receiverMode_Click, mode)));

    buildMenuBar({
        menu(u("select_word"), u("字体选择"), fonts),
        menu(u("envelop_size"), u("信封尺寸"), sizes),
        menu(u("New_envelop_size"), u("新信封尺寸"), newSizes),
        menu(u("show4"), u("缩放显示"), zoomItems(&printFm3::zoom_Click)),
        menu(u("addWord"), u("自定义"),
             {item(u("wordDefine1"), u("收字添加或删除"), &printFm3::wordDefine1_Click),
              item(u("fuyu"), u("第一附语"), &printFm3::fuyu_Click),
              item(u("fuyu2"), u("第二附语"), &printFm3::fuyu2_Click),
              menu(u("selfReceiver2"), u("收件人定义"), receivers)}),
        menu(u("address_unit_define"), u("地址_单位字符数定义"),
             {item(u("define_Long"), u("字符数/行定义"), &printFm3::define_Long_Click)}),
        item(u("adjust_envelop1"), u("字段打印位置"), &printFm3::adjust_envelop1_Click),
        item(u("pSetup1"), u("信封打印方向"), &printFm3::pSetup1_Click),
    });
}

void printFm3::Form_Load() {
    core::AppState& s = core::state();
    layout::LayoutState& L = layout_.layout;
    layout::EnvelopeState& E = layout_.envelope;

    // Mode 2 is the second receiver item, 数据库人名+职务.
    s.receiverMode = 2;
    setTwipsSize(12000, 9000);
    centreOnScreen();
    s.layoutTag.clear();
    L.addressLineChars = 25;
    L.unitLineChars = 25;
    // Edits of the position boxes during the load must not move the envelope; Form_Activate turns
    // this on after its first redraw.
    positionEditLive = false;
    // Anything but "Close" lets the first activation redraw.
    adjustWindowState = QStringLiteral("Open");

    // From here every step is independent of the previous one succeeding; none reports.
    platform::PointerGuard hourglass(platform::Pointer::Hourglass);
    Picture3->hide();
    envelopeOrientation = 1;

    layout::resetElementFontStyles(L);
    // Item 1 (邮编) is 黑体 and bold; every other item is 宋体. Item 4 (人名) is 18 and the rest are 16.
    for (int k = 1; k <= layout::kTextItems; ++k) {
        platform::TextItemFont& f = L.textItemFont[k];
        f.FontName = k == 1 ? QStringLiteral("黑体") : QStringLiteral("宋体");
        f.FontSize = k == 4 ? 18 : 16;
        f.FontBold = k == 1;
        f.FontItalic = f.FontStrikethru = f.FontUnderline = false;
        f.ForeColor = 0;
    }
    // The list is refilled from the new fonts, and the edit text then names the postcode font.
    combo1_3_add();
    Combo1->setEditText(QStringLiteral("邮编 ") + L.textItemFont[1].FontName +
                        QStringLiteral("/ ") + number(L.textItemFont[1].FontSize));

    // The 五号 envelope.
    L.paperWidth = 231;
    L.paperHeight = 110;
    // Until the first scaling the working page equals the paper at 100 %.
    working_.pageWidth = L.paperWidth;
    working_.pageHeight = L.paperHeight;
    Picture2->setWidth(working_.pageWidth);
    Picture2->setHeight(working_.pageHeight);
    Text1->setText(QStringLiteral("5号信封231*110"));
    E.envelopeNumber = QStringLiteral("5号信封");

    // The box size is read from the boxes as designed.
    for (int i = 0; i < layout::kPostcodeBoxes; ++i) {
        // 375 twips is about 6.6 mm, so every box starts that size.
        E.postcodeBoxHeight[i] = static_cast<float>(twipsToMm(375));
        E.postcodeBoxWidth[i] = static_cast<float>(twipsToMm(375));
    }

    // Each font dialog opens on its item's whole font (see font_Click).
    for (int k = 1; k <= layout::kTextItems; ++k) CommonDialog[k] = L.textItemFont[k];

    // The current position is reset before the measurement. charStep is the floored width of one
    // wide character, and it becomes the record's left margin.
    Picture2->canvas().setCurrentX(0);
    Picture2->canvas().setCurrentY(0);
    L.charStep =
        static_cast<int16_t>(std::floor(Picture2->canvas().TextWidth(QStringLiteral("宽"))));

    // The column pitch starts at half the envelope width, and the base copies are taken right
    // after it.
    L.columnPitch = Picture2->Width() / 2;
    L.columnPitchBase = L.columnPitch;
    L.recordLeft = L.charStep;
    L.recordLeftBase = L.recordLeft;

    // The defaults use the first box's width. The box geometry they produce is then copied into
    // working_ and shown.
    layout::setEnvelopeLoadDefaults(L, E, E.postcodeBoxWidth[0]);
    for (int i = 0; i < layout::kPostcodeBoxes; ++i) {
        working_.boxTop[i] = E.postcodeBoxTop[i];
        working_.boxLeft[i] = E.postcodeBoxLeft[i];
        working_.boxWidth[i] = E.postcodeBoxWidth[i];
        working_.boxHeight[i] = E.postcodeBoxHeight[i];
    }
    showWorkingLayout();

    // Default receive word, with no appendix texts and no postcode digits until a record is drawn.
    s.receiveWord = QStringLiteral("收");
    s.appendix1Text.clear();
    s.appendix2Text.clear();
    for (QString& digit : postcodeDigits) digit.clear();

    {
        // The bars start at 0; their limits follow the envelope at 100 %.
        const QSignalBlocker blockH(HScroll1), blockV(VScroll1);
        // The arrows step 1 and a page step moves 10.
        for (QScrollBar* bar : {HScroll1, VScroll1}) {
            bar->setPageStep(10);
            bar->setSingleStep(1);
        }
        // The bars put the envelope at minus their value, so the negative minimums let it move
        // right or down by up to 170 and 120. The maximums are the envelope's size at 100 %: for
        // 231×110, HScroll1 spans -170..231. The values are set to 0 with signals blocked, so
        // nothing moves.
        VScroll1->setRange(-120, static_cast<int>(std::lround(Picture2->Height())));
        HScroll1->setRange(-170, static_cast<int>(std::lround(Picture2->Width())));
        HScroll1->setValue(0);
        VScroll1->setValue(0);
    }

    Picture2->canvas().Cls();
    loadWithRecordsOrWait();
}

void printFm3::loadWithRecords() {
    layout::LayoutState& L = layout_.layout;
    layout::EnvelopeState& E = layout_.envelope;
    // One envelope per page; the activation names the start page, and a load finished by a
    // command rather than an activation names the range now.
    holdPageState();
    // One record per page over the whole record set.
    core::paging::setWholeRange(1, pagingPolicy());
    writePageTexts(core::state().currentPage);

    // The zoom factor and the caption of Text2 are kept in agreement.
    L.zoomFactor = 50.0 / 100;
    Text2->setText(QStringLiteral("50 % 显示"));
    // The envelope starts 50 mm left and 35 mm down in Picture1, and the position boxes are
    // written after it is placed.
    setEnvelopePlace(50, 35);
    writePositionBoxes();

    // The base copies.
    for (int k = 1; k <= layout::kTextItems; ++k) L.fontSizeBase[k] = L.textItemFont[k].FontSize;
    // The page size is taken again from the paper, which may differ from the load's.
    working_.pageWidth = L.paperWidth;
    working_.pageHeight = L.paperHeight;
    Picture2->setWidth(working_.pageWidth);
    Picture2->setHeight(working_.pageHeight);
    L.columnPitchBase = L.columnPitch;
    L.recordLeftBase = L.recordLeft;
    // The envelope code offsets are zeroed before the base copies, so the copies start from no
    // offset.
    E.envCodeLeft = 0;
    E.envCodeTop = 0;
    layout::takeEnvelopeBaseCopies(L, E);
}

void printFm3::Form_Activate() {
    core::AppState& s = core::state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    // Its own range, whatever another window left.
    const bool taken = holdPageState();
    if (!platform::isOpen(rs)) return;
    // The adjustment window sets "Close". Resetting it here means only one activation is skipped.
    if (adjustWindowState == QLatin1String("Close")) {
        adjustWindowState = QStringLiteral("Open");
        // The adjustment window has just redrawn the envelope (unless another window held the
        // page state since).
        if (!taken) return;
    }
    // The start page is the current page, shown and named; envelope n is record n.
    core::paging::activate(pagingPolicy());
    writePageTexts(s.startPage);
    try {
        // The start page is clamped into 1..recordCount: a start page of 12 with 10 records shows
        // record 10. An empty set shows page 0. A recordset failure is reported and the envelope
        // is still redrawn.
        if (rs->recordCount() > 0)
            rs->setAbsolutePosition(std::clamp(s.startPage, 1, rs->recordCount()));
        else
            writePageText(0);
    } catch (...) {
        showError(describe(std::current_exception()));
    }
    redrawEnvelope();
    // From here on, editing the position boxes moves the envelope.
    positionEditLive = true;
    try {
        // Reported separately, so a failure here leaves the redrawn envelope in place.
        refreshSavedLayoutRows(core::LayoutKind::Envelope);
    } catch (...) {
        showError(describe(std::current_exception()));
    }
}

// Each scaling step writes working_ and then puts it on the widgets. sf3_Setup2 also shows the
// zoom it scaled to.
void printFm3::sf3_Setup() {
    layout::sf3Setup(layout_.layout, layout_.envelope, working_);
    showWorkingLayout();
}

void printFm3::sf3_Setup2() {
    layout::sf3Setup2(layout_.layout, layout_.envelope, working_);
    showWorkingLayout();
    showZoom(layout_.layout.zoomFactor);
}

void printFm3::shape_setup() {
    layout::shapeSetup(layout_.envelope, working_);
    showWorkingLayout();
}

// The layout's place and Picture2 are set together, so a saved layout holds the place shown.
void printFm3::setEnvelopePlace(float left, float top) {
    layout_.left = left;
    layout_.top = top;
    Picture2->Move(left, top);
}

// A typed caption lands in layout_, so it is saved with the layout.
void printFm3::Text1_Change() {
    layout_.sizeCaption = Text1->text();
}

// The order matters: copy the layout, place the envelope, scale to 100 %, refill the font list,
// shift the boxes, then draw.
void printFm3::applyLayout(const layout::EnvelopeLayout& l) {
    layout_ = l;
    setEnvelopePlace(l.left, l.top);
    sf3_Setup();
    combo1_3_add();
    const platform::TextItemFont& postcode = layout_.layout.textItemFont[1];
    Combo1->setEditText(QStringLiteral("邮编 ") + postcode.FontName + QStringLiteral("/ ") +
                        number(postcode.FontSize));
    shape_setup();
    showRecord();
    showZoom(1);  // drawn at 100 % until the window's activation
    Text1->setText(l.sizeCaption);
    // Written once the envelope stands at its place: the boxes name it and move nothing.
    writePositionBoxes();
}

void printFm3::adjustLayout(
    const std::function<void(layout::LayoutState&, layout::EnvelopeState&)>& change,
    BoxShift shift) {
    // The step applies at 100 %; the envelope then shows it at the zoom.
    sf3_Setup();
    change(layout_.layout, layout_.envelope);
    // The box shift runs either before or after the scaling to the zoom, as the caller's BoxShift
    // chooses; the draw always comes last.
    if (shift == BoxShift::BeforeZoom) shape_setup();
    sf3_Setup2();
    if (shift == BoxShift::AfterZoom) shape_setup();
    showRecord();
}

// The address and organisation lines always get the same length.
void printFm3::adjustLineChars(int16_t chars) {
    layout_.layout.addressLineChars = chars;
    layout_.layout.unitLineChars = chars;
    showRecord();
}

void printFm3::showWorkingLayout() {
    Picture2->setWidth(working_.pageWidth);
    Picture2->setHeight(working_.pageHeight);
    for (int i = 0; i < layout::kPostcodeBoxes; ++i)
        Shape1[i]->Move(working_.boxLeft[i], working_.boxTop[i], working_.boxWidth[i],
                        working_.boxHeight[i]);
}

// Without a drawn envelope the postcode digits keep their last values. Otherwise the drawn
// postcode's elements 0..5 go to digits 1..6, and element 0 stays unused.
void printFm3::drawRecord() {
    // The record drawn is one of this window's envelopes, also when another window draws it.
    holdPageState();
    const std::optional<envelopes::EnvelopeTexts> drawn = envelopes::drawEnvelopePreview(
        previewSurface(), render::jobOf(core::state(), layout_.layout), layout_.envelope);
    if (!drawn) return;
    for (int k = 1; k <= 6; ++k) postcodeDigits[k] = drawn->postcode[k - 1];
}

// Any failure is shown and ends the draw, so callers never see it.
void printFm3::printAA() {
    try {
        drawRecord();
    } catch (...) {
        showError(describe(std::current_exception()));
    }
}

void printFm3::showRecord() {
    previewSurface().Cls();
    printAA();
}

// Same steps as the full redraw but without a catch, so a failure reaches the base window.
void printFm3::redrawPage() {
    sf3_Setup();
    sf3_Setup2();
    shape_setup();
    previewSurface().Cls();
    drawRecord();
}

void printFm3::redrawEnvelope() {
    redrawReported();
}

// The labels list the items out of numeric order; 部门 is item 10 but comes fourth. clear() also
// empties the edit text, so the text is saved first and restored with no item selected.
void printFm3::combo1_3_add() {
    const layout::LayoutState& L = layout_.layout;
    const struct {
        const char* label;
        int item;
    } lines[] = {{"邮编 ", 1},   {"地址 ", 2},       {"单位 ", 3},    {"部门 ", 10},
                 {"人名 ", 4},   {"第一附语", 5},    {"第二附语", 8}, {"职务名称 ", 6},
                 {"收字符 ", 7}, {"唯一性代码 ", 9}, {"备用名 ", 11}};
    const QString text = Combo1->currentText();
    Combo1->clear();
    for (const auto& line : lines) {
        const platform::TextItemFont& f = L.textItemFont[line.item];
        Combo1->addItem(QString::fromUtf8(line.label) + f.FontName + QStringLiteral("/ ") +
                        number(f.FontSize));
    }
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(text);
}

// The page number is used directly as the record position, and only when records exist.
void printFm3::pageChosen(int32_t page) {
    const platform::RecordsetPtr& rs = core::state().printRecordset;
    if (platform::hasRecords(rs)) rs->setAbsolutePosition(page);
}

void printFm3::Command11_Click(int index) {
    pageButtonClicked(index);
}

void printFm3::Command24_Click() {
    printRangeClicked();
}

void printFm3::Command27_Click() {
    dataDisplayClicked();
}

void printFm3::Command23_Click() {
    closeForm();
}

// Saving and choosing envelope layouts lie in the saved-layouts layer, reached by name.
void printFm3::Command29_Click() {
    // Saving goes through the command layer by name.
    core::runCommand(core::CommandName::SaveEnvelopeLayout);
}

// The chosen layout is restricted to envelope layouts.
void printFm3::Command30_Click() {
    chooseSavedLayout(core::LayoutKind::Envelope);
}
