/*
 * Builds the two tabular address-book windows from one variant record; format 3 starts as a copy
 * of format 2 and then overrides its texts, columns and twip widths. The constructor turns the
 * variant into the window shape, places the top toolbar's controls end to end and looks up each
 * control by its object name. Form_Load fills the combo, the scroll bars, the fonts and the
 * default table layout; loadWithRecords then sets 45 records a page and draws the first page.
 * Layout commands change tableLayout and redraw. Paging and drawing commands first take this
 * window's page state back, and printA and printRange hand tablePage() to the shared table-page
 * functions.
 */
#include "addressbook/tabularbook.h"

#include "basic/dialogs.h"
#include "basic/pointer.h"
#include "basic/twips.h"
#include "basic/vb.h"
#include "core/appstate.h"
#include "core/paging.h"
#include "device/canvasfont.h"
#include "device/printercanvas.h"
#include "print/cursorafter.h"
#include "print/windows.h"
#include "render/job.h"
#include "widgets/controls.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

using platform::setBackground;
using platform::twipsToMm;

namespace addressbook {

// Built once, on the first call, by an immediately invoked lambda. The reference it returns stays
// valid for the rest of the program, which the window's variant_ reference depends on.
const TabularVariant& format2Variant() {
    static const TabularVariant v = [] {
        TabularVariant t;
        t.formName = "printFm10";
        t.caption = "打印通信录（格式2 邮政）浏览";
        t.defaultTitle = "通  信  录（格式2 邮政）";
        t.box4Item = "地址方框宽窄";
        t.box5Item = "邮编方框宽窄";
        t.columns = &format2Columns();
        // In twips. windowShape converts picture2Left to millimetres for the page's left edge and
        // uses picture3Left unchanged as the X of the not-ready panel.
        t.picture2Left = 240;
        t.picture3Left = 3360;
        t.combo1Width = 1815;
        t.command9Width = 735;
        t.command8Width = 735;
        t.text5Width = 615;
        // Command10(0) is as wide as the gap between the two lefts: 7440 − 6120 = 1320 twips here,
        // and 7320 − 6000 = 1320 in format 3 as well.
        t.command10Left0 = 6120;
        t.command10Left1 = 7440;
        t.command10Width1 = 495;
        return t;
    }();
    return v;
}

const TabularVariant& format3Variant() {
    static const TabularVariant v = [] {
        // Starts as a copy of the format 2 record, so any field not set again below keeps format
        // 2's value.
        TabularVariant t = format2Variant();
        t.formName = "printFm11";
        t.caption = "打印通信录（格式3 电信）浏览";
        t.defaultTitle = "通  信  录（格式3 电信）";
        t.box4Item = "电话方框宽窄";
        t.box5Item = "手机方框宽窄";
        t.columns = &format3Columns();
        t.picture2Left = 600;
        t.picture3Left = 3000;
        t.combo1Width = 1695;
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

// Only the name, size and weight are set; every other TextItemFont member keeps its default.
platform::TextItemFont textFont(const char* name, double size, bool bold) {
    platform::TextItemFont f;
    f.FontName = QString::fromUtf8(name);
    f.FontSize = size;
    f.FontBold = bold;
    return f;
}

// The frame is a fixed 12000 × 9000 twips and holds a 297 × 210 mm page, which is A4 landscape.
// Only the page's left edge, the not-ready panel's X and the sizes of the records-per-page
// controls come from the variant.
print::WindowShape windowShape(const addressbook::TabularVariant& variant) {
    using print::BarRole;
    using W = TabularBookWindow;
    print::WindowShape w;
    w.formName = variant.formName;
    w.caption = variant.caption;
    w.widthTwips = 12000;
    w.heightTwips = 9000;
    w.titleBar = false;
    w.background = 0x00E6EAE8;  // (232, 234, 230)
    w.previewArea = {0, 360, 11655, 6735};
    w.previewAreaColour = 0xE2FCF4;  // (244, 252, 226)
    // For example, format 2's 240 twips is 240/1440 inch, about 4.2 mm; format 3's 600 twips is
    // about 10.6 mm.
    w.pageLeft = twipsToMm(variant.picture2Left);
    w.pageTop = 0;
    w.pageWidth = 297;
    w.pageHeight = 210;
    w.vScroll = {11640, 360, 255, 6735};
    w.hScroll = {0, 7080, 11895, 255};
    w.notReady = {variant.picture3Left, 2400, 0, 0};
    w.notReadyTextLeft = 360;
    w.barName = "Frame1";
    w.bar = {0, 7320, 11895, 495};
    // Text1(0..2) hold the end, start and current page. Both Command10 buttons are bound through
    // print::call with their index, so a single member handles plus and minus.
    w.barControls = {
        {BarRole::EndPage, "Text1(0)", "", {0, 120, 1335, 270}},
        {BarRole::StartPage, "Text1(1)", "", {1320, 120, 1335, 270}},
        {BarRole::Page, "Text1(2)", "", {2640, 120, 1335, 270}},
        {BarRole::PageButton, "Command4(0)", "<<", {3960, 120, 375, 255}},
        {BarRole::PageButton, "Command4(1)", "<", {4320, 120, 375, 255}},
        {BarRole::PageButton, "Command4(2)", ">", {4680, 120, 375, 255}},
        {BarRole::PageButton, "Command4(3)", ">>", {5040, 120, 375, 255}},
        {BarRole::TestPrint, "Command3", "打印测试", {8280, 90, 975, 300}, &W::Command3_Click},
        {BarRole::Print, "Command2", "打印", {9360, 90, 855, 300}, &W::Command2_Click},
        {BarRole::Return, "Command1", "返回", {10320, 90, 855, 300}, &W::Command1_Click},
        // The records per page and its two buttons.
        {BarRole::TextBox, "Text5", "", {5520, 120, variant.text5Width, 270}},
        {BarRole::Button,
         "Command10(0)",
         "记录数/页加",
         {variant.command10Left0, 90, variant.command10Left1 - variant.command10Left0, 300},
         print::call(&W::Command10_Click, 0)},
        {BarRole::Button,
         "Command10(1)",
         "减",
         {variant.command10Left1, 90, variant.command10Width1, 300},
         print::call(&W::Command10_Click, 1)},
    };
    return w;
}

core::PagingPolicy windowPaging() {
    core::PagingPolicy p;
    p.drawsPageIndex = true;
    p.loadResetsPageIndex = true;
    p.printFromCurrentPage = true;
    return p;
}

}  // namespace

// The variant is held by reference, so it must outlive the window; the records returned by
// format2Variant and format3Variant are static.
TabularBookWindow::TabularBookWindow(const addressbook::TabularVariant& variant)
    : PrintWindow(windowShape(variant), windowPaging()), variant_(variant) {
    // The layout controls across the top.
    using print::ToolKind;
    using W = TabularBookWindow;
    const auto& v = variant;
    // Each lambda makes the handler for one index of a control array, so for example Command5(0)
    // and Command5(1) share Command5_Click and tell themselves apart by the index.
    const auto leftMargin = [](int i) { return print::call(&W::Command5_Click, i); };
    const auto topMargin = [](int i) { return print::call(&W::Command6_Click, i); };
    const auto moveTitle = [](int i) { return print::call(&W::Command7_Click, i); };
    print::ToolbarShape bar{"Toolbar1", {0, 0, 12000, 360}, false, {}};
    bar.controls = {
        {ToolKind::TextBox, "Text2", "表位置", {0, 0, 735, 270}},
        {ToolKind::Button, "Command5(0)", "左边距增", {0, 0, 975, 375}, leftMargin(0)},
        {ToolKind::Button, "Command5(1)", "减", {0, 0, 495, 375}, leftMargin(1)},
        {ToolKind::TextBox, "Text3", "表位置", {0, 0, 735, 270}},
        {ToolKind::Button, "Command6(0)", "顶边距增", {0, 0, 975, 375}, topMargin(0)},
        {ToolKind::Button, "Command6(1)", "减", {0, 0, 495, 375}, topMargin(1)},
        {ToolKind::TextBox, "Text4", "标题位置", {0, 0, 855, 270}},
        {ToolKind::Button, "Command7(0)", "标题左移", {0, 0, 975, 375}, moveTitle(0)},
        {ToolKind::Button, "Command7(1)", "右移", {0, 0, 615, 375}, moveTitle(1)},
        {ToolKind::Button, "Command7(2)", "上移", {0, 0, 615, 375}, moveTitle(2)},
        {ToolKind::Button, "Command7(3)", "下移", {0, 0, 615, 375}, moveTitle(3)},
        {ToolKind::ComboBox,
         "Combo1",
         "方框宽窄调整",
         {0, 0, v.combo1Width, 300},
         &W::Combo1_Click},
        {ToolKind::Button, "Command9", "增宽", {0, 0, v.command9Width, 375}, &W::Command9_Click},
        {ToolKind::Button, "Command8", "变窄", {0, 0, v.command8Width, 375}, &W::Command8_Click},
    };
    // Each control begins where the one before it ends: at the form's places every control
    // overlapped its left neighbour by a pixel, and the buttons covered the caption boxes' edges.
    int left = 0;
    // For example, Text2 starts at 0 (735 wide), Command5(0) at 735, Command5(1) at 1710 and Text3
    // at 2205.
    for (print::ToolControl& c : bar.controls) {
        c.place.left = left;
        left += c.place.width;
    }
    // The controls are looked up below by the object names given in bar.controls, so a name
    // changed in one place must be changed in the other too. findChild gives nullptr when no child
    // has the name.
    Toolbar1 = addToolbar(bar);
    Text2 = print::control<QLineEdit>(Toolbar1, "Text2");
    Text3 = print::control<QLineEdit>(Toolbar1, "Text3");
    Text4 = print::control<QLineEdit>(Toolbar1, "Text4");
    for (int i = 0; i < 2; ++i) {
        Command5[i] = Toolbar1->findChild<QPushButton*>(QStringLiteral("Command5(%1)").arg(i));
        Command6[i] = Toolbar1->findChild<QPushButton*>(QStringLiteral("Command6(%1)").arg(i));
    }
    for (int i = 0; i < 4; ++i)
        Command7[i] = Toolbar1->findChild<QPushButton*>(QStringLiteral("Command7(%1)").arg(i));
    Combo1 = print::control<QComboBox>(Toolbar1, "Combo1");
    Combo1->setInsertPolicy(QComboBox::NoInsert);  // typed text chooses no box
    Command9 = print::control<QPushButton>(Toolbar1, "Command9");
    Command8 = print::control<QPushButton>(Toolbar1, "Command8");

    // The bottom bar: page texts, page buttons, records per page, printing, return.
    Frame1 = bottomBar;
    // Unlike Text5 and Command10, which are searched within Frame1, the page texts are searched
    // across the whole window.
    for (int i = 0; i < 3; ++i)
        Text1[i] = findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(i));
    Command4 = pageButtons();
    Text5 = Frame1->findChild<QLineEdit*>(QStringLiteral("Text5"));
    for (int i = 0; i < 2; ++i)
        Command10[i] = Frame1->findChild<QPushButton*>(QStringLiteral("Command10(%1)").arg(i));
    Command3 = barButton(print::BarRole::TestPrint);
    Command2 = barButton(print::BarRole::Print);
    Command1 = barButton(print::BarRole::Return);

    // Menus; the three fonts: 0 the title, 1 the field names, 2 the contents.
    buildMenuBar({
        print::menu(
            QStringLiteral("wSelect"), QStringLiteral("文字选择"),
            print::family(
                {{"sTitle", "标题字符"}, {"nField", "字段名字符"}, {"wContent", "内容字符"}},
                &TabularBookWindow::font_Click)),
        print::menu(QStringLiteral("tName"), QStringLiteral("输入标题"),
                    {print::item(QStringLiteral("tName2"), QStringLiteral("标题"),
                                 &TabularBookWindow::tName2_Click)}),
        print::menu(QStringLiteral("pSetup"), QStringLiteral("打印机设置"),
                    {print::item(QStringLiteral("pSetup2"), QStringLiteral("设置"),
                                 &TabularBookWindow::pSetup2_Click)}),
    });
}

void TabularBookWindow::Form_Load() {
    core::AppState& s = core::state();
    addressbook::TableLayout& T = tableLayout;
    // The frame is resized to its design size and centred before anything else is loaded.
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
    // With no item current, the combo shows the prompt text, while selectedBox = 1 makes 增宽 and 变窄
    // act on the 姓名 box until an item is chosen.
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QStringLiteral("方框宽窄调整"));
    T.selectedBox = 1;

