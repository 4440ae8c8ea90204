// What a renderer draws or prints from, in place of the whole shared state: the records (read by
// record position, never moved), how a standard field is read, the layout (read only), the
// receiver texts and the pages. A renderer gives back where it stopped reading (a RecordStop);
// the window that ran it puts the shared cursor there, so that what the cursor shows after a
// page drawn or a run printed is the window's doing. A page run can be printed from a job
// without any window, and leaves the records as they were.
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

// Where a renderer stopped reading the records: on a record (from 1), past the last record
// (the page or the run found the records ended), or nowhere (it read no record).
struct RecordStop {
    enum class Kind { None, Record, PastEnd };
    Kind kind = Kind::None;
    int position = 0;  // the record, when kind is Record

    static RecordStop record(int64_t position);  // outside 1 … INT32_MAX: past the end
    static RecordStop pastEnd() { return {Kind::PastEnd, 0}; }
    bool read() const { return kind != Kind::None; }
    bool operator==(const RecordStop& o) const { return kind == o.kind && position == o.position; }
    bool operator!=(const RecordStop& o) const { return !(*this == o); }
};

struct PageJob {
    const platform::Recordset* records = nullptr;
    // The standard field of each column, as the main window's List3 pairs them.
    QStringList fieldMap;
    const layout::LayoutState* layout = nullptr;
    ReceiverSettings receiver;
    // A preview draws page pageIndex (from 0) and names page currentPage; a print run prints
    // pages currentPage to endPage.
    int32_t pageIndex = 0;
    int32_t currentPage = 0;
    int32_t endPage = 0;
    // The record a one-record preview (the envelope) draws: the position of the shared cursor
    // when the job was made (a value outside the records at BOF or EOF).
    int currentRecord = 0;

    bool hasRecords() const { return records && records->isOpen() && records->recordCount() > 0; }
    // The name of the table behind the records (a class table or the user's).
    QString table() const;
    // A standard field of record `position` (from 1): by the field map; by column name; or as
    // the cutting label renderers read it (by name on a class table, else by the field map).
    // Empty text outside the records.
    QString mappedField(int position, const QString& name) const;
    QString namedField(int position, const QString& name) const;
    QString labelField(int position, const QString& name) const;
};

// The job of the shared state as it stands: its print records, field map, receiver settings,
// page state and the record at the cursor; with the layout of the window that draws or prints
// (a window without one gives none).
PageJob jobOf(const core::AppState& s, const layout::LayoutState* layout = nullptr);
inline PageJob jobOf(const core::AppState& s, const layout::LayoutState& layout) {
    return jobOf(s, &layout);
}

}  // namespace render
