/*
 * Runs the label print preview window. The constructor builds the bars, toolbar and menus from
 * static shape tables. Form_Load sets the default layout (A4, two columns, 14 per page, default
 * fonts). Form_Activate refits the layout to the zoom and draws. Every change of records per page
 * passes through checkRecordsPerPage, which keeps recordsPerPageInForce_ and the Text11 box in
 * step before the paging helpers clamp the page range. Drawing goes through drawPage: it picks a
 * renderer from the column count and the print table, draws the guide lines that set the row
 * pitch, then the labels. holdPageState precedes each paging step.
 */
#include "labels/printfm1.h"

#include "basic/dialogs.h"
#include "basic/pointer.h"
#include "basic/twips.h"
#include "basic/vb.h"
#include "core/appstate.h"
#include "device/canvasfont.h"
#include "device/printercanvas.h"
#include "labels/guidelines.h"
#include "labels/labelgrids.h"
#include "labels/renderchoice.h"
#include "labels/stockpresets.h"
#include "print/cursorafter.h"
#include "widgets/controls.h"

#include <algorithm>
#include <cmath>

using platform::placeTwips;

namespace {

// Returns a reference to the application state's member, so a recordset replaced elsewhere is seen
// at once by every method here.
const platform::RecordsetPtr& printRecords() {
    return core::state().printRecordset;
}

// The table actually behind the print records, which chooses the renderer.
QString printTable() {
    // An empty name is returned without touching the recordset when it is not open.
    const auto& rs = printRecords();
    return platform::isOpen(rs) ? rs->sourceName() : QString();
}

// Window geometry is in twips, but the page is in millimetres (210 × 297). Each bar control binds
// its role to the handler that serves it; the page boxes and page buttons have no handler here.
print::WindowShape windowShape() {
    using print::BarRole;
    using W = printFm1;
    print::WindowShape w;
    w.formName = "printFm1";
    w.caption = "打印标签浏览";
    w.widthTwips = 12000;
    w.heightTwips = 9000;
    w.background = 0x00E6EAE8;
    w.previewArea = {0, 480, 11655, 6495};
    w.previewAreaColour = 0x00E2FCF4;
    w.pageLeft = 0;
    w.pageTop = 0;
    w.pageWidth = 210;
    w.pageHeight = 297;
    w.vScroll = {11640, 480, 255, 6495};
    w.hScroll = {0, 6960, 11895, 255};
    w.notReady = {3120, 2280, 0, 0};
    w.notReadyTextLeft = 240;
    w.barName = "Frame1";
    w.bar = {0, 7200, 12015, 495};
    w.barFramed = true;
    w.barControls = {
        {BarRole::EndPage, "Text6", "", {120, 90, 1455, 315}},
        {BarRole::StartPage, "Text7", "", {1620, 90, 1455, 315}},
        {BarRole::Page, "Text8", "", {3120, 90, 1335, 315}},
        {BarRole::PageButton, "Command9(0)", "<<", {4560, 90, 405, 315}},
        {BarRole::PageButton, "Command9(1)", "<", {4980, 90, 405, 315}},
        {BarRole::PageButton, "Command9(2)", ">", {5400, 90, 405, 315}},
        {BarRole::PageButton, "Command9(3)", ">>", {5820, 90, 405, 315}},
        {BarRole::TestPrint, "Command8", "打印测试", {6360, 60, 1035, 375}, &W::Command8_Click},
        {BarRole::Print, "Command12", "打印", {7470, 60, 1035, 375}, &W::Command12_Click},
        {BarRole::PrintRange, "Command17", "打印范围", {8580, 60, 1035, 375}, &W::Command17_Click},
        {BarRole::DataDisplay, "Command4", "数据显示", {9690, 60, 1035, 375}, &W::Command4_Click},
        {BarRole::Return, "Command11", "返回", {10800, 60, 1035, 375}, &W::Command11_Click},
    };
    // Each step gives its menu item, toolbar text, percentage and menu caption. The "wholepaper"
    // 35 % step is the zoom that loadWithRecords starts with.
    w.zoomSteps = {{"show100", "100 %", 100, 0, 0, "100 % 显示"},
                   {"show95", "95 %", 95, 3, 1, "95 % 显示"},
                   {"show90", "90 %", 90, 8, 1, "90 % 显示"},
                   {"show75", "75 %", 75, 25, 1, "75 % 显示"},
                   {"show50", "50 %", 50, 50, 3, "50 % 显示"},
                   {"wholepaper", "35 %", 35, 65, 5, "35 % 显示"}};
    w.zoomOtherForm = "%1 % 显示";
    return w;
}

// The paging helpers read these flags. The window draws the page index, shows the start page when
// activated, and resets the page index when loaded.
core::PagingPolicy windowPaging() {
    core::PagingPolicy p;
    p.drawsPageIndex = true;
    p.activationShowsStartPage = true;
    p.loadResetsPageIndex = true;
    return p;
}

}  // namespace

