/*
 * Keeps one StateEvents object, created on first use and never deleted, and sends its signal only
 * after the recordset has been replaced, so listeners read the new one.
 */
#include "app/stateevents.h"

#include "app/appstate.h"

namespace app {

StateEvents& stateEvents() {
    static StateEvents* events = new StateEvents();
    return *events;
}

void setPrintRecordset(platform::RecordsetPtr rs) {
    state().printRecordset = std::move(rs);
    Q_EMIT stateEvents().printRecordsetReplaced();
}

}  // namespace app
