// The label window's stock mode: the three-column guide lines of a label stock.
#include "labels/printfm1.h"

#include "app/appstate.h"
#include "labels/guidelines.h"

void printFm1::aili_drawline3(float side) {
    labels::drawStockGuideLines3(previewSurface(), app::state().layout, labelLayout, side);
}
