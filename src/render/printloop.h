// The print loop of every print run: pages currentPage (at least 1) to endPage of the job,
// each drawn with the job's pageIndex set to it, a page break after each completed page, print
// jobs of at most 1000 pages, and the job ended after the last page or as soon as the records
// run out (that page gets no break, so no sheet without a record is begun). The no-drop
// pointer shows for the run; without records nothing is printed and no job opens.
#pragma once

#include "device/canvas.h"
#include "render/job.h"

#include <functional>

namespace render {

// How the drawing of one page ended.
enum class PageEnd { Full, RecordsEnded };

// A page drawn: how it ended and where it stopped reading the records.
struct PageResult {
    PageEnd end = PageEnd::Full;
    RecordStop stop;
};

// Gives where the run stopped reading: the stop of the last page that read the records.
RecordStop runPages(platform::PagedCanvas& printer, const PageJob& job,
                    const std::function<PageResult(const PageJob& page)>& drawPage);

}  // namespace render