    // A scroll bar appears only when the viewport is smaller than the page. Its range runs from
    // −100 up to the page's rounded size, for example −100..297 horizontally, so the page can be
    // scrolled past its left and top edges.
    VScroll1->setVisible(Picture1->Height() < Picture2->Height());
    HScroll1->setVisible(Picture1->Width() < Picture2->Width());
    VScroll1->setRange(-100, static_cast<int>(std::lround(Picture2->Height())));
    HScroll1->setRange(-100, static_cast<int>(std::lround(Picture2->Width())));
    for (QScrollBar* bar : {HScroll1, VScroll1}) {
        bar->setPageStep(10);
        bar->setSingleStep(1);
    }

    // The width of "宽" is measured in the canvas's current font and rounded down. If it measures
    // 4.6 mm, the step is 4, the table's left edge is 14 and composePage prints the title at X 4 +
    // 115 = 119. Command7 moves the title sideways by this same step.
    T.tableCharStep =
        static_cast<int16_t>(std::floor(Picture2->canvas().TextWidth(QStringLiteral("宽"))));
    // bookTitle is shared with the other tabular window, so loading either window resets it to
    // this format's default title.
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

    Text5->clear();
    loadWithRecordsOrWait();
}

void TabularBookWindow::loadWithRecords() {
    core::AppState& s = core::state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    holdPageState();
    // The whole record set becomes the range at 45 records a page, before the emptiness check
    // below.
    core::paging::setWholeRange(45, pagingPolicy());
    if (rs->recordCount() == 0) {
        // The page size stays as it was.
        Text5->setText(QStringLiteral("0"));
    } else {
        // ownRecordsPerPage is what rebuildRecordsPerPage hands back when the print menu rebuilds
        // the records, so it has to follow every page-size change this window makes.
        ownRecordsPerPage = 45;
        Text5->setText(QStringLiteral("45"));
        rs->moveFirst();
    }
    writePageTexts(s.currentPage);
    // The page texts are already written above, so a failed draw still leaves the window usable.
    try {
        redrawPage();
    } catch (...) {
        // The load goes on after a failing step and reports nothing.
    }
}

