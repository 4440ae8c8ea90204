// The page frame of every label print run: pages currentPage (at least 1) to endPage of the
// print records, pageIndex set to each page before it is drawn, a page break after each
// completed page, print jobs of at most 1000 pages, and the job ended after the last page or
// as soon as the records run out (that page gets no break). The no-drop pointer shows for the
// run; without records nothing is printed and no job opens.
#pragma once

#include "core/appstate.h"
#include "platform/canvas.h"

#include <functional>

namespace render {

// How the drawing of one page ended.
enum class PageEnd { Full, RecordsEnded };

void runLabelPages(platform::PagedCanvas& printer, core::AppState& s,
                   const std::function<PageEnd()>& drawPage);

}  // namespace render