// PrintWindow creates the bar widgets from windowShape. The constructor only looks them up by role
// into the named members that the handlers use.
printFm1::printFm1() : PrintWindow(windowShape(), windowPaging()) {
    buildMenus();
    buildToolbar();

    // The values the bars start with; the page does not move until they change.
    {
        const QSignalBlocker blockH(HScroll1), blockV(VScroll1);
        // The vertical bar runs from -100 to the page height 297, the horizontal one from -170 to
        // the width 210. Form_Load later refits the upper limits to Picture2's size.
        VScroll1->setRange(-100, 297);
        VScroll1->setValue(5);
        HScroll1->setRange(-170, 210);
        HScroll1->setValue(0);
    }

    Frame1 = bottomBar;
    Text6 = endPageBox();
    Text7 = startPageBox();
    Text8 = pageBox();
    Command9 = pageButtons();
    Command8 = barButton(print::BarRole::TestPrint);
    Command12 = barButton(print::BarRole::Print);
    Command17 = barButton(print::BarRole::PrintRange);
    Command4 = barButton(print::BarRole::DataDisplay);
    Command11 = barButton(print::BarRole::Return);
}

void printFm1::buildToolbar() {
    using print::ToolKind;
    using W = printFm1;
    // Each control rectangle carries only a width. The text after some entries is passed along
    // with the box to addToolbar.
    print::ToolbarShape bar{"Toolbar1", {0, 0, 12000, 360}, true, {}};
    bar.controls = {
        {ToolKind::ComboBox, "Combo1", "", {0, 0, 2520, 0}},
        {ToolKind::TextBox, "Text2", "", {0, 0, 1320, 0}, nullptr, "纸尺寸"},
        {ToolKind::TextBox, "Text3", "", {0, 0, 1200, 0}, nullptr, "缩放显示"},
        {ToolKind::TextBox, "Text4", "", {0, 0, 1560, 0}, nullptr, "规格"},
        {ToolKind::TextBox, "Text11", "", {0, 0, 600, 0}, nullptr, "每页记录数"},
        {ToolKind::Button, "Command16", "记录数/页", {0, 0, 1200, 0}, &W::Command16_Click},
        {ToolKind::Button, "Command13", "保留设置", {0, 0, 1200, 0}, &W::Command13_Click},
        {ToolKind::Button, "Command14", "选择设置", {0, 0, 1200, 0}, &W::Command14_Click},
    };
    Toolbar1 = addToolbar(bar);
    // Controls are found again by object name after addToolbar, so each name here must match its
    // entry in bar.controls.
    Combo1 = print::control<QComboBox>(Toolbar1, "Combo1");
    Text2 = print::control<QLineEdit>(Toolbar1, "Text2");
    Text3 = print::control<QLineEdit>(Toolbar1, "Text3");
    Text4 = print::control<QLineEdit>(Toolbar1, "Text4");
    Text11 = print::control<QLineEdit>(Toolbar1, "Text11");
    Command16 = print::control<QPushButton>(Toolbar1, "Command16");
    Command13 = print::control<QPushButton>(Toolbar1, "Command13");
    Command14 = print::control<QPushButton>(Toolbar1, "Command14");
}

