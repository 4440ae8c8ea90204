// The label window's renderers for three columns and for the wrapped class tables.
#include "labels/printfm1.h"

#include "core/appstate.h"
#include "device/printercanvas.h"
#include "labels/threecolumn.h"
#include "labels/wrapped.h"
#include "print/cursorafter.h"

void printFm1::printAA() {
    print::showStop(
        labels::drawWrappedPage(previewSurface(), render::jobOf(core::state()), labelLayout, 2));
}
void printFm1::printBB() {
    print::showStop(
        labels::printWrappedPages(printerSurface(), render::jobOf(core::state()), labelLayout, 2));
}
void printFm1::printA3() {
    print::showStop(
        labels::drawThreeColumnPage(previewSurface(), render::jobOf(core::state()), labelLayout));
}
void printFm1::printB3() {
    // The orientation of the label window's last print setup.
    print::showStop(labels::printThreeColumnPages(printerSurface(), render::jobOf(core::state()),
                                                  labelLayout,
                                                  platform::programPrinter().dialogOrientation()));
}
void printFm1::printAA3() {
    print::showStop(
        labels::drawWrappedPage(previewSurface(), render::jobOf(core::state()), labelLayout, 3));
}
void printFm1::printBB3() {
    print::showStop(
        labels::printWrappedPages(printerSurface(), render::jobOf(core::state()), labelLayout, 3));
}

// The stock-mode redraw: as showA_AA, with the stock-mode three-column guide lines.
void printFm1::aili_showA_AA() {
    drawPage(true);
}