void TabularBookWindow::Form_Activate() {
    core::AppState& s = core::state();
    // Its own records per page and range, whatever another window left: the page shown, the
    // page texts and what 打印测试 and 打印 print are its current page and range.
    const bool taken = holdPageState();
    const platform::RecordsetPtr& rs = s.printRecordset;
    // The page state is taken back even when there are no open records; only the paging, texts and
    // redraw are skipped.
    if (!platform::isOpen(rs)) return;
    core::paging::activate(pagingPolicy());
    writePageTexts(s.currentPage);
    if (taken) redrawReported();
}

void TabularBookWindow::pageStateTaken() {
    PrintWindow::pageStateTaken();
    const platform::RecordsetPtr& rs = core::state().printRecordset;
    // The box shows 0 when the range has no pages, for example an empty record set, rather than
    // the record set's page size.
    Text5->setText(QString::number(core::paging::pageCount() > 0 ? rs->pageSize() : 0));
}

void TabularBookWindow::printRecordsRebuilt() {
    core::AppState& s = core::state();
    // The base runs first: it moves the records per page to the new records and clamps the range
    // before the texts and the records-per-page box are refreshed from them.
    PrintWindow::printRecordsRebuilt();
    const platform::RecordsetPtr& rs = s.printRecordset;
    if (!platform::isOpen(rs)) return;
    writePageTexts(s.currentPage);
    Text5->setText(QString::number(core::paging::pageCount() > 0 ? rs->pageSize() : 0));
    redrawReported();
}