void printFm1::buildMenus() {
    using print::call;
    using print::item;
    using print::menu;
    using Entries = std::vector<print::MenuEntry>;
    // u reads each literal as UTF-8. In the font menu below, the number after each caption is the
    // textItemFont index the item edits: the same 1 to 11 order that combo1_add lists, with
    // department at 10 and spare name at 11.
    auto u = [](const char* text) { return QString::fromUtf8(text); };

    // The font menu in menu order, each item with its text item.
    Entries fonts = print::itemsWithArguments({{"zip1", "邮编字符", 1},
                                               {"address1", "地址字符", 2},
                                               {"unit1", "单位名称字符", 3},
                                               {"word_department", "部门字符", 10},
                                               {"receiver1", "收件人字符", 4},
                                               {"dutyFont", "职务字符", 6},
                                               {"reciveFont", "收字符", 7},
                                               {"codeword", "代码字符", 8},
                                               {"addFont", "第一附语字符", 5},
                                               {"addFont2", "第二附语字符", 9},
                                               {"word_reservation", "备用名字符", 11}},
                                              &printFm1::font_Click);

    Entries paper;
    const auto& sheets = labels::paperSheets();
    // paperSheet_Click receives the index into paperSheets, so item i must stay the sheet at
    // position i. The custom size item comes after all the sheets.
    for (int i = 0; i < static_cast<int>(sheets.size()); ++i)
        paper.push_back(
            item(sheets[i].item, sheets[i].caption, call(&printFm1::paperSheet_Click, i)));
    paper.push_back(item(u("self_Definition"), u("自定义"), &printFm1::self_Definition_Click));

    Entries columns2, columns3;
    const auto& grids = labels::labelGrids();
    // Grids are split by column count into two submenus, but each keeps its index in the whole
    // labelGrids list. So rule_Click(6) is "15 3*5", the first three-column grid.
    for (int i = 0; i < static_cast<int>(grids.size()); ++i)
        (grids[i].columns == 2 ? columns2 : columns3)
            .push_back(item(grids[i].item, grids[i].caption, call(&printFm1::rule_Click, i)));

    Entries stock;
    const auto& stocks = labels::stockPresets();
    // Stock items are named aili_Label1, aili_Label2, … by position and captioned with the
    // preset's code. aili_Label_Click receives the 0-based index.
    for (int i = 0; i < static_cast<int>(stocks.size()); ++i)
        stock.push_back(item(QStringLiteral("aili_Label%1").arg(i + 1),
                             QString::fromLatin1(stocks[i].code),
                             call(&printFm1::aili_Label_Click, i)));

    // Receiver modes 1 to 3 share one handler that takes the mode number. The whole and partial
    // custom receivers have handlers of their own.
    buildMenuBar({
        menu(u("fontDefine"), u("字体定义"), fonts),
        menu(u("paper"), u("纸张选择"), paper),
        menu(u("sfShow"), u("缩放显示"), zoomItems(&printFm1::zoom_Click)),
        menu(u("rule"), u("标签格式"),
             {menu(u("columns2"), u("二列"), columns2), menu(u("columns3"), u("三列"), columns3)}),
        menu(u("aili_Label"), u("艾利标签"), stock),
        menu(u("addWord"), u("自定义"),
             {item(u("word_receive1"), u("添加收字或删除收字"), &printFm1::word_receive1_Click),
              item(u("addWord2"), u("第一附语"), &printFm1::addWord2_Click),
              item(u("addWord3"), u("第二附语"), &printFm1::addWord3_Click),
              menu(u("selfReceiver"), u("收件人定义"),
                   {item(u("dName"), u("数据库人名"), call(&printFm1::receiverMode_Click, 1)),
                    item(u("dNameDuty"), u("数据库人名+职务"),
                         call(&printFm1::receiverMode_Click, 2)),
                    item(u("accestName"), u("默认收件人"), call(&printFm1::receiverMode_Click, 3)),
                    item(u("wholeself"), u("全部自定义收件人"), &printFm1::wholeself_Click),
                    item(u("partSelf"), u("部分自定义收件人"), &printFm1::partSelf_Click)})}),
        menu(u("labelDefination"), u("超长记录处理"),
             {item(u("labelDefination1"), u("行字符数定义"), &printFm1::labelDefination1_Click),
              item(u("classRecord1"), u("记录归类"), &printFm1::classRecord1_Click),
              item(u("classPrint1"), u("打印归类记录"), &printFm1::classPrint1_Click)}),
        menu(u("setup_Label"), u("标签格式调整"),
             {item(u("setup_Label1"), u("格式调整"), &printFm1::setup_Label1_Click)}),
        menu(u("pSetup"), u("打印设置"),
             {item(u("pSetup2"), u("打印机设置"), &printFm1::pSetup2_Click)}),
    });
}

