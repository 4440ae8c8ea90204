/*
 * Sets up the format-1 address-book window: its preview shape, toolbar, bottom bar and menus, the
 * layout defaults written once records are open, and its drawing path. A redraw scales the layout
 * back to 100 % with sf4_Setup and then to the zoom with sf4_Setup2, clears the preview and draws
 * the current page with printA. adjustLayout places the adjustment window's change between those
 * two scalings. layout_ and page_ belong to this window alone, and holdPageState puts its own
 * records per page and range in force before any draw.
 */
#include "addressbook/printfm4.h"

#include "addressbook/book1page.h"

#include "basic/pointer.h"
#include "basic/twips.h"
#include "basic/vb.h"
#include "core/appstate.h"
#include "core/paging.h"
#include "print/cursorafter.h"
#include "print/windows.h"
#include "render/job.h"
#include "widgets/controls.h"

#include <algorithm>
#include <cmath>

using platform::setBackground;
using platform::twipsToMm;

namespace {

// Sizes and positions are in twips; the page rectangle is converted to millimetres, and the
// bottom-bar buttons are bound to this window's click handlers.
print::WindowShape windowShape() {
    using print::BarRole;
    using W = printFm4;
    print::WindowShape w;
    w.formName = "printFm4";
    w.caption = "打印通讯录（格式1）浏览";
    w.widthTwips = 11880;
    w.heightTwips = 8070;
    w.previewArea = {0, 480, 11535, 6240};
    w.previewAreaColour = 0xE2FCF4;
    w.pageLeft = twipsToMm(240);
    w.pageTop = twipsToMm(120);
    w.pageWidth = twipsToMm(11040);
    w.pageHeight = twipsToMm(6000);
    w.hScroll = {0, 6720, 11775, 255};
    w.vScroll = {11520, 480, 255, 6240};
    w.notReady = {3360, 2400, 0, 0};
    w.notReadyTextLeft = 360;
    w.barName = "Frame1";
    w.bar = {0, 7080, 11775, 495};
    w.barControls = {
        {BarRole::EndPage, "Text6", "", {0, 120, 1335, 270}},
        {BarRole::StartPage, "Text7", "", {1320, 120, 1335, 270}},
        {BarRole::Page, "Text8", "", {2640, 120, 1335, 270}},
        {BarRole::PageButton, "Command10(0)", "<<", {3960, 120, 375, 255}},
        {BarRole::PageButton, "Command10(1)", "<", {4320, 120, 375, 255}},
        {BarRole::PageButton, "Command10(2)", ">", {4680, 120, 375, 255}},
        {BarRole::PageButton, "Command10(3)", ">>", {5040, 120, 375, 255}},
        {BarRole::TestPrint, "Command11", "打印测试", {6600, 90, 975, 300}, &W::Command11_Click},
        {BarRole::Print, "Command12", "打印", {7560, 90, 975, 300}, &W::Command12_Click},
        {BarRole::PrintRange, "Command7", "打印范围", {8520, 90, 975, 300}, &W::Command7_Click},
        {BarRole::DataDisplay, "Command17", "数据显示", {9480, 90, 975, 300}, &W::Command17_Click},
        {BarRole::Return, "Command6", "返回", {10440, 90, 855, 300}, &W::Command6_Click},
    };
    // Four steps in the order of the 缩放显示 menu, so zoom_Click's index 0..3 selects 100, 75, 50 or
    // 35 %.
    w.zoomSteps = {{"sf100", "100 %", 100, 0, 0, "100 % "},
                   {"sf75", "75 %", 75, 27, 3, "75 % "},
                   {"sf50", "50 %", 50, 54, 3, "50 % "},
                   {"sf35", "35 %", 35, 65, 5, "35 % "}};
    // Any other percentage is written into the zoom box through this pattern, with %1 replaced by
    // the number.
    w.zoomOtherForm = "%1 % ";
    return w;
}

core::PagingPolicy windowPaging() {
    core::PagingPolicy p;
    p.drawsPageIndex = true;
    p.loadResetsPageIndex = true;
    return p;
}

}  // namespace

