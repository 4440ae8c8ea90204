// The page of the format-1 address book, on the preview and on paper from the same code: a rule
// of dashes topMargin from the top, then one block per record of five rows, each row a caption
// and a value in the left column and in the right column, every block closed by the rule
// again, and the page number at 99 mm from the left below the last rule. The rules and the page
// number are written in the value font without its styles.
//
// Where the preview and paper differ: the preview cuts or pads 单位 and 地址 to 26 characters
// and makes the rule as long as its picture is wide; paper writes every value whole, makes the
// rule from paperWidth, numbers each page with the page printed, and begins no sheet for a
// page that holds no record.
#pragma once

#include "device/canvas.h"
#include "layout/layoutstate.h"
#include "render/job.h"
#include "render/printloop.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace addressbook {

// The characters of 单位 and 地址 on the preview.
inline constexpr int kBook1PreviewChars = 26;
// The page number's X in millimetres, at every zoom.
inline constexpr double kBook1PageNumberX = 99;

// The rule of dashes for a page `width` millimetres wide: one dash for every whole millimetre
// from 0 to the width (203.7 gives 204).
QString book1Rule(double width);

// The most record blocks one page holds, at the layout's values at 100 %: the top rule and
// every block down to its closing rule within the page's height (paperHeight); the page number
// below them may stand past it. 0 when not even one block fits.
int book1BlocksPerPage(const layout::LayoutState& l);

// True once a window has written the layout the page is drawn with (a paper size and the
// caption and value fonts); before that nothing is drawn or printed.
bool book1LayoutReady(const layout::LayoutState& l);

// Draws page job.pageIndex on a preview picture `pictureWidth` millimetres wide, numbered
// job.currentPage. Draws nothing without records. Stops on the last record drawn, or past the
// last one when the page ran out of records.
render::RecordStop drawBook1Preview(platform::Canvas& c, const render::PageJob& job,
                                    double pictureWidth);

// Prints pages job.currentPage to job.endPage on the printer through the shared print loop.
// `pagePrinted` is told the number of each page filled with records and, when the run ends, the
// number of the last page printed (the page count when the records ran out). Gives where the
// run stopped reading.
render::RecordStop printBook1Pages(platform::PagedCanvas& printer, const render::PageJob& job,
                                   const std::function<void(int32_t page)>& pagePrinted);

}  // namespace addressbook
