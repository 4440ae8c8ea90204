// Three-column address labels cut to 15 characters, on the preview and on the printer: rows of
// three labels from topMargin down by rowPitch, the columns at recordLeft, recordLeft + columnPitch
// and recordLeft + 2 × columnPitch + thirdColumnShift. The fields come by the field map (by column
// name for a class table). A page holds exactly its page size of records: a page size that is not a
// multiple of three leaves the last row partly empty.
#pragma once

#include "device/canvas.h"
#include "labels/labelpage.h"
#include "layout/labellayout.h"

namespace labels {

// The address and organisation of the cutting three-column labels are exactly this long.
inline constexpr int kThreeColumnChars = 15;

// The X origins of the three label columns.
void threeColumnLefts(const layout::LayoutState& l, double* left);

// Draws the rows of page job.pageIndex on `c` (the records must hold records). Tolerant:
// every step that fails is skipped and the page goes on.
render::PageResult drawThreeColumnRows(platform::Canvas& c, const render::PageJob& job,
                                       const layout::LabelWindowLayout& w, bool tolerant);

// The page on the preview, and the page label where the records end on it. Nothing
// without records. It never fails: a failing step is skipped and the drawing goes on. Gives
// where it stopped reading.
render::RecordStop drawThreeColumnPage(platform::Canvas& c, const render::PageJob& job,
                                       const layout::LabelWindowLayout& w);

// Sets the printer's orientation (landscape when the print setup returned landscape,
// else portrait), then prints pages currentPage to endPage at the layout values as they stand
// (the caller provides the 100 % layout). A class table's columns are checked first. Gives
// where the run stopped reading.
render::RecordStop printThreeColumnPages(platform::PagedCanvas& printer, const render::PageJob& job,
                                         const layout::LabelWindowLayout& w,
                                         platform::Orientation setupOrientation);

}  // namespace labels