// Order matters here: the fonts are set before combo1_add lists them, charStep is measured before
// nameLeft is derived from it, and sizePicture2 runs before columnPitch reads Picture2's width.
void printFm1::Form_Load() {
    core::AppState& s = core::state();
    layout::LayoutState& l = layout_;
    setTwipsSize(12000, 9000);
    centreOnScreen();
    stockCode.clear();
    Picture3->hide();
    s.appendix1Text.clear();
    s.appendix2Text.clear();
    s.layoutTag.clear();
    l.addressLineChars = kLoadLineChars;
    l.unitLineChars = kLoadLineChars;
    l.labelColumns = 2;
    s.receiveWord = QStringLiteral("收");

    // The guard holds the hourglass pointer for the rest of Form_Load.
    platform::PointerGuard pointer(platform::Pointer::Hourglass);
    layout::resetElementFontStyles(l);
    // Item 1 (postcode) is bold at 12 and item 4 (name) is 14; every item is black, not italic,
    // struck or underlined. fontSizeBase below repeats the same sizes as the 100 % values.
    for (int k = 1; k <= layout::kTextItems; ++k) {
        platform::TextItemFont& f = l.textItemFont[k];
        f.FontName = k == 1 ? QStringLiteral("黑体") : QStringLiteral("宋体");
        f.FontSize = k == 4 ? 14 : 12;
        f.FontBold = k == 1;
        f.FontItalic = false;
        f.FontStrikethru = false;
        f.FontUnderline = false;
        f.ForeColor = 0;
    }
    combo1_add();
    Combo1->setEditText(QStringLiteral("邮编 ") + l.textItemFont[1].FontName + QLatin1Char(' ') +
                        platform::numberText(l.textItemFont[1].FontSize));
    for (int k = 1; k <= layout::kTextItems; ++k) l.fontSizeBase[k] = k == 4 ? 14 : 12;
    Text2->setText(QStringLiteral("A4 210*297"));
    Text3->setText(QStringLiteral("100 %"));
    Text4->setText(QStringLiteral("14 2*7"));

    // The width of "宽" in the page's own font fixes the name's offset.
    platform::Canvas& page = Picture2->canvas();
    page.setCurrentX(0);
    page.setCurrentY(0);
    // floor keeps charStep a whole number, and nameLeft below is 3 × charStep − 1. For example, a
    // measured width of 4.6 gives charStep 4 and nameLeft 11.
    l.charStep = static_cast<int16_t>(std::floor(page.TextWidth(QStringLiteral("宽"))));

    // Each working value and its Base copy start equal, so the layout begins with no adjustment on
    // any item.
    labelLayout.lineHeight = 4;
    labelLayout.lineHeightBase = 4;
    for (const layout::PairRef& p : layout::itemLeftPairs(l)) *p.work = *p.base = 0;
    for (const layout::PairRef& p : layout::itemTopPairs(l)) *p.work = *p.base = 0;
    l.wrapLine1Left = l.wrapLine1LeftBase = 0;
    l.wrapLine1Top = l.wrapLine1TopBase = 0;
    l.wrapLine2Left = l.wrapLine2LeftBase = 0;
    l.wrapLine2Top = l.wrapLine2TopBase = 0;
    l.nameLeft = l.nameLeftBase = 3 * l.charStep - 1;
    l.appendix1Left = l.appendix1LeftBase = 4;
    l.appendix2Left = l.appendix2LeftBase = 6;
    l.lineSpacing = l.lineSpacingBase = 0;
    l.recordTop = l.recordTopBase = 7;
    l.topMargin = l.topMarginBase = 0;

    l.paperWidth = 210;
    l.paperHeight = 297;
    labelLayout.pageWidth = l.paperWidth;
    labelLayout.pageHeight = l.paperHeight;
    sizePicture2();
    // Seven rows for the default "14 2*7" grid: with topMargin 0, each row is 297 ÷ 7 ≈ 42.43 mm.
    labelLayout.rowPitch = (l.paperHeight - 2 * l.topMargin) / 7;
    labelLayout.rowPitchBase = static_cast<float>(labelLayout.rowPitch);
    // The column pitch is half of Picture2's width as sizePicture2 just set it from the page
    // width.
    l.columnPitch = l.columnPitchBase = Picture2->Width() / 2;
    l.recordLeft = l.recordLeftBase = 0;
    l.thirdColumnShift = l.thirdColumnShiftBase = 0;

    HScroll1->setPageStep(10);
    HScroll1->setSingleStep(1);
    VScroll1->setPageStep(10);
    VScroll1->setSingleStep(1);
    {
        // The limits change; the values, and so the page, stay.
        const QSignalBlocker blockH(HScroll1), blockV(VScroll1);
        const int h = HScroll1->value(), v = VScroll1->value();
        VScroll1->setRange(-100, static_cast<int>(Picture2->Height()));
        HScroll1->setRange(-170, static_cast<int>(Picture2->Width()));
        HScroll1->setValue(h);
        VScroll1->setValue(v);
    }
    previewSurface().Cls();
    loadWithRecordsOrWait();
}

