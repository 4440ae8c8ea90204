// The listing window's commands: the adjusters, records per page, paper, zoom, body font, the
// two views, the grid buttons, printing, the print range and the procedures no control calls.
// Every command does nothing while the print records are not open; all but the zoom and the
// page buttons work at 100 % and leave the zoom there.
#include "basic/dialogs.h"
#include "basic/vb.h"
#include "core/appstate.h"
#include "core/paging.h"
#include "listing/listingpages.h"
#include "listing/printfm5.h"
#include "print/windows.h"

#include <QApplication>

#include <algorithm>
#include <iterator>

namespace {

using listing::ListingLayout;

// The print records from the shared application state. Every command here reads the recordset
// through this.
const platform::RecordsetPtr& printRecords() {
    return core::state().printRecordset;
}

bool recordsOpen() {
    return platform::isOpen(printRecords());
}

// The adjusters of Toolbar2, in the order of printFm5::adjusters.
struct Adjuster {
    // work is the value the layout uses now, and base is the value the zoom scales from. An
    // adjuster sets both to the same value.
    double ListingLayout::*work;
    double ListingLayout::*base;
    double step;  // millimetres; 0: the width of "宽" (listingCharWidth)
    int sign;     // +1 or -1
    QLineEdit* printFm5::*box;
};
// The order is that of Toolbar2's buttons. Entries 0 and 1 change line spacing by ±0.1, 2 and 3
// change the left margin by ± one "宽" width, 4 and 5 change the top margin by ±0.5, and 6 and 7
// change the record space by ±0.5.
const Adjuster kAdjusters[] = {
    {&ListingLayout::listingLineSpacing, &ListingLayout::listingLineSpacingBase, 0.1, 1,
     &printFm5::Text1},
    {&ListingLayout::listingLineSpacing, &ListingLayout::listingLineSpacingBase, 0.1, -1,
     &printFm5::Text1},
    {&ListingLayout::listingLeftMargin, &ListingLayout::listingLeftMarginBase, 0, 1,
     &printFm5::Text2},
    {&ListingLayout::listingLeftMargin, &ListingLayout::listingLeftMarginBase, 0, -1,
     &printFm5::Text2},
    {&ListingLayout::listingTopMargin, &ListingLayout::listingTopMarginBase, 0.5, 1,
     &printFm5::Text3},
    {&ListingLayout::listingTopMargin, &ListingLayout::listingTopMarginBase, 0.5, -1,
     &printFm5::Text3},
    {&ListingLayout::listingRecordSpace, &ListingLayout::listingRecordSpaceBase, 0.5, 1,
     &printFm5::Text4},
    {&ListingLayout::listingRecordSpace, &ListingLayout::listingRecordSpaceBase, 0.5, -1,
     &printFm5::Text4},
};

// Indexed by record_Click. The caption is the text written to Text12, which is shorter than the
// menu item's text.
const struct {
    int perPage;
    const char* caption;
} kRecordItems[] = {{8, "8条(双栏)"}, {10, "10条(双栏)"}, {12, "12条(双栏)"}};

// For example, 14 gives "14条(双栏)".
QString twoColumnCaption(int perPage) {
    return QString::number(perPage) + QStringLiteral("条(双栏)");
}

}  // namespace

void printFm5::pageChosen(int32_t) {
    // Choosing a page only refreshes the zoom text. The zoom factor itself is kept.
    showZoom(listingLayout.zoomFactor);
}

void printFm5::toFullSize() {
    // The factor is set to 1 before sf5_Setup, so the layout and the zoom box agree at 100 %.
    listingLayout.zoomFactor = 1;
    Text11->setText(QStringLiteral("100 %"));
    sf5_Setup();
}

