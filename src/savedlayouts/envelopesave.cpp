/*
 * Saves the envelope window's layout through saveLayout. It passes two callbacks: one writes the
 * settings row under a tag, the other tests whether a stored row already equals the layout. Both
 * hold the window's layout by reference.
 */
#include "savedlayouts/envelopesave.h"

#include "core/appstate.h"
#include "envelopes/printfm3.h"
#include "savedlayouts/envelopeformat.h"
#include "savedlayouts/layoutcommands.h"

namespace savedlayouts {

void saveEnvelopeLayout() {
    if (!platform::isOpen(core::state().printRecordset)) return;
    const printFm3* window = platform::forms().find<printFm3>();
    if (!window) return;
    const EnvelopeLayout& e = window->layout();
    saveLayout({LayoutKind::Envelope, e.layout,
                [&e](const QString& tag) { return envelopeSettingsRow(e, tag); },
                [&e](const LayoutStore& store, int position) {
                    return envelopeLayoutStored(store, position, e);
                }});
}

}  // namespace savedlayouts