// Loads the defaults of the "14 2*7" grid: 14 per page and 7 rows when the records hold any. An
// empty set gets 0 for both, which later makes setRows draw no rows.
void printFm1::loadWithRecords() {
    layout::LayoutState& l = layout_;
    const platform::RecordsetPtr& rs = printRecords();
    holdPageState();
    core::paging::setWholeRange(14, pagingPolicy());
    const bool empty = rs->recordCount() == 0;
    showRecordsPerPage(empty ? 0 : 14);
    l.labelsPerPage = empty ? 0 : 14;
    l.labelRows = empty ? 0 : 7;
    // Named now too, for a load finished by a command rather than an activation.
    writePageTexts(core::state().currentPage);
    // The picture moves to 65, 5 and the zoom becomes the 35 % step.
    Picture2->Move(65, 5);
    l.zoomFactor = 0.35;
    Text3->setText(QStringLiteral("35 % 显示"));
}

// Closed records stop activation before anything is drawn. With open records, the saved label
// layout rows are refreshed, the start page becomes the page shown, and the layout is refitted and
// drawn.
void printFm1::Form_Activate() {
    core::AppState& s = core::state();
    const platform::RecordsetPtr& rs = printRecords();
    // Its own records per page and range, whatever another window left.
    holdPageState();
    if (!platform::isOpen(rs)) return;
    refreshSavedLayoutRows(core::LayoutKind::Label);
    // The start page is the page shown and named.
    core::paging::activate(pagingPolicy());
    writePageTexts(s.startPage);
    // With records, the start page is clamped into 1..pageCount, so start page 9 of 5 pages shows
    // page 5. An empty set names page 0 instead.
    if (rs->recordCount() > 0)
        rs->setAbsolutePage(std::clamp(s.startPage, 1, rs->pageCount()));
    else
        writePageText(0);
    // sf1_Setup and then sf1_Setup2 refit the layout and resize Picture2. The second also shows
    // the zoom. Do_Show then draws.
    sf1_Setup();
    sf1_Setup2();
    Do_Show();
}

// A rebuild keeps the size in force, not whatever the box happens to show.
int printFm1::rebuildRecordsPerPage() const {
    return recordsPerPageInForce_;
}

// When loadIfRecordsCame reports true, it has handled the rebuild and the rest here is skipped.
void printFm1::printRecordsRebuilt() {
    if (loadIfRecordsCame()) return;
    // A size typed in the box but never applied goes through the check like any other.
    int32_t perPage = 0;
    // A refused box value falls back to the size in force. For example, "abc" with 14 in force
    // keeps 14, and the check has already written 14 back into the box.
    if (!checkRecordsPerPage(Text11->text(), &perPage)) perPage = recordsPerPageInForce_;
    recordsPerPageInForce_ = perPage;
    holdPageState();
    // Records that could not be read leave the range as it was, for when they can.
    if (!platform::isOpen(printRecords())) return;
    core::paging::clampAfterRebuild(perPage, pagingPolicy());
}

void printFm1::showRecordsPerPage(int32_t perPage) {
    recordsPerPageInForce_ = perPage;
    Text11->setText(QString::number(perPage));
}