void printFm5::adjust_Click(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kAdjusters)) || !recordsOpen()) return;
    const Adjuster& a = kAdjusters[index];
    // toFullSize runs first, so the step is added to the 100 % value. For example, Command1 takes
    // a line spacing of 0 to 0.1, and Command3 takes a left margin of 400 to 600 when "宽" is 200
    // wide.
    toFullSize();
    ListingLayout& l = listingLayout;
    const double step = a.step > 0 ? a.step : l.listingCharWidth;
    l.*a.work += a.sign * step;
    // The base follows the working value, so later zooms scale from the adjusted value rather than
    // the old one.
    l.*a.base = l.*a.work;
    (this->*a.box)->setText(platform::numberText(l.*a.work));
    redrawReported();
}

void printFm5::setSpacings(double value) {
    ListingLayout& l = listingLayout;
    // The left margin is not touched, and Text2 keeps its text.
    l.listingLineSpacing = l.listingLineSpacingBase = value;
    l.listingRecordSpace = l.listingRecordSpaceBase = value;
    l.listingTopMargin = l.listingTopMarginBase = value;
    Text1->setText(platform::numberText(value));
    Text4->setText(platform::numberText(value));
    Text3->setText(platform::numberText(value));
}

bool printFm5::applyRecordsPerPage(int perPage) {
    if (!recordsOpen() || perPage < 1) return false;
    toFullSize();
    // 打印 still reaches the last record of a range over every page.
    changeRecordsPerPage(perPage);
    writePageTexts(core::state().currentPage);
    // Stored so that rebuilds through rebuildRecordsPerPage keep this size.
    ownRecordsPerPage_ = perPage;
    return true;
}

int printFm5::fittingRecordsPerPage(double lineSpacing, double recordSpace, double topMargin,
                                    bool singleColumn) const {
    // The test runs on a copy with trial base spacings. The live layout never changes, and because
    // only base values are used, the current zoom does not matter.
    ListingLayout l = listingLayout;
    l.listingLineSpacingBase = lineSpacing;
    l.listingRecordSpaceBase = recordSpace;
    l.listingTopMarginBase = topMargin;
    return listing::maxRecordsPerPage(l, printRecords()->fieldCount(), singleColumn);
}

void printFm5::refuseRecordsPerPage(int perPage, int fitting) {
    // The rows below the paper's edge would print nothing: their lines would be lost.
    const QString why =
        fitting > 0 ? QStringLiteral("当前纸张、字体和间距下每页最多 %1 条记录").arg(fitting)
                    : QStringLiteral("当前纸张、字体和间距下一行记录也放不下");
    platform::dialogs().messageBox(
        QStringLiteral("每页 %1 条记录超出纸张，%2！").arg(perPage).arg(why),
        platform::MsgButtons::Ok, platform::MsgIcon::None, QStringLiteral("提示信息"));
}

bool printFm5::setRecordsPerPage(int perPage, const QString& caption, double spacing) {
    if (!recordsOpen() || perPage < 1) return false;
    // The fit is checked before anything changes, so a refused size leaves the layout, the page
    // size and the texts exactly as they were.
    const int fitting = fittingRecordsPerPage(spacing, spacing, spacing, false);
    if (perPage > fitting) {
        refuseRecordsPerPage(perPage, fitting);
        return false;
    }
    if (!applyRecordsPerPage(perPage)) return false;
    Text12->setText(caption);
    listingLayout.listingMode = QStringLiteral("A");
    setSpacings(spacing);
    redrawReported();
    return true;
}

void printFm5::record_Click(int index) {
    // Out-of-range indices do nothing. Indices 0 to 2 give 8, 10 and 12 records, each with
    // spacings of 0.
    if (index < 0 || index >= static_cast<int>(std::size(kRecordItems))) return;
    setRecordsPerPage(kRecordItems[index].perPage, QString::fromUtf8(kRecordItems[index].caption));
}

void printFm5::Command14_Click() {
    if (!recordsOpen()) return;
    // 加 stops at the largest size whose rows fit the paper; at that size it is refused.
    const int size = printRecords()->pageSize();
    const int fitting = fittingRecordsPerPage(0, 0, 0, false);
    // For example, a size of 10 with 11 fitting gives 11. A size of 11 with 11 fitting is refused.
    // A size of 10 with 14 fitting gives 12.
    int perPage = size + 2;
    if (perPage > fitting) {
        if (fitting <= size) {
            refuseRecordsPerPage(perPage, fitting);
            return;
        }
        perPage = fitting;
    }
    setRecordsPerPage(perPage, twoColumnCaption(perPage));
}

