// What a renderer draws or prints from, in place of the whole shared state: the records (their
// cursor moves as pages are drawn, as the windows expect), how a standard field is read, the
// layout (read only), the receiver texts and the pages. A page run can be printed from a job
// without any window.
#pragma once

#include "core/appstate.h"
#include "data/recordset.h"
#include "layout/layoutstate.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace render {

// Who the receiver line names, and the label texts that are not fields.
struct ReceiverSettings {
    int mode = 0;  // receiverMode
    QString customReceiver;
    QString receiveWord;
    QString appendix1;
    QString appendix2;
};

struct PageJob {
    platform::Recordset* records = nullptr;
    // The standard field of each column, as the main window's List3 pairs them.
    QStringList fieldMap;
    const layout::LayoutState* layout = nullptr;
    ReceiverSettings receiver;
    // A preview draws page pageIndex (from 0) and names page currentPage; a print run prints
    // pages currentPage to endPage.
    int32_t pageIndex = 0;
    int32_t currentPage = 0;
    int32_t endPage = 0;

    bool hasRecords() const { return records && records->isOpen() && records->recordCount() > 0; }
    // The name of the table behind the records (a class table or the user's).
    QString table() const;
    // A standard field of the current record: by the field map; by column name; or as the
    // cutting label renderers read it (by name on a class table, else by the field map).
    QString mappedField(const QString& name) const;
    QString namedField(const QString& name) const;
    QString labelField(const QString& name) const;
};

// The job of the shared state as it stands: its print records, field map, layout, receiver
// settings and page state.
PageJob jobOf(const core::AppState& s);

}  // namespace render
