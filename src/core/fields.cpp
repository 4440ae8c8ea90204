#include "core/fields.h"

#include "core/appstate.h"
#include "source/printquery.h"

namespace core {

const QStringList& classTableNames() {
    static const QStringList names = {QStringLiteral("aTable"), QStringLiteral("bTable"),
                                      QStringLiteral("cTable"), QStringLiteral("dTable")};
    return names;
}

bool isClassTable(const QString& tableName) {
    return classTableNames().contains(tableName, Qt::CaseSensitive);
}

bool isWrappedClassTable(const QString& tableName) {
    return isClassTable(tableName) && tableName != classTableNames().first();
}

QString labelFieldValue(const platform::Recordset& rs, const QStringList& list3,
                        const QString& name) {
    return isClassTable(rs.sourceName()) ? source::fieldByName(rs, name)
                                         : source::fieldByMap(rs, list3, name);
}

QString labelFieldValueAt(const platform::Recordset& rs, int position, const QStringList& list3,
                          const QString& name) {
    return isClassTable(rs.sourceName()) ? source::fieldByNameAt(rs, position, name)
                                         : source::fieldByMapAt(rs, position, list3, name);
}

QString mappedFieldValue(const QString& name) {
    const AppState& s = state();
    if (!platform::isOpen(s.printRecordset)) return QString();
    return source::fieldByMap(*s.printRecordset, s.list3, name);
}

}  // namespace core
