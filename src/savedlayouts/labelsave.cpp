#include "savedlayouts/labelsave.h"

#include "core/appstate.h"
#include "labels/printfm1.h"
#include "savedlayouts/labelformat.h"
#include "savedlayouts/layoutcommands.h"

namespace savedlayouts {

void saveLabelLayout() {
    core::AppState& s = core::state();
    if (!platform::isOpen(s.printRecordset)) return;
    printFm1* window = platform::forms().find<printFm1>();
    if (!window) return;
    // The values saved are the 100 % copies; the working layout follows them until the end.
    window->sf1_Setup();
    const layout::LayoutState& l = s.layout;
    saveLayout({LayoutKind::Label, l, [&l](const QString& tag) { return labelSettingsRow(l, tag); },
                [&l](const LayoutStore& store, int position) {
                    return labelLayoutStored(store, position, l);
                }});
    window->sf1_Setup2();
}

}  // namespace savedlayouts
