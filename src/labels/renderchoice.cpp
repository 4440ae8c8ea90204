#include "labels/renderchoice.h"

#include "core/fields.h"
#include "labels/threecolumn.h"
#include "labels/twocolumn.h"
#include "labels/wrapped.h"

namespace labels {

LabelRenderer chooseRenderer(int labelColumns, const QString& table) {
    const bool wrapped = core::isWrappedClassTable(table);
    if (labelColumns == 2) return wrapped ? LabelRenderer::Wrap2 : LabelRenderer::Cut2;
    if (labelColumns == 3) return wrapped ? LabelRenderer::Wrap3 : LabelRenderer::Cut3;
    return LabelRenderer::None;
}

void drawLabelPreview(LabelRenderer renderer, platform::Canvas& c, const render::PageJob& job,
                      const layout::LabelWindowLayout& w) {
    switch (renderer) {
        case LabelRenderer::Cut2:
            drawTwoColumnPage(c, job, w);
            break;
        case LabelRenderer::Wrap2:
            drawWrappedPage(c, job, w, 2);
            break;
        case LabelRenderer::Cut3:
            drawThreeColumnPage(c, job, w);
            break;
        case LabelRenderer::Wrap3:
            drawWrappedPage(c, job, w, 3);
            break;
        case LabelRenderer::None:
            break;
    }
}

void printLabels(LabelRenderer renderer, platform::PagedCanvas& printer, const render::PageJob& job,
                 const layout::LabelWindowLayout& w, platform::Orientation setupOrientation) {
    switch (renderer) {
        case LabelRenderer::Cut2:
            printTwoColumnPages(printer, job, w);
            break;
        case LabelRenderer::Wrap2:
            printWrappedPages(printer, job, w, 2);
            break;
        case LabelRenderer::Cut3:
            printThreeColumnPages(printer, job, w, setupOrientation);
            break;
        case LabelRenderer::Wrap3:
            printWrappedPages(printer, job, w, 3);
            break;
        case LabelRenderer::None:
            break;
    }
}

}  // namespace labels
