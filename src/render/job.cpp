#include "render/job.h"

#include "core/fields.h"
#include "source/printquery.h"

namespace render {

QString PageJob::table() const {
    return records && records->isOpen() ? records->sourceName() : QString();
}

QString PageJob::mappedField(const QString& name) const {
    return records ? source::fieldByMap(*records, fieldMap, name) : QString();
}

QString PageJob::namedField(const QString& name) const {
    return records ? source::fieldByName(*records, name) : QString();
}

QString PageJob::labelField(const QString& name) const {
    return records ? core::labelFieldValue(*records, fieldMap, name) : QString();
}

PageJob jobOf(const core::AppState& s) {
    PageJob job;
    job.records = s.printRecordset.get();
    job.fieldMap = s.list3;
    job.layout = &s.layout;
    job.receiver.mode = s.receiverMode;
    job.receiver.customReceiver = s.customReceiver;
    job.receiver.receiveWord = s.receiveWord;
    job.receiver.appendix1 = s.appendix1Text;
    job.receiver.appendix2 = s.appendix2Text;
    job.pageIndex = s.pageIndex;
    job.currentPage = s.currentPage;
    job.endPage = s.endPage;
    return job;
}

}  // namespace render
