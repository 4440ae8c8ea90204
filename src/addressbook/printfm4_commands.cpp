// The format-1 window's commands: the page buttons, 打印测试, 打印 and its error message,
// 记录数/页, 打印范围, 数据显示, 返回, and the menus 字选择, 纸尺寸, 缩放显示, 规格 and 格式调整.
#include "addressbook/book1page.h"
#include "addressbook/controlmenufm4.h"
#include "addressbook/printfm4.h"

#include "basic/dialogs.h"
#include "basic/vb.h"
#include "core/appstate.h"
#include "core/paging.h"
#include "print/cursorafter.h"
#include "render/job.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <stdexcept>
#include <system_error>

namespace {

// The zoom box when the paper or a font menu has put the page at 100 %.
const char* const kFullSize = "100 % ";

// The paper menu: the sheet at 97 % of its nominal size.
struct Paper {
    int width, height;  // nominal, millimetres
    const char* caption;
};
const Paper kPapers[] = {{297, 420, "A3 297*420"},
                         {210, 297, "A4 210*297"},
                         {148, 210, "A5 148*210"},
                         {250, 297, "B4 250*297"},
                         {182, 257, "B5 182*257"}};

// The records-per-page menu.
const int kRules[] = {9, 10, 11};

// The number the print error message gives a failure: the system's own number where it has
// one, else the number of its kind (7 out of memory, 6 overflow, 482 the printer's).
int errorNumber(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::system_error& e) {
        return e.code().value();
    } catch (const std::bad_alloc&) {
        return 7;
    } catch (const std::overflow_error&) {
        return 6;
    } catch (...) {
        return 482;
    }
}

}  // namespace

void printFm4::Command10_Click(int index) {
    pageButtonClicked(index);
}

void printFm4::Command11_Click() {
    printClicked(true);
}

void printFm4::Command12_Click() {
    printClicked(false);
}

void printFm4::printRange(platform::PagedCanvas& printer) {
    // The layout at 100 %; the preview keeps its zoom.
    layout::LayoutState full = layout_;
    full.zoomFactor = 1;
    layout::Book1Page page;
    layout::sf4Setup(full, page);
    print::showStop(addressbook::printBook1Pages(printer, render::jobOf(core::state(), full),
                                                 [this](int32_t p) { writePageText(p); }));
}

std::optional<print::PageOnPaper> printFm4::pageOnPaper() const {
    return print::sheetPage(QStringLiteral("通讯录页面"), layout_.paperWidth, layout_.paperHeight);
}

bool printFm4::readyToPrint() {
    // Without a layout of its own yet the run prints nothing: nothing to ask.
    if (!addressbook::book1LayoutReady(layout_)) return true;
    // A paper, font or spacing chosen since may have made the blocks run past the page (a
    // page holds no more records than there are).
    const platform::RecordsetPtr& rs = core::state().printRecordset;
    return blocksFit(std::min(rs->pageSize(), rs->recordCount()),
                     QStringLiteral("，请先减少每页记录数")) &&
           PrintWindow::readyToPrint();
}

void printFm4::reportPrintFailure(std::exception_ptr failure) {
    const QString text = QStringLiteral("打印过程中发生错误\r\nError %1::%2")
                             .arg(errorNumber(failure))
                             .arg(describe(failure));
    platform::dialogs().messageBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Information,
                                   QStringLiteral("提示..."));
}

void printFm4::Command13_Click() {
    const platform::RecordsetPtr& rs = core::state().printRecordset;
    if (!platform::hasRecords(rs)) return;
    const QString answer = platform::dialogs().inputBox(QStringLiteral("请输入每页记录数"),
                                                        QStringLiteral("确定记录数/页"),
                                                        QString::number(rs->pageSize()));
    if (answer.isEmpty()) return;
    int32_t perPage = 0;
    if (!platform::toInt32HalfEven(platform::val(answer), &perPage) || perPage < 1) return;
    applyRecordsPerPage(perPage);
}

void printFm4::rule_Click(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kRules))) return;
    if (!platform::isOpen(core::state().printRecordset)) return;
    applyRecordsPerPage(kRules[index]);
}

bool printFm4::blocksFit(int32_t perPage, const QString& what) {
    const int fitting = addressbook::book1BlocksPerPage(layout_);
    if (perPage <= fitting) return true;
    // The blocks below the page's edge would print nothing: their records would be lost.
    const QString why =
        fitting > 0 ? QStringLiteral("当前纸张、字体和间距下每页最多 %1 条记录").arg(fitting)
                    : QStringLiteral("当前纸张、字体和间距下一条记录也放不下");
    platform::dialogs().messageBox(
        QStringLiteral("每页 %1 条记录超出页面，%2%3！").arg(perPage).arg(why, what),
        platform::MsgButtons::Ok, platform::MsgIcon::None, QStringLiteral("提示信息"));
    return false;
}

void printFm4::applyRecordsPerPage(int32_t perPage) {
    if (perPage >= 1 && !blocksFit(perPage, QString())) return;
    if (!changeRecordsPerPage(perPage)) return;
    ownRecordsPerPage = perPage;
    Text12->setText(QStringLiteral("%1条记录/页").arg(perPage));
    writePageTexts(core::state().currentPage);
    redrawReported();
}

void printFm4::Command7_Click() {
    printRangeClicked();
}

void printFm4::Command17_Click() {
    dataDisplayClicked(false);
}

void printFm4::Command6_Click() {
    closeForm();
}

void printFm4::zoom_Click(int index) {
    applyZoomStep(index);
}

void printFm4::backTo100() {
    layout_.zoomFactor = 1;
    sf4_Setup();
    // The page keeps its place; the zoom box says what is shown.
    Text1->setText(QString::fromUtf8(kFullSize));
}

void printFm4::size_Click(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kPapers))) return;
    if (!platform::isOpen(core::state().printRecordset)) return;
    layout::LayoutState& l = layout_;
    const Paper& p = kPapers[index];
    backTo100();
    l.paperWidth = static_cast<float>(p.width * 0.97);
    l.paperHeight = static_cast<float>(p.height * 0.97);
    sf4_Setup();
    // The right column starts half the page's width from the left column.
    l.columnPitch = static_cast<float>(Picture2->Width() / 2);
    l.columnPitchBase = l.columnPitch;
    Text11->setText(QString::fromUtf8(p.caption));
    redrawReported();
}

void printFm4::font_Click(int index) {
    if (index < 0 || index > 1) return;
    if (!platform::isOpen(core::state().printRecordset)) return;
    layout::LayoutState& l = layout_;
    // 标题字体 is text item 1 (the captions), 内容字体 item 2 (the values). The dialog opens on
    // the item's whole font at 100 %; cancelled, nothing changes.
    const int item = index + 1;
    const std::optional<platform::TextItemFont> choice = chooseItemFont(l, item);
    if (!choice) return;
    backTo100();
    l.textItemFont[item] = *choice;
    l.fontSizeBase[item] = choice->FontSize;
    redrawReported();
}

void printFm4::adjust1_Click() {
    platform::forms().show<control_menuFm4>();
}
