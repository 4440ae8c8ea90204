// The walk of one page of labels, shared by every label renderer on the preview and on paper:
// rows of `columns` consecutive records from the page's first record, each row drawn at its
// top, the rows rowPitch apart from topMargin down. A page holds exactly its page size of
// records: when the page size is not a multiple of the columns, the last row keeps its places
// past the page's last record empty (the next page begins with the record after it).
// Also the preview's page label where the records end, and the check a print run makes before
// it reads fields by column name.
#pragma once

#include "device/canvas.h"
#include "labels/labelrow.h"
#include "layout/labellayout.h"
#include "render/job.h"
#include "render/printloop.h"

#include <QStringList>

#include <functional>

namespace labels {

struct LabelPageWalk {
    int columns = 2;
    // The texts of a label that has no record (the row's places after the last record).
    LabelTexts cleared;
    // Fills a label from print record `position` (from 1); `column` counts from 0.
    std::function<void(LabelTexts& label, int column, int position)> readLabel;
    // Draws the row of `columns` labels whose top is rowTop.
    std::function<void(const LabelTexts* labels, double rowTop)> drawRow;
    // A failing step is skipped as far as the walk can go on: a label that cannot be read
    // keeps its cleared texts.
    bool tolerant = false;
};

// Walks page job.pageIndex of the job's records (which must hold records). Ends RecordsEnded
// when the records end on the page: a row's first place lies past the last record (that row
// is not drawn), or a row ran out of records (its other places stay cleared), also where the
// page's last record, in a row the page does not fill, is the last of all. Stops on the last
// record read, or past the last one when the records ended.
render::PageResult walkLabelPage(const render::PageJob& job, const layout::LabelWindowLayout& w,
                                 const LabelPageWalk& walk);

// The preview's page label: " 第 " + currentPage + "页", centred on a page `pageWidth` wide at
// 292 mm from its top (the 292 is not scaled). Tolerant: a step that fails is skipped.
void drawLabelPageLabel(platform::Canvas& c, int32_t currentPage, double pageWidth,
                        bool tolerant = false);

// The columns of a class table that the label renderers read by name.
const QStringList& labelColumnNames();
// Before a print run that reads the fields by column name: throws a failure that names the
// columns the print records lack, so that nothing is printed and the user learns why.
void requireLabelColumns(const platform::Recordset& rs);

}  // namespace labels