addressbook::TablePage TabularBookWindow::tablePage() const {
    // The layout pointer refers to this window's member, so the result is usable only while the
    // window exists. The title is read at the time of the call, so a later change of title needs a
    // new call.
    return {&tableLayout, variant_.columns, core::state().bookTitle};
}

void TabularBookWindow::redrawPage() {
    previewSurface().Cls();
    printA();
}

void TabularBookWindow::printA() {
    // The page drawn is one of this window's pages.
    holdPageState();
    const core::AppState& s = core::state();
    // Without open records nothing is drawn, but the page state has already been taken.
    if (!platform::isOpen(s.printRecordset)) return;
    // The cursor shows where the page stopped reading the records.
    print::showStop(addressbook::drawTablePreview(previewSurface(), render::jobOf(s), tablePage(),
                                                  Picture2->Width()));
}

std::optional<print::PageOnPaper> TabularBookWindow::pageOnPaper() const {
    const addressbook::TableLayout& t = tableLayout;
    print::PageOnPaper page;
    page.what = QStringLiteral("表格");
    // The width is the table's right end, for example 14 + 254 = 268 mm. The height is the first
    // rule's Y, plus one header row, plus one content row per record on the page: with 45 rows of
    // 4 mm under a 4 mm header at 25, that is 25 + 4 + 180 = 209 mm.
    page.width = t.tableLeft + t.tableWidth;
    page.height =
        t.tableTop + platform::FontFace::get(t.fieldNameFont)->height() +
        core::state().printRecordset->pageSize() * platform::FontFace::get(t.contentFont)->height();
    page.orientation = platform::Orientation::Landscape;
    page.advice = {QStringLiteral("在“打印机设置”中选择能放下表格的纸张"),
                   QStringLiteral("减少每页记录数或把表格移上、移左")};
    return page;
}

