/*
 * Moves the shared print cursor to where a renderer stopped reading, once the renderer is done.
 */
#include "print/cursorafter.h"

#include "core/appstate.h"

namespace print {

void showStop(const render::RecordStop& stop) {
    const platform::RecordsetPtr& records = core::state().printRecordset;
    if (!stop.read() || !platform::isOpen(records)) return;
    records->setAbsolutePosition(stop.kind == render::RecordStop::Kind::Record ? stop.position : 0);
}

}  // namespace print
