#include "source/printquery.h"

#include "basic/value.h"
#include "basic/vb.h"

#include <QHash>

namespace source {

using platform::Recordset;

namespace {

QString fieldText(const Recordset& rs, int column) {
    if (column < 0 || column >= rs.fieldCount()) return QString();
    return platform::fieldLine(rs.field(column));
}

QString fieldTextAt(const Recordset& rs, int position, int column) {
    if (column < 0 || column >= rs.fieldCount()) return QString();
    return platform::fieldLine(rs.fieldAt(position, column));
}

// The column that the field map pairs with `name`: the first item of list3 whose
// blank-trimmed text equals it; -1 when none does.
int mappedColumn(const QStringList& list3, const QString& name) {
    for (int j = 0; j < list3.size(); ++j)
        if (platform::trimBlanks(list3[j]) == name) return j;
    return -1;
}

}  // namespace

platform::RecordsetPtr buildPrintQuery(const platform::TablePtr& table, const QStringList& columns,
                                       const QString& sourceName, QString* missing) {
    if (!table || columns.isEmpty()) return std::make_shared<Recordset>();
    // The columns of each exact name, in table order, through a hash (a sheet may have
    // thousands of columns); any other name by the table's own rule, ignoring case.
    QHash<QString, std::vector<int>> exact;
    exact.reserve(table->columnCount());
    for (int i = 0; i < table->columnCount(); ++i) exact[table->columns[i].name].push_back(i);
    // A name listed again takes the next column of that name, so two columns that share a
    // heading are both selected, each with its own values.
    QHash<QString, int> taken;
    std::vector<int> picked;
    picked.reserve(columns.size());
    for (const QString& name : columns) {
        const int k = taken[name]++;
        std::vector<int> matches;
        const auto it = exact.constFind(name);
        if (it != exact.constEnd()) {
            matches = *it;
        } else {
            for (int i = 0; i < table->columnCount(); ++i)
                if (table->columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                    matches.push_back(i);
        }
        if (matches.empty()) {
            if (missing) *missing = name;
            return std::make_shared<Recordset>();
        }
        picked.push_back(k < static_cast<int>(matches.size()) ? matches[k] : matches.front());
    }
    return std::make_shared<Recordset>(table, std::move(picked), sourceName);
}

QString fieldByMap(const Recordset& rs, const QStringList& list3, const QString& name) {
    return fieldText(rs, mappedColumn(list3, name));
}

QString fieldByName(const Recordset& rs, const QString& name) {
    return fieldText(rs, rs.fieldIndex(name));
}

QString fieldByMapAt(const Recordset& rs, int position, const QStringList& list3,
                     const QString& name) {
    return fieldTextAt(rs, position, mappedColumn(list3, name));
}

QString fieldByNameAt(const Recordset& rs, int position, const QString& name) {
    return fieldTextAt(rs, position, rs.fieldIndex(name));
}

}  // namespace source
