/*
 * Saves the open label window's layout. Its 100 % LayoutState goes to saveLayout together with
 * closures that build its settings row and compare it with stored rows.
 */
#include "savedlayouts/labelsave.h"

#include "core/appstate.h"
#include "labels/printfm1.h"
#include "savedlayouts/labelformat.h"
#include "savedlayouts/layoutcommands.h"

namespace savedlayouts {

void saveLabelLayout() {
    if (!platform::isOpen(core::state().printRecordset)) return;
    const printFm1* window = platform::forms().find<printFm1>();
    if (!window) return;
    // The values saved are the window's at 100 %.
    const layout::LayoutState& l = window->layout();
    saveLayout({LayoutKind::Label, l, [&l](const QString& tag) { return labelSettingsRow(l, tag); },
                [&l](const LayoutStore& store, int position) {
                    return labelLayoutStored(store, position, l);
                }});
}

}  // namespace savedlayouts
