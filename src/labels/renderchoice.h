// Which label renderer draws or prints a page, chosen in this one place for the preview and the
// printer: by the number of columns and by the table actually behind the records (the three
// class tables of over-long records wrap, every other table, "aTable" and the user's own
// included, is cut). Names compare exactly.
#pragma once

#include "device/canvas.h"
#include "layout/labellayout.h"
#include "render/job.h"

#include <QString>

namespace labels {

enum class LabelRenderer { None, Cut2, Wrap2, Cut3, Wrap3 };

LabelRenderer chooseRenderer(int labelColumns, const QString& table);
// The columns of a renderer's page (0 for None).
int columnsOf(LabelRenderer renderer);

// The chosen renderer's page job.pageIndex on a preview.
// Gives where it stopped reading the records.
render::RecordStop drawLabelPreview(LabelRenderer renderer, platform::Canvas& c,
                                    const render::PageJob& job, const layout::LabelWindowLayout& w);
// Its print run of pages job.currentPage to job.endPage; three-column labels print in the
// orientation of the last print setup. Gives where the run stopped reading.
render::RecordStop printLabels(LabelRenderer renderer, platform::PagedCanvas& printer,
                               const render::PageJob& job, const layout::LabelWindowLayout& w,
                               platform::Orientation setupOrientation);

}  // namespace labels
