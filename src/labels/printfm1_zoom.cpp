// The label window's zoom steps and its print setup.
#include "labels/printfm1.h"

#include "basic/dialogs.h"
#include "core/appstate.h"
#include "device/printercanvas.h"

void printFm1::zoom_Click(int index) {
    applyZoomStep(index);
}

void printFm1::pSetup2_Click() {
    printSetupClicked();
}