void printFm5::Command15_Click() {
    if (!recordsOpen()) return;
    // Below one record a page is refused: nothing changes. From a size whose rows run past the
    // paper, 减 goes at least down to the largest that fits.
    const int fitting = fittingRecordsPerPage(0, 0, 0, false);
    // For example, 10 becomes 8, and 20 with 12 fitting becomes 12. A size of 1 becomes -1, which
    // setRecordsPerPage refuses.
    int perPage = printRecords()->pageSize() - 2;
    if (perPage > fitting && fitting >= 1) perPage = fitting;
    setRecordsPerPage(perPage, twoColumnCaption(perPage));
}

void printFm5::set_record8_1() {
    // The same 8 records a page as the first 规格 item, but with all three spacings set to 1.
    setRecordsPerPage(8, QString::fromUtf8(kRecordItems[0].caption), 1);
}

void printFm5::set_record10() {
    record_Click(1);
}

void printFm5::set_record2_D() {
    if (!recordsOpen()) return;
    // The fit is tested in single-column mode with the very spacings set below, before anything
    // changes.
    const int fitting = fittingRecordsPerPage(0.1, 0, 1, true);
    if (2 > fitting) {
        refuseRecordsPerPage(2, fitting);
        return;
    }
    if (!applyRecordsPerPage(2)) return;
    Text12->setText(QStringLiteral("2条(单栏)"));
    ListingLayout& l = listingLayout;
    l.listingMode = QStringLiteral("D");
    l.listingLineSpacing = l.listingLineSpacingBase = 0.1;
    l.listingRecordSpace = l.listingRecordSpaceBase = 0;
    l.listingTopMargin = l.listingTopMarginBase = 1;
    Text1->setText(platform::numberText(l.listingLineSpacing));
    Text4->setText(platform::numberText(l.listingRecordSpace));
    Text3->setText(platform::numberText(l.listingTopMargin));
    redrawReported();
}

void printFm5::back_printFm2() {
    closeForm();
    // The print menu stays loaded under the print windows; a closed one is not made anew.
    if (print::openWindow(print::WindowName::PrintMenu))
        print::showWindow(print::WindowName::PrintMenu);
}

void printFm5::page_Click(int index) {
    const auto& papers = listing::listingPapers();
    if (index < 0 || index >= static_cast<int>(papers.size()) || !recordsOpen()) return;
    const listing::ListingPaper& p = papers[index];
    toFullSize();
    ListingLayout& l = listingLayout;
    // The paper's size is multiplied by kPaperShare. The working page size is set equal to it
    // below, since toFullSize has just set the zoom to 100 %.
    l.listingPaperWidth = p.width * listing::kPaperShare;
    l.listingPaperHeight = p.height * listing::kPaperShare;
    l.pageWidth = static_cast<float>(l.listingPaperWidth);
    l.pageHeight = static_cast<float>(l.listingPaperHeight);
    sizePicture2();
    // The second column moves to half the new page width, and its base moves with it so that
    // zooming keeps it.
    l.listingColumnOffset = l.listingColumnOffsetBase = l.pageWidth / 2;
    Text10->setText(QString::fromUtf8(p.caption));
    redrawReported();
}

void printFm5::zoom_Click(int index) {
    applyZoomStep(index);
}