void TabularBookWindow::printRange(platform::PagedCanvas& printer) {
    // The page box names each sheet whose rows all held records as it is finished.
    print::showStop(addressbook::printTablePages(printer, render::jobOf(core::state()), tablePage(),
                                                 [this](int32_t page) { writePageText(page); }));
}

// Paging and printing.

void TabularBookWindow::Command4_Click(int index) {
    pageButtonClicked(index);
}

void TabularBookWindow::stepRecordsPerPage(int delta) {
    const core::AppState& s = core::state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    if (!platform::hasRecords(rs)) return;
    holdPageState();
    // A page holds 1 to 32 767 records; a step past either end does nothing.
    const int64_t n = static_cast<int64_t>(rs->pageSize()) + delta;
    if (n < 1 || n > 32767) return;
    // The start page of the refitted range is shown.
    if (!changeRecordsPerPage(static_cast<int>(n))) return;
    core::paging::showStartPage(pagingPolicy());
    ownRecordsPerPage = static_cast<int>(n);
    writePageTexts(s.currentPage);
    Text5->setText(QString::number(n));
    redrawReported();
}

void TabularBookWindow::Command10_Click(int index) {
    // Any index other than 0 or 1 does nothing.
    if (index == 0) stepRecordsPerPage(+1);
    if (index == 1) stepRecordsPerPage(-1);
}

void TabularBookWindow::Command2_Click() {
    // The flag marks a test print: 打印 passes false, 打印测试 passes true.
    printClicked(false);
}

void TabularBookWindow::Command3_Click() {
    printClicked(true);
}

void TabularBookWindow::Command1_Click() {
    // The print menu is shown before this form closes.
    print::showWindow(print::WindowName::PrintMenu);
    closeForm();
}

void TabularBookWindow::Combo1_Click() {
    // The item index plus one gives the box. Item 3 chooses box 4 (地址 in format 2, 电话 in format
    // 3); with no current item the index is −1, so the box becomes 0, which 增宽 and 变窄 ignore.
    tableLayout.selectedBox = static_cast<int16_t>(Combo1->currentIndex() + 1);
}

// Layout commands: each does nothing while the print records are not open.

