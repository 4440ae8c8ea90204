// Two-column address labels cut to 23 characters, on the preview and on the printer: rows of two
// labels from topMargin down by rowPitch, the records of page pageIndex in order, left then right.
// A page holds exactly its page size of records: with an odd page size the last row's right label
// stays empty.
#pragma once

#include "device/canvas.h"
#include "labels/labelpage.h"
#include "layout/labellayout.h"

namespace labels {

// The address and organisation of the cutting two-column labels are exactly this long.
inline constexpr int kTwoColumnChars = 23;

// The text cut after `length` characters or filled up with blanks to it (characters, not
// UTF-16 units: a character outside the basic plane is never cut in half).
QString cutOrPad(const QString& text, int length);

// The texts of a label from record `position` of the job: the fields by the field map (by
// column name for a class table), the address and organisation cut or padded to `chars`, the
// receive word and appendix texts, and the receiver line by the receiver rule.
LabelTexts readCutLabel(const render::PageJob& job, int position, int chars,
                        bool firstOfThreeColumns = false);

// Draws the rows of page job.pageIndex on `c`. Stops on the last record read, or past the last
// one when the records ran out; says which.
render::PageResult drawTwoColumnRows(platform::Canvas& c, const render::PageJob& job,
                                     const layout::LabelWindowLayout& w);

// The page on the preview (nothing without records). Gives where it stopped reading.
render::RecordStop drawTwoColumnPage(platform::Canvas& c, const render::PageJob& job,
                                     const layout::LabelWindowLayout& w);

// Pages currentPage to endPage on the printer, at the layout values as they stand
// (the caller provides the 100 % layout). A class table's columns are checked first. Gives
// where the run stopped reading.
render::RecordStop printTwoColumnPages(platform::PagedCanvas& printer, const render::PageJob& job,
                                       const layout::LabelWindowLayout& w);

}  // namespace labels