bool printFm1::checkRecordsPerPage(const QString& text, int32_t* perPage) {
    return checkRecordsPerPage(text, perPage, layout_.labelsPerPage);
}

// Accepts only a whole number from 1 to labels, after half-even rounding. With labels 14: "14.5"
// rounds to 14 and passes; "15" is refused with the message; "0", "-3" or an empty box are refused
// without a message.
bool printFm1::checkRecordsPerPage(const QString& text, int32_t* perPage, int32_t labels) {
    const double v = platform::val(text);
    int32_t value = 0;
    const bool whole = platform::toInt32HalfEven(v, &value);
    if (whole && value >= 1 && value <= labels) {
        *perPage = value;
        return true;
    }
    // Refused: the size in force stays and the box says so again.
    Text11->setText(QString::number(recordsPerPageInForce_));
    // A value that is not a whole int32, such as one too large, still counts as too many when it
    // is finite and positive. No message appears while the sheet has no labels.
    const bool tooMany = whole ? value > labels : std::isfinite(v) && v > 0;
    if (tooMany && labels > 0)
        platform::dialogs().messageBox(
            QStringLiteral("每页记录数不能超过标签纸上的标签数（%1）！").arg(labels),
            platform::MsgButtons::Ok, platform::MsgIcon::None, QStringLiteral("提示信息"));
    return false;
}

// With records, the range returns to the whole range. Without records, the page size, the range,
// labelsPerPage and labelRows are zeroed, so nothing is drawn. Either way the page texts name the
// current page, and the zoom factor returns to 1.
void printFm1::Form_ActivateAA() {
    core::AppState& s = core::state();
    const platform::RecordsetPtr& rs = printRecords();
    if (platform::hasRecords(rs)) {
        core::paging::resetToWholeRange();
    } else {
        if (platform::isOpen(rs)) rs->setPageSize(0);  // refused, as on an empty load
        core::paging::clearRange();
        layout_.labelsPerPage = 0;
        layout_.labelRows = 0;
    }
    writePageTexts(s.currentPage);
    layout_.zoomFactor = 1;
}

// moveFirst comes before setAbsolutePage, and the page is clamped into 1..pageCount as in
// Form_Activate.
void printFm1::txt_setup() {
    const platform::RecordsetPtr& rs = printRecords();
    // The range was fitted to the new page size; its start page is the page shown and named.
    core::paging::showStartPage(pagingPolicy());
    const int32_t start = core::state().startPage;
    writePageTexts(start);
    if (platform::hasRecords(rs)) {
        rs->moveFirst();
        rs->setAbsolutePage(std::clamp(start, 1, rs->pageCount()));
    }
}

// Lists the eleven text items in textItemFont order 1..11, each with its font name and size. The
// list is a snapshot, so Form_Load and applyLayout call this again after the fonts change.
void printFm1::combo1_add() {
    static const char* const labels[] = {"邮编 ",    "地址 ",    "单位 ",  "人名 ",
                                         "第一附语", "职务名称", "收字符", "代码字符",
                                         "第二附语", "部门",     "备用名"};
    const layout::LayoutState& l = layout_;
    Combo1->clear();
    for (int k = 1; k <= layout::kTextItems; ++k)
        Combo1->addItem(QString::fromUtf8(labels[k - 1]) + l.textItemFont[k].FontName +
                        QStringLiteral("/ ") + platform::numberText(l.textItemFont[k].FontSize));
}

// Keeps Picture2's position and sets its size to the page size held in labelLayout. sf1_Setup and
// sf1_Setup2 call this after they change that size.
void printFm1::sizePicture2() {
    Picture2->Move(Picture2->Left(), Picture2->Top(), labelLayout.pageWidth,
                   labelLayout.pageHeight);
}

void printFm1::sf1_Setup() {
    layout::sf1Setup(layout_, labelLayout);
    sizePicture2();
}

void printFm1::sf1_Setup2() {
    layout::sf1Setup2(layout_, labelLayout);
    sizePicture2();
    showZoom(layout_.zoomFactor);
}

// The guide lines also write labelRows and rowPitch, which the page walk steps by.
void printFm1::drawstructure() {
    labels::drawGuideLines(previewSurface(), layout_, labelLayout, 2);
}