void TabularBookWindow::showLayoutValue(QLineEdit* box, double value) {
    // The value is shown as numberText formats it, then the page is drawn again.
    box->setText(platform::numberText(value));
    redrawReported();
}

void TabularBookWindow::Command5_Click(int index) {
    if (!platform::isOpen(core::state().printRecordset) || index < 0 || index > 1) return;
    // Moves the table in 1 mm steps: index 0 to the right, index 1 to the left.
    tableLayout.tableLeft += index == 0 ? 1 : -1;
    showLayoutValue(Text2, tableLayout.tableLeft);
}

void TabularBookWindow::Command6_Click(int index) {
    if (!platform::isOpen(core::state().printRecordset) || index < 0 || index > 1) return;
    tableLayout.tableTop += index == 0 ? 1 : -1;
    showLayoutValue(Text3, tableLayout.tableTop);
}

void TabularBookWindow::Command7_Click(int index) {
    if (!platform::isOpen(core::state().printRecordset) || index < 0 || index > 3) return;
    addressbook::TableLayout& T = tableLayout;
    if (index < 2) {
        // The title's left is a 16-bit value: a move past its range does nothing.
        const int left = T.bookTitleLeft + (index == 0 ? -T.tableCharStep : T.tableCharStep);
        if (left < INT16_MIN || left > INT16_MAX) return;
        T.bookTitleLeft = static_cast<int16_t>(left);
        showLayoutValue(Text4, T.bookTitleLeft);
    } else {
        // Index 2 moves the title up 1 mm and index 3 moves it down; Text4 shows the top here but
        // the left edge for the sideways moves.
        T.bookTitleTop += index == 2 ? -1 : 1;
        showLayoutValue(Text4, T.bookTitleTop);
    }
}

void TabularBookWindow::Command9_Click() {
    if (!platform::isOpen(core::state().printRecordset)) return;
    addressbook::TableLayout& T = tableLayout;
    // Shifts the right boundary of box k and, with it, the text of column k + 1, which starts 2 mm
    // past that boundary. For example, format 2's boundary 4 moves from 212 to 213: 地址 gets wider
    // and 邮编 narrower, since boundary 5 stays at 225. Element 0 is never changed.
    if (T.selectedBox >= 1 && T.selectedBox <= 5) T.boxShift[T.selectedBox] += 1;
    redrawReported();
}

void TabularBookWindow::Command8_Click() {
    if (!platform::isOpen(core::state().printRecordset)) return;
    addressbook::TableLayout& T = tableLayout;
    if (T.selectedBox >= 1 && T.selectedBox <= 5) T.boxShift[T.selectedBox] -= 1;
    redrawReported();
}

// Menus.

void TabularBookWindow::font_Click(int index) {
    // Pointers to members, in the menu's item order, so one handler edits whichever font the index
    // names.
    static platform::TextItemFont addressbook::TableLayout::*const fonts[] = {
        &addressbook::TableLayout::titleFont, &addressbook::TableLayout::fieldNameFont,
        &addressbook::TableLayout::contentFont};
    if (index < 0 || index > 2) return;
    if (!platform::isOpen(core::state().printRecordset)) return;
    // The dialog opens on the item's whole font; a cancelled dialog changes nothing.
    platform::TextItemFont& font = tableLayout.*fonts[index];
    const std::optional<platform::TextItemFont> chosen = chooseFont(font);
    if (!chosen) return;
    font = *chosen;
    // The chosen font replaces the item's font whole before the redraw.
    redrawReported();
}

void TabularBookWindow::tName2_Click() {
    core::AppState& s = core::state();
    if (!platform::isOpen(s.printRecordset)) return;
    // The answer as typed; Cancel gives the empty text, which clears the title.
    s.bookTitle = platform::dialogs().inputBox(QStringLiteral("请输入标题："),
                                               QStringLiteral("标题输入"), QString());
    // Both tabular windows read the new title at their next draw.
    redrawReported();
}

void TabularBookWindow::pSetup2_Click() {
    // The table run sets landscape itself.
    printSetupClicked();
}
