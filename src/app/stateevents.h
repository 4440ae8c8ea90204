// Notices about the shared state that open windows follow.
#pragma once

#include "platform/recordset.h"

#include <QObject>

namespace app {

class StateEvents : public QObject {
    Q_OBJECT
Q_SIGNALS:
    // The print records were replaced by a new recordset (a build or class printing).
    void printRecordsetReplaced();
};

StateEvents& stateEvents();

// Replaces the print records and tells the open windows.
void setPrintRecordset(platform::RecordsetPtr rs);

}  // namespace app
