// The label window's printing: 打印, 打印测试 and 记录数/页.
#include "labels/printfm1.h"

#include "app/appstate.h"
#include "labels/renderchoice.h"
#include "platform/dialogs.h"
#include "platform/vb.h"

#include <algorithm>

void printFm1::Command16_Click() {
    app::AppState& s = app::state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    if (!platform::hasRecords(rs)) return;
    const QString answer =
        platform::dialogs().inputBox(QStringLiteral("请输入每页记录数："),
                                     QStringLiteral("确定记录数"), QString::number(rs->pageSize()));
    if (answer.isEmpty()) return;
    int32_t perPage = 0;
    if (!platform::toInt32HalfEven(platform::val(answer), &perPage) || perPage < 1) return;
    // More records than the sheet has labels would leave records unprinted.
    if (perPage > s.layout.labelsPerPage) return;
    rs->setPageSize(perPage);
    s.endPage = rs->pageCount();
    Text11->setText(QString::number(rs->pageSize()));
    Do_Show();
}

void printFm1::Command12_Click() {
    printPages(false);
}

void printFm1::Command8_Click() {
    printPages(true);
}

void printFm1::printPages(bool currentPageOnly) {
    app::AppState& s = app::state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    if (!platform::isOpen(rs)) return;
    const double keptZoom = s.layout.zoomFactor;
    bool endPageKept = false;
    QString error;
    try {
        // The page drawn at 100 % gives the row height at 100 % the run prints with.
        s.layout.zoomFactor = 1;
        sf1_Setup();
        redraw();
        if (currentPageOnly) {
            // The test print: the page on view alone.
            s.savedEndPage = s.endPage;
            s.endPage = s.currentPage;
            endPageKept = true;
        } else {
            s.currentPage = s.startPage;
        }
        platform::PagedCanvas& printer = printerSurface();
        platform::PrintRun run(printer);
        switch (labels::chooseRenderer(s.layout.labelColumns, rs->sourceName())) {
            case labels::LabelRenderer::Cut2:
                printB();
                break;
            case labels::LabelRenderer::Wrap2:
                printBB();
                break;
            case labels::LabelRenderer::Cut3:
                printB3();
                break;
            case labels::LabelRenderer::Wrap3:
                printBB3();
                break;
            case labels::LabelRenderer::None:
                break;
        }
    } catch (...) {
        // Leaving the run's scope has ended the job.
        error = describe(std::current_exception());
    }
    if (endPageKept) s.endPage = s.savedEndPage;
    s.layout.zoomFactor = keptZoom;
    sf1_Setup2();
    // The page shown after the run is the current page, as the page box names it.
    s.pageIndex = std::max(s.currentPage - 1, 0);
    Text8->setText(QStringLiteral("第 %1 页").arg(s.currentPage));
    if (error.isEmpty()) {
        Do_Show();
        return;
    }
    try {
        redraw();
    } catch (...) {
        // The failure is reported once.
    }
    showError(error);
}
