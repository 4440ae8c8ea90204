#include "source/printquery.h"

#include "platform/value.h"
#include "platform/vb.h"

#include <QHash>

namespace source {

using platform::Recordset;

namespace {

QString fieldText(const Recordset& rs, int column) {
    if (column < 0 || column >= rs.fieldCount()) return QString();
    return platform::trimBlanks(platform::valueToText(rs.field(column)));
}

}  // namespace

platform::RecordsetPtr buildPrintQuery(const platform::TablePtr& table, const QStringList& columns,
                                       const QString& sourceName) {
    if (!table || columns.isEmpty()) return std::make_shared<Recordset>();
    // Exact names through a hash (a sheet may have thousands of columns); any other name
    // by the table's own rule, which also matches ignoring case.
    QHash<QString, int> exact;
    exact.reserve(table->columnCount());
    for (int i = table->columnCount() - 1; i >= 0; --i) exact.insert(table->columns[i].name, i);
    std::vector<int> picked;
    picked.reserve(columns.size());
    for (const QString& name : columns) {
        const int i = exact.value(name, -1) >= 0 ? exact.value(name) : table->columnIndex(name);
        if (i < 0) return std::make_shared<Recordset>();
        picked.push_back(i);
    }
    return std::make_shared<Recordset>(table, std::move(picked), sourceName);
}

QString fieldByMap(const Recordset& rs, const QStringList& list3, const QString& name) {
    for (int j = 0; j < list3.size(); ++j)
        if (platform::trimBlanks(list3[j]) == name) return fieldText(rs, j);
    return QString();
}

QString fieldByName(const Recordset& rs, const QString& name) {
    return fieldText(rs, rs.fieldIndex(name));
}

}  // namespace source
