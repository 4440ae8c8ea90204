// The label window's zoom steps and its print setup.
#include "labels/printfm1.h"

#include "basic/dialogs.h"
#include "core/appstate.h"
#include "device/printercanvas.h"

#include <QPrinter>

#include <iterator>

namespace {

// In menu order.
const print::ZoomStep kZoomSteps[] = {{100, 0, 0, "100 % 显示"}, {95, 3, 1, "95 % 显示"},
                                      {90, 8, 1, "90 % 显示"},   {75, 25, 1, "75 % 显示"},
                                      {50, 50, 3, "50 % 显示"},  {35, 65, 5, "35 % 显示"}};

}  // namespace

QString printFm1::zoomCaption(double zoom) const {
    return print::zoomCaption(std::begin(kZoomSteps), std::end(kZoomSteps), zoom,
                              QStringLiteral("%1 % 显示"));
}

void printFm1::zoom_Click(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kZoomSteps))) return;
    applyZoomStep(kZoomSteps[index]);
}

void printFm1::pSetup2_Click() {
    printSetupClicked();
}
