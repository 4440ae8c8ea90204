// The label window's renderers for three columns and for the wrapped class tables (the wrapped
// ones draw and print nothing yet).
#include "labels/printfm1.h"

#include "app/appstate.h"
#include "labels/threecolumn.h"
#include "platform/printercanvas.h"

void printFm1::printAA() {}
void printFm1::printBB() {}
void printFm1::printA3() {
    labels::drawThreeColumnPage(previewSurface(), app::state(), labelLayout);
}
void printFm1::printB3() {
    // The orientation of the label window's last print setup.
    labels::printThreeColumnPages(printerSurface(), app::state(), labelLayout,
                                  platform::programPrinter().dialogOrientation());
}
void printFm1::printAA3() {}
void printFm1::printBB3() {}

// The stock-mode redraw; stock mode does not begin yet (no label-stock preset exists).
void printFm1::aili_showA_AA() {}