printFm4::printFm4() : PrintWindow(windowShape(), windowPaging()) {
    using print::ToolKind;
    using W = printFm4;
    print::ToolbarShape bar{"Toolbar1", {0, 0, 11880, 360}, false, {}};
    bar.controls = {
        {ToolKind::ComboBox, "Combo1", "字", {0, 0, 2295, 300}, &W::Combo1_Click},
        {ToolKind::TextBox, "Text11", "纸尺寸", {2280, 0, 1335, 270}},
        {ToolKind::TextBox, "Text1", "缩放", {3600, 0, 855, 270}},
        {ToolKind::TextBox, "Text12", "规格", {4440, 0, 1335, 270}, nullptr, "每页记录数"},
        {ToolKind::Button, "Command13", "记录数/页", {5760, 0, 1095, 375}, &W::Command13_Click},
    };
    Toolbar1 = addToolbar(bar);
    // The toolbar's widgets are looked up by name, so these names must match the ones in the shape
    // above.
    Combo1 = print::control<QComboBox>(Toolbar1, "Combo1");
    Text11 = print::control<QLineEdit>(Toolbar1, "Text11");
    Text1 = print::control<QLineEdit>(Toolbar1, "Text1");
    Text12 = print::control<QLineEdit>(Toolbar1, "Text12");
    Command13 = print::control<QPushButton>(Toolbar1, "Command13");

    // The bottom-bar widgets were created from windowShape; these members only point at them.
    Frame1 = bottomBar;
    Text6 = endPageBox();
    Text7 = startPageBox();
    Text8 = pageBox();
    Command10 = pageButtons();
    Command11 = barButton(print::BarRole::TestPrint);
    Command12 = barButton(print::BarRole::Print);
    Command7 = barButton(print::BarRole::PrintRange);
    Command17 = barButton(print::BarRole::DataDisplay);
    Command6 = barButton(print::BarRole::Return);

    // Menus; 标题字体 is text item 1 (the captions), 内容字体 item 2 (the values).
    using print::family;
    buildMenuBar({
        print::menu(QString(), QStringLiteral("字选择"),
                    family({{"title_word2", "标题字体"}, {"content_font2", "内容字体"}},
                           &printFm4::font_Click)),
        print::menu(QString(), QStringLiteral("纸尺寸"),
                    family({{"sizeA3", "A3"},
                            {"sizeA4", "A4"},
                            {"sizeA5", "A5"},
                            {"sizeB4", "B4"},
                            {"sizeB5", "B5"}},
                           &printFm4::size_Click)),
        print::menu(QString(), QStringLiteral("缩放显示"), zoomItems(&printFm4::zoom_Click)),
        print::menu(QString(), QStringLiteral("规格"),
                    family({{"rule9", "9条记录"}, {"rule10", "10条记录 "}, {"rule11", "11条记录"}},
                           &printFm4::rule_Click)),
        print::menu(QString(), QStringLiteral("格式调整"),
                    {print::item(QStringLiteral("adjust1"), QStringLiteral("格式调整"),
                                 &printFm4::adjust1_Click)}),
    });
    // Sized again with its menu bar, so that the bottom bar is not cut off.
    setTwipsSize(11880, 8070);
}

void printFm4::Form_Load() {
    centreOnScreen();
    // From here every step is independent of the previous one succeeding; none reports.
    platform::PointerGuard hourglass(platform::Pointer::Hourglass);
    Picture3->hide();
    // The defaults are written once the records are open.
    loadWithRecordsOrWait();
}