void printFm5::open_word_Click() {
    if (!recordsOpen()) return;
    ListingLayout& l = listingLayout;
    // The dialog opens on the whole body font at 100 %; cancelled, nothing changes.
    platform::TextItemFont current = l.font;
    current.FontSize = l.listingFontSizeBase;
    // A cancelled dialog returns nothing and leaves everything as it was, including the zoom.
    const std::optional<platform::TextItemFont> chosen = chooseFont(current);
    if (!chosen) return;
    toFullSize();
    CommonDialog1 = *chosen;
    l.font = *chosen;
    l.listingFontSizeBase = chosen->FontSize;
    // Unlike the text Form_Load writes, there is no space between the name and the size here.
    const QString text = chosen->FontName + platform::numberText(chosen->FontSize);
    Combo1->addItem(text);
    Combo1->setEditText(text);
    sizePicture2();
    redrawReported();
}

void printFm5::Command16_Click() {
    const platform::RecordsetPtr& rs = printRecords();
    if (!platform::isOpen(rs)) return;
    toFullSize();
    // The button's text tells which view is showing. "打印预览" means the data view is up, so a click
    // reveals the page and enables the page buttons.
    if (Command16->text() == QStringLiteral("打印预览")) {
        Command16->setText(QStringLiteral("数据显示"));
        Frame2->hide();
        redrawReported();
        setPageButtonsEnabled(true);
    } else {
        // Going back to the data view clears the preview and rebinds the grid to the current
        // recordset.
        previewSurface().Cls();
        Command16->setText(QStringLiteral("打印预览"));
        Frame2->show();
        DataGrid1->bind(rs);
        setPageButtonsEnabled(false);
    }
}

void printFm5::Command19_Click(int index) {
    core::AppState& s = core::state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    if (index < 0 || index > 3 || !platform::hasRecords(rs)) return;
    toFullSize();
    const int64_t size = rs->pageSize();
    const int64_t count = rs->recordCount();
    // The record range of the page range, clamped to the set. For example, start page 2, end page
    // 3, page size 10 and 25 records give first 11 and last 25 (30 clamped). The 64-bit products
    // keep page times size from overflowing.
    const int first = static_cast<int>(
        std::clamp<int64_t>((static_cast<int64_t>(s.startPage) - 1) * size + 1, 1, count));
    const int last =
        static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(s.endPage) * size, 1, count));
    switch (index) {
        case 0:
            rs->setAbsolutePosition(first);
            break;
        case 1:
            rs->movePrevious();
            // Stepping back past the first record returns to it with a beep, and the cursor is
            // then kept from going below the range's first record.
            if (rs->bof()) {
                rs->moveFirst();
                QApplication::beep();
            }
            if (rs->absolutePosition() < first) rs->setAbsolutePosition(first);
            break;
        case 2:
            // When the cursor is already at EOF, it returns to the last record and leaves the
            // position box and the page as they were.
            if (rs->eof()) {
                rs->moveLast();
                DataGrid1->followCursor();
                return;
            }
            rs->moveNext();
            if (rs->eof()) {
                rs->moveLast();
                QApplication::beep();
            }
            break;
        case 3:
            rs->setAbsolutePosition(last);
            break;
    }
    DataGrid1->followCursor();
    Text9->setText(positionText());
    // The page of the record becomes the current page (within the range), so that the page
    // box, the page view and 打印测试 name the same page.
    int32_t page = s.currentPage;
    // goToPage is given the record's own page. The page it settles on, within the range, is
    // written to the page box.
    core::paging::goToPage(rs->absolutePage(), pagingPolicy(), &page);
    writePageText(page);
}

void printFm5::DataGrid1_Moved() {
    // The position box is refreshed only while the records are open.
    if (!recordsOpen()) return;
    Text9->setText(positionText());
}

void printFm5::print(bool currentPageOnly) {
    if (!recordsToPrint()) return;
    // After printing the zoom is at 100 %, and the zoom box is set to say so.
    printClicked(currentPageOnly, ZoomAfterPrint::FullSize);
    Text11->setText(QStringLiteral("100 %"));
}

void printFm5::Command11_Click() {
    // 打印 prints every page of the range.
    print(false);
}

void printFm5::Command10_Click() {
    // 打印测试 prints the current page only.
    print(true);
}

void printFm5::Command6_Click() {
    printRangeClicked();
}

void printFm5::Command5_Click() {
    closeForm();
}
