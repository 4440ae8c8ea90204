#include "labels/classprint.h"

#include "basic/vb.h"
#include "core/appstate.h"
#include "core/fields.h"
#include "core/stateevents.h"
#include "labels/printfm1.h"
#include "source/printquery.h"
#include "widgets/form.h"

namespace labels {

QString classificationRunningMessage() {
    return QStringLiteral("正在归类记录，归类完成后才能打印归类记录！");
}

bool useClassTableForLabels(const QString& name, const QString& shownAs, QString* error) {
    if (!core::isClassTable(name)) return false;
    core::AppState& s = core::state();
    if (s.classificationRunning) {
        if (error) *error = classificationRunningMessage();
        return false;
    }
    printFm1* window = platform::forms().find<printFm1>();
    if (!window || !s.ownDbConnection) return false;
    // The records per page of the window's box, through the window's one check: a box that
    // gives no page size the check accepts hands nothing over (and shows the size in force
    // again).
    int32_t perPage = 0;
    if (!window->boxRecordsPerPage(&perPage)) return false;
    platform::StoreError failure;
    platform::RecordsetPtr records = s.ownDbConnection->openTable(name, &failure);
    if (!platform::isOpen(records)) {
        if (error) *error = core::classReadFailure(failure, QStringLiteral("不能读取 ") + shownAs);
        return false;
    }
    if (records->recordCount() == 0) return false;

    s.currentTable = name;
    core::setPrintRecordset(records);
    window->takeClassRecords(perPage);
    return true;
}

}  // namespace labels
