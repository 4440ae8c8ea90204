/*
 * Builds the full-record listing window on the shared PrintWindow base. A fixed window shape and
 * paging policy go to the base constructor; the constructor then builds the menus, two toolbars
 * and the data view, and keeps pointers to the controls the base created. Form_Load puts the
 * layout in its starting state (宋体 10, A4, zero spacings, 100 %) and records the base values that
 * the adjusters and zooming start from. Form_Activate reasserts this window's own page state and
 * redraws. Drawing and printing go through printSelect and the print procedures, which pass
 * render::jobOf(core::state()) and listingLayout to the listing drawing functions and then show
 * where each run stopped.
 */
#include "listing/printfm5.h"

#include "basic/pointer.h"
#include "basic/twips.h"
#include "basic/vb.h"
#include "core/appstate.h"
#include "core/paging.h"
#include "core/stateevents.h"
#include "device/printercanvas.h"
#include "listing/listingpages.h"
#include "print/cursorafter.h"
#include "widgets/controls.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

using platform::placeTwips;

namespace {

// The fixed geometry in twips handed to PrintWindow: the preview area, the scroll bars, the
// not-ready panel, the bottom bar with a role for each control, and the zoom steps. The page size,
// 210 by 297 times kPaperShare, is the same A4 size that Form_Load sets.
print::WindowShape windowShape() {
    using print::BarRole;
    using W = printFm5;
    print::WindowShape w;
    w.formName = "printFm5";
    w.caption = "打印全记录浏览";
    w.widthTwips = 11880;
    w.heightTwips = 8070;
    w.background = 0x00E0E0E0;
    // The top of 720 is the height of the two toolbars built below, each 360 high (Toolbar1 at 0,
    // Toolbar2 at 360); the width and height of 11535 by 6000 match Frame2.
    w.previewArea = {0, 720, 11535, 6000};
    w.previewAreaColour = 0x00E2FCF4;
    w.pageLeft = 0;
    w.pageTop = 0;
    w.pageWidth = 210 * listing::kPaperShare;
    w.pageHeight = 297 * listing::kPaperShare;
    // The vertical bar starts at x 11520, just inside the preview's right edge. The horizontal
    // bar's top of 6720 is the preview's top plus its height (720 + 6000).
    w.vScroll = {11520, 720, 255, 6000};
    w.hScroll = {0, 6720, 11775, 255};
    w.notReady = {3360, 2400, 0, 0};
    w.notReadyTextLeft = 360;
    w.barName = "Frame1";
    w.bar = {0, 7080, 11775, 495};
    // Only the five action buttons bind a handler here. The three page boxes and the four page
    // buttons are given by role alone.
    w.barControls = {
        {BarRole::EndPage, "Text6", "", {0, 120, 1335, 270}},
        {BarRole::StartPage, "Text7", "", {1320, 120, 1335, 270}},
        {BarRole::Page, "Text8", "", {2640, 120, 1335, 270}},
        {BarRole::PageButton, "Command9(0)", "<<", {3960, 120, 375, 255}},
        {BarRole::PageButton, "Command9(1)", "<", {4320, 120, 375, 255}},
        {BarRole::PageButton, "Command9(2)", ">", {4680, 120, 375, 255}},
        {BarRole::PageButton, "Command9(3)", ">>", {5040, 120, 375, 255}},
        {BarRole::TestPrint, "Command10", "打印测试", {5640, 90, 975, 300}, &W::Command10_Click},
        {BarRole::Print, "Command11", "打印", {6600, 90, 975, 300}, &W::Command11_Click},
        {BarRole::PrintRange, "Command6", "打印范围", {7560, 90, 975, 300}, &W::Command6_Click},
        {BarRole::DataDisplay, "Command16", "打印预览", {8520, 90, 975, 300}, &W::Command16_Click},
        {BarRole::Return, "Command5", "返回", {9480, 90, 855, 300}, &W::Command5_Click},
    };
    // The page keeps its place in the preview area.
    w.zoomSteps = {{"f100", "100 %", 100, 0, 0, "100 %", true},
                   {"f75", "75 %", 75, 0, 0, "75 %", true},
                   {"f50", "50 %", 50, 0, 0, "50 %", true},
                   {"f30", "30 %", 30, 0, 0, "30 %", true},
                   {"f35", "整页（35 %）", 35, 0, 0, "整页（35 %）", true}};
    w.zoomOtherForm = "%1 %";
    return w;
}

// Only two flags are set: the base draws the page index, and loading resets the page index. Every
// other field keeps its default.
core::PagingPolicy windowPaging() {
    core::PagingPolicy p;
    p.drawsPageIndex = true;
    p.loadResetsPageIndex = true;
    return p;
}

}  // namespace