void printFm4::loadWithRecords() {
    core::AppState& s = core::state();
    layout::LayoutState& L = layout_;
    // The whole record set is paged at 10 records a page before the page texts are written, so the
    // page boxes count pages of 10.
    ownRecordsPerPage = 10;
    holdPageState();
    core::paging::setWholeRange(ownRecordsPerPage, pagingPolicy());
    writePageTexts(s.currentPage);
    Text12->setText(QStringLiteral("10条记录/页"));

    // Caption font (item 1) and value font (item 2).
    const struct {
        int item;
        const char* name;
        bool bold;
    } fonts[] = {{1, "黑体", true}, {2, "宋体", false}};
    // Both items get size 10, no italic, strikethrough or underline, and colour 0; only the name
    // and boldness differ (黑体 bold captions, 宋体 plain values).
    for (const auto& f : fonts) {
        platform::TextItemFont& t = L.textItemFont[f.item];
        t.FontName = QString::fromUtf8(f.name);
        t.FontSize = 10;
        t.FontBold = f.bold;
        t.FontItalic = t.FontStrikethru = t.FontUnderline = false;
        t.ForeColor = 0;
    }
    Combo1->clear();
    // Each entry reads label, font name and size, for example "标题 黑体 10". Because the selection is
    // cleared on every pass, the edit text ends up showing the 内容 line.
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

    // The width of 宽 on Picture2's canvas, rounded down, is the character step; the default 左边距 is
    // two of these, and the right column starts at half the page width (101.85 mm on A4).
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
    // Each scroll range runs from a negative margin to the page size rounded: −100..288 vertically
    // and −150..204 horizontally on A4 at 97 %.
    VScroll1->setRange(-100, static_cast<int>(std::lround(page_.pageHeight)));
    HScroll1->setRange(-150, static_cast<int>(std::lround(page_.pageWidth)));

    // The base copies hold the values at 100 % and must be written before the zoom is set, because
    // later scaling to the zoom starts from them.
    L.fontSizeBase[1] = L.textItemFont[1].FontSize;
    L.fontSizeBase[2] = L.textItemFont[2].FontSize;
    L.recordLeftBase = L.recordLeft;
    L.columnPitchBase = L.columnPitch;
    L.recordTopBase = L.recordTop;
    L.topMarginBase = L.topMargin;
    L.lineSpacingBase = L.lineSpacing;

    Picture2->Move(65, 5);
    // Only the zoom factor and its box are set here; nothing in this method scales the layout
    // values to 35 %.
    L.zoomFactor = 35.0 / 100;
    Text1->setText(QStringLiteral("35 %"));
}

void printFm4::Form_Activate() {
    // Its own records per page and range, whatever another window left.
    holdPageState();
    // Without open print records activation stops here, leaving the range, page texts and preview
    // untouched.
    if (!platform::isOpen(core::state().printRecordset)) return;
    takeRangeIfLoadedEmpty();
    // The page shown and the page box are the window's current page, as it or the print-range
    // dialog left it.
    core::paging::activate(pagingPolicy());
    writePageTexts(core::state().currentPage);
    redrawReported();
}

void printFm4::printRecordsRebuilt() {
    if (loadIfRecordsCame()) return;
    PrintWindow::printRecordsRebuilt();
    if (platform::isOpen(core::state().printRecordset)) writePageTexts(core::state().currentPage);
}

// Returns the layout and page to 100 % and resizes Picture2 to the page.
void printFm4::sf4_Setup() {
    layout::sf4Setup(layout_, page_);
    showPage();
}

// Scales the layout and page to the zoom, resizes Picture2 and writes the zoom into its box.
void printFm4::sf4_Setup2() {
    layout::sf4Setup2(layout_, page_);
    showPage();
    showZoom(layout_.zoomFactor);
}

void printFm4::showPage() {
    Picture2->setWidth(page_.pageWidth);
    Picture2->setHeight(page_.pageHeight);
}

// Scaling back to 100 % before scaling to the zoom means each redraw starts from the values at 100
// %.
void printFm4::redrawPage() {
    sf4_Setup();
    sf4_Setup2();
    previewSurface().Cls();
    printA();
}

void printFm4::printA() {
    // The page drawn is one of this window's pages, also when another window draws it.
    holdPageState();
    // The cursor shows where the page stopped reading the records.
    print::showStop(addressbook::drawBook1Preview(
        previewSurface(), render::jobOf(core::state(), layout_), page_.pageWidth));
}

void printFm4::adjustLayout(const std::function<void(layout::LayoutState&)>& change) {
    // The step applies at 100 %; the page then shows the value at the zoom.
    sf4_Setup();
    // The change runs between the two scalings, so it reads and writes the values at 100 %.
    change(layout_);
    sf4_Setup2();
    clearAndDraw();
}

void printFm4::clearAndDraw() {
    // Unlike redrawPage, any failure while clearing or drawing is caught here and shown as a
    // message instead of reaching the adjustment window's button.
    try {
        previewSurface().Cls();
        printA();
    } catch (...) {
        showError(describe(std::current_exception()));
    }
}

// Nothing else reads the font list: choosing in it changes nothing.
void printFm4::Combo1_Click() {}
