/*
 * Holds one shared signal object and replaces the print records, counting each replacement before
 * signalling it.
 */
#include "core/stateevents.h"

#include "core/appstate.h"

namespace core {

StateEvents& stateEvents() {
    static StateEvents* events = new StateEvents();
    return *events;
}

void setPrintRecordset(platform::RecordsetPtr rs) {
    state().printRecordset = std::move(rs);
    // Raised before the signal, so receivers already see the new count.
    ++state().printRecordsCount;
    Q_EMIT stateEvents().printRecordsetReplaced();
}

}  // namespace core
