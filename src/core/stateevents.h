// Notices about the shared state that open windows follow.
#pragma once

#include "data/recordset.h"

#include <QObject>

namespace core {

class StateEvents : public QObject {
    Q_OBJECT
Q_SIGNALS:
    // The print records were replaced by a new recordset (a build or class printing).
    void printRecordsetReplaced();
    // The print menu rebuilt the print records for the print window of that form name, which
    // it shows next: that window, when open, applies its records per page to them.
    void printRecordsRebuiltFor(const QString& formName);
};

StateEvents& stateEvents();

// Replaces the print records and tells the open windows.
void setPrintRecordset(platform::RecordsetPtr rs);

}  // namespace core
