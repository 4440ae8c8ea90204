/*
 * Maps a column count and a source table to one of four label renderers, then sends the preview
 * and print calls to the matching routine. The cut renderers have one routine per column count.
 * The wrapped routines take the column count as an argument. None draws and prints nothing and
 * gives a default RecordStop.
 */
#include "labels/renderchoice.h"

#include "core/fields.h"
#include "labels/threecolumn.h"
#include "labels/twocolumn.h"
#include "labels/wrapped.h"

namespace labels {

LabelRenderer chooseRenderer(int labelColumns, const QString& table) {
    const bool wrapped = core::isWrappedClassTable(table);
    // For example, 3 columns with a wrapped class table give Wrap3, and 3 columns with any other
    // table give Cut3. A column count of 1 or 4 gives None, whatever the table.
    if (labelColumns == 2) return wrapped ? LabelRenderer::Wrap2 : LabelRenderer::Cut2;
    if (labelColumns == 3) return wrapped ? LabelRenderer::Wrap3 : LabelRenderer::Cut3;
    return LabelRenderer::None;
}

int columnsOf(LabelRenderer renderer) {
    switch (renderer) {
        case LabelRenderer::Cut2:
        case LabelRenderer::Wrap2:
            return 2;
        case LabelRenderer::Cut3:
        case LabelRenderer::Wrap3:
            return 3;
        case LabelRenderer::None:
            break;
    }
    // This is reached for None, and for any enum value outside the listed cases.
    return 0;
}

render::RecordStop drawLabelPreview(LabelRenderer renderer, platform::Canvas& c,
                                    const render::PageJob& job,
                                    const layout::LabelWindowLayout& w) {
    switch (renderer) {
        case LabelRenderer::Cut2:
            return drawTwoColumnPage(c, job, w);
        case LabelRenderer::Wrap2:
            return drawWrappedPage(c, job, w, 2);
        case LabelRenderer::Cut3:
            return drawThreeColumnPage(c, job, w);
        case LabelRenderer::Wrap3:
            return drawWrappedPage(c, job, w, 3);
        case LabelRenderer::None:
            break;
    }
    return {};
}

render::RecordStop printLabels(LabelRenderer renderer, platform::PagedCanvas& printer,
                               const render::PageJob& job, const layout::LabelWindowLayout& w,
                               platform::Orientation setupOrientation) {
    switch (renderer) {
        case LabelRenderer::Cut2:
            return printTwoColumnPages(printer, job, w);
        case LabelRenderer::Wrap2:
            return printWrappedPages(printer, job, w, 2);
        case LabelRenderer::Cut3:
            // The three-column cut routine is the only one handed the setup orientation; the other
            // routines receive none.
            return printThreeColumnPages(printer, job, w, setupOrientation);
        case LabelRenderer::Wrap3:
            return printWrappedPages(printer, job, w, 3);
        case LabelRenderer::None:
            break;
    }
    return {};
}

}  // namespace labels