void printFm1::drawstructure3() {
    labels::drawGuideLines(previewSurface(), layout_, labelLayout, 3);
}

void printFm1::showA_AA() {
    drawPage(false);
}

// The guide lines are drawn before the labels because they set labelRows and rowPitch for the row
// walk. When chooseRenderer finds no renderer for the column count and table, nothing is drawn.
// stockGuideLines switches the three-column renderers to the stock lines, with recordLeft as the
// side margin.
void printFm1::drawPage(bool stockGuideLines) {
    // The page drawn is one of this window's pages, also when another window draws it.
    holdPageState();
    const core::AppState& s = core::state();
    const layout::LayoutState& l = layout_;
    const labels::LabelRenderer renderer = labels::chooseRenderer(l.labelColumns, printTable());
    switch (renderer) {
        case labels::LabelRenderer::Cut2:
        case labels::LabelRenderer::Wrap2:
            drawstructure();
            break;
        case labels::LabelRenderer::Cut3:
        case labels::LabelRenderer::Wrap3:
            if (stockGuideLines)
                aili_drawline3(static_cast<float>(l.recordLeft));
            else
                drawstructure3();
            break;
        case labels::LabelRenderer::None:
            return;
    }
    // The cursor shows where the page stopped reading the records.
    print::showStop(labels::drawLabelPreview(renderer, previewSurface(), render::jobOf(s, layout_),
                                             labelLayout));
}

// Form_Load clears stockCode. While it stays empty the plain page is drawn; otherwise
// aili_showA_AA draws.
void printFm1::redraw() {
    previewSurface().Cls();
    if (stockCode.isEmpty())
        showA_AA();
    else
        aili_showA_AA();
}

void printFm1::Do_Show() {
    redrawReported();
}

// The check runs against l.labelsPerPage, the new layout's count, because layout_ is replaced only
// after the check passes. For example, a new 27-label grid accepts 20 even if the current sheet
// holds 14. A refused value leaves the window untouched.
bool printFm1::applyLayout(const layout::LayoutState& l, const QString& paperText,
                           const QString& perPageText) {
    int32_t perPage = 0;
    if (!checkRecordsPerPage(perPageText, &perPage, l.labelsPerPage)) return false;
    layout_ = l;
    holdPageState();
    core::paging::clampAfterRebuild(perPage, pagingPolicy());
    showRecordsPerPage(perPage);
    writePageTexts(core::state().currentPage);

    sf1_Setup();
    combo1_add();
    const platform::TextItemFont& postcode = layout_.textItemFont[1];
    Combo1->setEditText(QStringLiteral("邮编 ") + postcode.FontName + QLatin1Char(' ') +
                        platform::numberText(postcode.FontSize));
    try {
        previewSurface().Cls();
        showA_AA();
    } catch (...) {
        // The window's activation draws the layout again and reports a failure there.
    }
    showZoom(1);  // drawn at 100 % until the window's activation
    Text2->setText(paperText);
    Text4->setText(perPageText);
    return true;
}

// Unlike applyLayout, a drawing failure here is shown to the user at once through showError.
void printFm1::adjustLayout(const std::function<void(layout::LayoutState&)>& change) {
    // The step applies to the value at 100 %; the page then shows it at the zoom.
    sf1_Setup();
    change(layout_);
    sf1_Setup2();
    try {
        previewSurface().Cls();
        showA_AA();
    } catch (...) {
        showError(describe(std::current_exception()));
    }
}

bool printFm1::boxRecordsPerPage(int32_t* perPage) {
    return checkRecordsPerPage(Text11->text(), perPage);
}

// The 8- and 9-row grids take their margins from set_z_8 or set_z_9 before the page size changes;
// other row counts keep theirs. Form_ActivateAA then resets the range, or zeroes the counts when
// the records are empty.
void printFm1::takeClassRecords(int32_t perPage) {
    if (layout_.labelRows == 8)
        set_z_8();
    else if (layout_.labelRows == 9)
        set_z_9();
    // The class is the window's, at the size the check accepted, which is now in force.
    showRecordsPerPage(perPage);
    holdPageState();
    core::state().printRecordset->setPageSize(perPage);
    Form_ActivateAA();
}
