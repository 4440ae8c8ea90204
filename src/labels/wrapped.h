// Wrapped address labels for the class tables of over-long records ("bTable", "cTable",
// "dTable"), in two columns or three, on the preview and on the printer. Every field is read by its
// column name. An address longer than addressLineChars keeps its first addressLineChars characters
// on the address line and continues whole on the address wrap line below it; an organisation longer
// than unitLineChars likewise on the organisation wrap line. A row has a wrap line when any of its
// labels needs it, so no label loses the rest of its text; the lines below a wrap line move down
// one line step.
#pragma once

#include "device/canvas.h"
#include "labels/labelpage.h"
#include "layout/labellayout.h"

namespace labels {

// Splits `text` after `lineChars` characters (a negative length counts as 0): the first line,
// and the rest when the text is longer, else the whole text and an empty rest.
void splitLine(const QString& text, int lineChars, QString* first, QString* rest);

// The texts of a wrapped label from print record `position`, fields by column name (a column
// the records lack reads as empty text); the default receiver title looks at the organisation
// line.
LabelTexts readWrappedLabel(const render::PageJob& job, int position);

// Draws the rows of page job.pageIndex in `columns` (2 or 3) columns on `c` (the records must
// hold records).
render::PageResult drawWrappedRows(platform::Canvas& c, const render::PageJob& job,
                                   const layout::LabelWindowLayout& w, int columns);

// Columns 2: the page on the preview and, where the records end on it, the page
// label; it stops past the last record then.
// Columns 3: the page on the preview, without a page label; where the records end
// on it, it stops on the last record.
// Nothing without records. Gives where it stopped reading.
render::RecordStop drawWrappedPage(platform::Canvas& c, const render::PageJob& job,
                                   const layout::LabelWindowLayout& w, int columns);

// Pages currentPage to endPage on the printer, at
// the layout values as they stand (the caller provides the 100 % layout), in the printer's
// orientation. The columns are checked first. Where the records run out, three columns stop on
// the last record. Gives where the run stopped reading.
render::RecordStop printWrappedPages(platform::PagedCanvas& printer, const render::PageJob& job,
                                     const layout::LabelWindowLayout& w, int columns);

}  // namespace labels
