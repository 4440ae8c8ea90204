#include "render/printloop.h"

#include "platform/pointer.h"

#include <algorithm>

namespace render {

void runLabelPages(platform::PagedCanvas& printer, core::AppState& s,
                   const std::function<PageEnd()>& drawPage) {
    platform::PointerGuard pointer(platform::Pointer::NoDrop);
    if (!platform::hasRecords(s.printRecordset)) return;
    platform::JobPageCounter counter;
    // A range that starts below page 1 (pages of an earlier empty recordset) starts at page 1.
    for (int32_t p = std::max<int32_t>(s.currentPage, 1); p <= s.endPage; ++p) {
        printer.setCurrentX(0);
        printer.setCurrentY(0);
        s.pageIndex = p - 1;
        if (drawPage() == PageEnd::RecordsEnded) break;
        counter.pageFinished(printer);
        printer.NewPage();
        if (p == INT32_MAX) break;
    }
    printer.EndDoc();
}

}  // namespace render