// The base is constructed from the shape first, so the bottom bar and its boxes and buttons
// already exist when their pointers are fetched below.
printFm5::printFm5() : PrintWindow(windowShape(), windowPaging()) {
    buildMenus();
    buildToolbars();
    buildDataView();

    Frame1 = bottomBar;
    Text6 = endPageBox();
    Text7 = startPageBox();
    Text8 = pageBox();
    Command9 = pageButtons();
    Command10 = barButton(print::BarRole::TestPrint);
    Command11 = barButton(print::BarRole::Print);
    Command6 = barButton(print::BarRole::PrintRange);
    Command16 = barButton(print::BarRole::DataDisplay);
    Command5 = barButton(print::BarRole::Return);
    // New print records (another window rebuilt them): the grid shows what the pages show.
    connect(&core::stateEvents(), &core::StateEvents::printRecordsetReplaced, this, [this] {
        // The grid is rebound to the new recordset, and the position box is rebuilt so that it
        // counts the new records.
        DataGrid1->bind(core::state().printRecordset);
        Text9->setText(positionText());
    });
}

void printFm5::buildMenus() {
    using print::family;
    // Converts the UTF-8 literals of the menu captions to QString.
    auto u = [](const char* text) { return QString::fromUtf8(text); };
    std::vector<print::MenuEntry> paper;
    const auto& papers = listing::listingPapers();
    // Each paper's index in listingPapers is the argument given to page_Click, so the menu order
    // is the order of listingPapers.
    for (int i = 0; i < static_cast<int>(papers.size()); ++i)
        // The item shows the paper's name, the first word of its caption.
        paper.push_back(print::item(QString::fromLatin1(papers[i].item),
                                    u(papers[i].caption).section(QLatin1Char(' '), 0, 0),
                                    print::call(&printFm5::page_Click, i)));
    // The 规格 menu opens with a separator, followed by the three record items that family binds to
    // record_Click.
    std::vector<print::MenuEntry> rule{print::separator()};
    for (print::MenuEntry& e : family({{"record8", "8条记录(双栏)"},
                                       {"record10", "10条记录(双栏)"},
                                       {"record12", "12条记录(双栏)"}},
                                      &printFm5::record_Click))
        rule.push_back(std::move(e));

    buildMenuBar({
        print::menu(u("word"), u("字选择"),
                    {print::item(u("open_word"), u("打开字库"), &printFm5::open_word_Click)}),
        print::menu(u("paperSize"), u("纸尺寸"), paper),
        print::menu(u("zoom"), u("缩放"), zoomItems(&printFm5::zoom_Click)),
        print::menu(u("rule"), u("规格"), rule),
    });
}

void printFm5::buildToolbars() {
    using print::ToolKind;
    using W = printFm5;
    // The controls have widths only and a position of 0,0. Their placement is left to addToolbar.
    print::ToolbarShape bar1{"Toolbar1", {0, 0, 11880, 360}, true, {}};
    bar1.controls = {
        {ToolKind::ComboBox, "Combo1", "", {0, 0, 2520, 0}, nullptr, "纸大小选择"},
        {ToolKind::TextBox, "Text10", "", {0, 0, 1320, 0}},
        {ToolKind::TextBox, "Text11", "", {0, 0, 1440, 0}},
        {ToolKind::TextBox, "Text12", "", {0, 0, 1320, 0}},
        {ToolKind::Button, "Command14", "记录数/页加", {0, 0, 1320, 0}, &W::Command14_Click},
        {ToolKind::Button, "Command15", "减", {0, 0, 600, 0}, &W::Command15_Click},
    };
    Toolbar1 = addToolbar(bar1);
    // Controls are looked up by object name, so each name string here must equal the name used in
    // the shape above.
    Combo1 = print::control<QComboBox>(Toolbar1, "Combo1");
    Text10 = print::control<QLineEdit>(Toolbar1, "Text10");
    Text11 = print::control<QLineEdit>(Toolbar1, "Text11");
    Text12 = print::control<QLineEdit>(Toolbar1, "Text12");
    Command14 = print::control<QPushButton>(Toolbar1, "Command14");
    Command15 = print::control<QPushButton>(Toolbar1, "Command15");

    // Each box stands before its pair of adjusters (adjust_Click, in the order of adjusters).
    const struct {
        const char* box;
        const char* names[2];
        const char* captions[2];
        int widths[2];
    } pairs[] = {
        {"Text1", {"Command1", "Command2"}, {"行距递增", "减"}, {1080, 540}},
        {"Text2", {"Command3", "Command4"}, {"左边距大", "小"}, {1080, 540}},
        {"Text3", {"Command7", "Command8"}, {"顶边距大", "小"}, {1080, 540}},
        {"Text4", {"Command12", "Command13"}, {"记录空间大", "小"}, {1260, 540}},
    };
    print::ToolbarShape bar2{"Toolbar2", {0, 360, 11880, 360}, true, {}};
    // index runs from 0 to 7 across all four pairs: Text1's buttons get 0 and 1, Text2's 2 and 3,
    // Text3's 4 and 5, and Text4's 6 and 7. This is the index adjust_Click receives.
    int index = 0;
    for (const auto& p : pairs) {
        bar2.controls.push_back({ToolKind::TextBox, p.box, "", {0, 0, 720, 0}});
        for (int b = 0; b < 2; ++b)
            bar2.controls.push_back({ToolKind::Button,
                                     p.names[b],
                                     p.captions[b],
                                     {0, 0, p.widths[b], 0},
                                     print::call(&W::adjust_Click, index++)});
    }
    Toolbar2 = addToolbar(bar2);
    Text1 = print::control<QLineEdit>(Toolbar2, "Text1");
    Text2 = print::control<QLineEdit>(Toolbar2, "Text2");
    Text3 = print::control<QLineEdit>(Toolbar2, "Text3");
    Text4 = print::control<QLineEdit>(Toolbar2, "Text4");
    // Restarting at 0 fills adjusters in the same order as the indices bound to adjust_Click.
    index = 0;
    for (const auto& p : pairs)
        for (const char* name : p.names)
            adjusters[index++] = print::control<QPushButton>(Toolbar2, name);
}

