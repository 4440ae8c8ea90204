/*
 * Builds the PageJob a renderer reads from a snapshot of the shared state. Each field reader gives
 * empty text when the job has no records.
 */
#include "render/job.h"

#include "core/fields.h"
#include "source/printquery.h"

#include <cstdint>

namespace render {

RecordStop RecordStop::record(int64_t position) {
    // Zero, negatives and values beyond INT32_MAX all count as past the end. For example, 0 and
    // 2147483648 both give PastEnd.
    if (position < 1 || position > INT32_MAX) return pastEnd();
    return {Kind::Record, static_cast<int>(position)};
}

QString PageJob::table() const {
    return records && records->isOpen() ? records->sourceName() : QString();
}

QString PageJob::mappedField(int position, const QString& name) const {
    return records ? source::fieldByMapAt(*records, position, fieldMap, name) : QString();
}

QString PageJob::namedField(int position, const QString& name) const {
    return records ? source::fieldByNameAt(*records, position, name) : QString();
}

QString PageJob::labelField(int position, const QString& name) const {
    return records ? core::labelFieldValueAt(*records, position, fieldMap, name) : QString();
}

PageJob jobOf(const core::AppState& s, const layout::LayoutState* layout) {
    PageJob job;
    // Points at the state's recordset without owning it, so the job must not outlive that
    // recordset.
    job.records = s.printRecordset.get();
    job.fieldMap = s.list3;
    job.layout = layout;
    job.receiver.mode = s.receiverMode;
    job.receiver.customReceiver = s.customReceiver;
    job.receiver.receiveWord = s.receiveWord;
    job.receiver.appendix1 = s.appendix1Text;
    job.receiver.appendix2 = s.appendix2Text;
    job.pageIndex = s.pageIndex;
    job.currentPage = s.currentPage;
    job.endPage = s.endPage;
    // Without records, currentRecord stays 0.
    if (job.records) job.currentRecord = job.records->absolutePosition();
    return job;
}

}  // namespace render
