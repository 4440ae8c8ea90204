// The label window's printing: 打印, 打印测试 and 记录数/页.
#include "labels/printfm1.h"

#include "basic/dialogs.h"
#include "basic/vb.h"
#include "core/appstate.h"
#include "core/paging.h"
#include "device/printercanvas.h"
#include "labels/guidelines.h"
#include "labels/renderchoice.h"
#include "print/cursorafter.h"

#include <algorithm>

void printFm1::Command16_Click() {
    core::AppState& s = core::state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    if (!platform::hasRecords(rs)) return;
    const QString answer =
        platform::dialogs().inputBox(QStringLiteral("请输入每页记录数："),
                                     QStringLiteral("确定记录数"), QString::number(rs->pageSize()));
    if (answer.isEmpty()) return;
    // More records than the sheet has labels would leave records unprinted: refused with a
    // message; a size below 1 is refused silently.
    int32_t perPage = 0;
    if (!checkRecordsPerPage(answer, &perPage)) return;
    changeRecordsPerPage(perPage);
    showRecordsPerPage(rs->pageSize());
    writePageTexts(s.currentPage);
    Do_Show();
}

void printFm1::Command12_Click() {
    printClicked(false);
}

void printFm1::Command8_Click() {
    printClicked(true);
}

std::optional<print::PageOnPaper> printFm1::pageOnPaper() const {
    print::PageOnPaper page =
        print::sheetPage(QStringLiteral("标签纸"), layout_.paperWidth, layout_.paperHeight);
    // Three-column labels print as the last print setup turned the page; the others as the
    // printer stands.
    if (labels::chooseRenderer(layout_.labelColumns, core::state().printRecordset->sourceName()) ==
        labels::LabelRenderer::Cut3)
        page.orientation = platform::programPrinter().dialogOrientation();
    return page;
}

void printFm1::printRange(platform::PagedCanvas& printer) {
    const core::AppState& s = core::state();
    const labels::LabelRenderer renderer =
        labels::chooseRenderer(layout_.labelColumns, s.printRecordset->sourceName());
    // The layout at 100 %, its rows on the sheet at 100 %; the preview keeps its zoom.
    layout::LayoutState full = layout_;
    full.zoomFactor = 1;
    layout::LabelWindowLayout rows = labelLayout;
    layout::sf1Setup(full, rows);
    if (const int columns = labels::columnsOf(renderer)) labels::setRows(full, rows, columns);
    // The cursor shows where the run stopped reading the records.
    print::showStop(labels::printLabels(renderer, printer, render::jobOf(s, full), rows,
                                        platform::programPrinter().dialogOrientation()));
}