void printFm5::buildDataView() {
    // Frame2 is a child of Picture1 and covers the whole preview area, so while it is shown it
    // hides the page drawn underneath.
    Frame2 = new QFrame(Picture1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    platform::setBackground(Frame2, platform::colourFromNumber(0x00E0E0E0));
    placeTwips(Frame2, 0, 0, 11535, 6000);  // the whole preview area
    DataGrid1 = new platform::DataGrid(Frame2);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    // The grid leaves the bottom 600 twips of the frame free for the position box and the record
    // buttons at y 5520.
    placeTwips(DataGrid1, 0, 0, 11520, 5400);
    // Any change of the current cell refreshes the position box through DataGrid1_Moved.
    connect(DataGrid1, &platform::DataGrid::currentCellChanged, this,
            [this] { DataGrid1_Moved(); });
    Text9 = platform::makeTextBox(Frame2, QStringLiteral("Text9"), QString(), 120, 5520, 1335, 315);
    // The record buttons under the grid.
    const char* const names[] = {"Command19(0)", "Command19(1)", "Command19(2)", "Command19(3)"};
    const char* const captions[] = {"<<", "<", ">", ">>"};
    std::vector<print::ToolControl> buttons;
    // The buttons sit at x 1560, 1980, 2400 and 2820. Each is 405 wide, leaving 15 twips between
    // neighbours.
    for (int i = 0; i < 4; ++i)
        buttons.push_back({print::ToolKind::Button,
                           names[i],
                           captions[i],
                           {1560 + i * 420, 5520, 405, 315},
                           print::call(&printFm5::Command19_Click, i)});
    addControls(Frame2, buttons);
    for (int i = 0; i < 4; ++i) Command19[i] = print::control<QPushButton>(Frame2, names[i]);
    // The data view lies over the page.
    Frame2->raise();
}

void printFm5::Form_Load() {
    core::AppState& s = core::state();
    listing::ListingLayout& l = listingLayout;
    const platform::RecordsetPtr& rs = s.printRecordset;
    // The size again now that the menu bar stands.
    setTwipsSize(11880, 8070);
    centreOnScreen();
    // The data view first.
    Frame2->show();
    Command16->setText(QStringLiteral("打印预览"));
    // The hourglass is held until the end of Form_Load.
    platform::PointerGuard hourglass(platform::Pointer::Hourglass);

    // The print records: the grid, the whole set in pages of ten from page 1, the position;
    // records that cannot be read yet show the not-ready panel until they can.
    DataGrid1->bind(rs);
    loadWithRecordsOrWait();
    // The page buttons start disabled because the data view is what shows first. Command16_Click
    // enables them when it switches to the page view.
    setPageButtonsEnabled(false);

    // The body font: 宋体 10, the styles as a new picture has them.
    l = listing::ListingLayout();
    l.font = Picture2->canvas().font();
    l.font.FontName = QStringLiteral("宋体");
    l.font.FontSize = 10;
    l.listingFontSizeBase = 10;
    // CommonDialog1 starts out equal to the body font.
    CommonDialog1 = l.font;
    // The combo shows the font name, a space and the size, for example "宋体 10". The same text is
    // also added as an item.
    Combo1->setEditText(l.font.FontName + QLatin1Char(' ') + platform::numberText(l.font.FontSize));
    Combo1->addItem(Combo1->currentText());

    // A4 at 97 %.
    l.listingPaperWidth = 210 * listing::kPaperShare;
    l.listingPaperHeight = 297 * listing::kPaperShare;
    // The working page size starts equal to the paper size, which is the 100 % state.
    l.pageWidth = static_cast<float>(l.listingPaperWidth);
    l.pageHeight = static_cast<float>(l.listingPaperHeight);
    sizePicture2();

    // The left margin is two widths of "宽" in the body font.
    platform::PreviewCanvas& page = Picture2->canvas();
    page.setCurrentX(0);
    page.setCurrentY(0);
    page.setFont(l.font);
    // The width of "宽" is rounded down. For example, a measured width of 200.6 gives 200, and
    // therefore a left margin of 400.
    l.listingCharWidth = static_cast<int>(std::floor(page.TextWidth(QStringLiteral("宽"))));
    // The second record of a row starts at half the page width.
    l.listingColumnOffset = l.pageWidth / 2;
    l.listingLeftMargin = l.listingLeftMarginBase = 2 * l.listingCharWidth;
    // All three spacings start at 0, the same values that 加 and 减 use to test whether rows fit.
    l.listingLineSpacing = l.listingRecordSpace = l.listingTopMargin = 0;
    Text1->setText(platform::numberText(l.listingLineSpacing));
    Text4->setText(platform::numberText(l.listingRecordSpace));
    Text3->setText(platform::numberText(l.listingTopMargin));
    Text2->setText(platform::numberText(l.listingLeftMargin));

    Text10->setText(QStringLiteral("A4 210*297"));
    l.zoomFactor = 1;
    Text11->setText(QStringLiteral("100 %"));
    Text12->setText(QStringLiteral("10条记录"));

    HScroll1->setPageStep(300);
    HScroll1->setSingleStep(2);
    VScroll1->setPageStep(200);
    VScroll1->setSingleStep(2);
    {
        // The limits of the first page; later papers and zooms leave them.
        const QSignalBlocker blockH(HScroll1), blockV(VScroll1);
        VScroll1->setRange(-1, static_cast<int>(platform::roundHalfEven(l.pageHeight)));
        HScroll1->setRange(-1, static_cast<int>(platform::roundHalfEven(l.pageWidth)));
    }
    // Mode "A" is the two-records-a-row mode, which printSelect draws with printA.
    l.listingMode = QStringLiteral("A");

    // The first page at 100 %, behind the data view (drawn by the activation once records
    // can be read).
    if (platform::isOpen(rs)) redrawReported();

    // After the first draw, the page size is reset to the paper and every base value is captured.
    // sf5_Setup and zooming scale from these bases, and the adjusters keep them up to date later.
    l.pageWidth = static_cast<float>(l.listingPaperWidth);
    l.pageHeight = static_cast<float>(l.listingPaperHeight);
    sizePicture2();
    l.listingColumnOffsetBase = l.listingColumnOffset;
    l.listingLeftMarginBase = l.listingLeftMargin;
    l.listingLineSpacingBase = l.listingLineSpacing;
    l.listingRecordSpaceBase = l.listingRecordSpace;
    l.listingTopMarginBase = l.listingTopMargin;
    l.listingFontSizeBase = 10;
}

void printFm5::loadWithRecords() {
    const core::AppState& s = core::state();
    // The size is set before holdPageState, so the page state it holds, and any rebuild through
    // rebuildRecordsPerPage, uses 10 records a page.
    ownRecordsPerPage_ = 10;
    holdPageState();
    core::paging::setWholeRange(ownRecordsPerPage_, pagingPolicy());
    Text9->setText(positionText());
    writePageTexts(s.currentPage);
}

void printFm5::Form_Activate() {
    core::AppState& s = core::state();
    // Its own records per page and range, whatever another window left.
    holdPageState();
    // holdPageState runs even when the records are not open. Everything after this point needs
    // them open.
    if (!platform::isOpen(s.printRecordset)) return;
    core::paging::activate(pagingPolicy());
    writePageTexts(s.currentPage);
    // The layout is brought back to 100 % before the zoom is applied again, so the zoom always
    // scales from the base values.
    sf5_Setup();
    sf5_Setup2();
    redrawReported();
}

void printFm5::sizePicture2() {
    // Only the size changes; the left and top positions are kept.
    Picture2->Move(Picture2->Left(), Picture2->Top(), listingLayout.pageWidth,
                   listingLayout.pageHeight);
}

void printFm5::sf5_Setup() {
    // Recomputes the working layout at 100 % and resizes the picture to match.
    listing::sf5Setup(listingLayout);
    sizePicture2();
}

void printFm5::sf5_Setup2() {
    // Scales the layout by the current zoom factor, resizes the picture to the scaled page, and
    // writes the zoom into its box.
    listing::sf5Setup2(listingLayout, listingLayout.zoomFactor);
    sizePicture2();
    showZoom(listingLayout.zoomFactor);
}

void printFm5::printA() {
    // Draws on the preview surface. showStop shows whatever the drawing function reports about
    // where it stopped.
    print::showStop(
        listing::drawListingPage(previewSurface(), render::jobOf(core::state()), listingLayout));
}

void printFm5::printD() {
    print::showStop(listing::drawSingleColumnPage(previewSurface(), render::jobOf(core::state()),
                                                  listingLayout));
}

void printFm5::printSelect() {
    // The page drawn is one of this window's pages.
    holdPageState();
    // The preview is cleared before drawing, because a page drawn in the other mode would
    // otherwise stay visible under this one.
    previewSurface().Cls();
    if (listingLayout.singleColumn())
        printD();
    else
        printA();
}

void printFm5::printB() {
    // Prints to the printer surface with the live layout and its current values.
    print::showStop(
        listing::printListingPages(printerSurface(), render::jobOf(core::state()), listingLayout));
}

void printFm5::printE() {
    print::showStop(listing::printSingleColumnPages(printerSurface(), render::jobOf(core::state()),
                                                    listingLayout));
}

void printFm5::printRange(platform::PagedCanvas& printer) {
    const render::PageJob job = render::jobOf(core::state());
    // The layout at 100 %; the preview keeps its zoom.
    listing::ListingLayout full = listingLayout;
    // sf5Setup is applied to the copy only, so the printed layout is at 100 % while listingLayout
    // keeps its zoom.
    listing::sf5Setup(full);
    // The cursor shows where the run stopped reading the records.
    if (full.singleColumn())
        print::showStop(listing::printSingleColumnPages(printer, job, full));
    else
        print::showStop(listing::printListingPages(printer, job, full));
}

std::optional<print::PageOnPaper> printFm5::pageOnPaper() const {
    // The sheet size comes from the paper fields, not from the working page size, so it stays the
    // same at every zoom.
    return print::sheetPage(QStringLiteral("页面"), listingLayout.listingPaperWidth,
                            listingLayout.listingPaperHeight);
}

bool printFm5::readyToPrint() {
    // A paper, font or spacing chosen since may have made the rows run past the page (a page
    // holds no more records than there are).
    const platform::RecordsetPtr& rs = core::state().printRecordset;
    // A page holds no more records than the set has. For example, a page size of 12 over 5 records
    // checks 5.
    const int perPage = std::min(rs->pageSize(), rs->recordCount());
    const int fitting =
        listing::maxRecordsPerPage(listingLayout, rs->fieldCount(), listingLayout.singleColumn());
    if (perPage > fitting) {
        refuseRecordsPerPage(perPage, fitting);
        return false;
    }
    // Only after the rows fit is the base class's own check run.
    return PrintWindow::readyToPrint();
}

void printFm5::print_testD() {
    if (!platform::isOpen(core::state().printRecordset)) return;
    platform::PagedCanvas& printer = printerSurface();
    QString error;
    try {
        // The run and the drawing sit inside the try, so any exception from either one is caught
        // here.
        platform::PrintRun run(printer);
        print::showStop(listing::printSingleColumnTestPage(printer, render::jobOf(core::state()),
                                                           listingLayout));
    } catch (...) {
        // Leaving the run's scope has ended the job.
        error = describe(std::current_exception());
    }
    // The error is shown only after the catch block has finished, when the run no longer exists.
    if (!error.isEmpty()) showError(error);
}

QString printFm5::positionText() const {
    const platform::RecordsetPtr& rs = core::state().printRecordset;
    if (!platform::hasRecords(rs)) return QStringLiteral("0/0");
    const int position = rs->absolutePosition();
    // A position below 1, such as at BOF or EOF, shows as 0. For example, the third of 25 records
    // shows "3/25".
    return QStringLiteral("%1/%2").arg(position >= 1 ? position : 0).arg(rs->recordCount());
}

void printFm5::setPageButtonsEnabled(bool enabled) {
    for (QPushButton* b : Command9) b->setEnabled(enabled);
}
