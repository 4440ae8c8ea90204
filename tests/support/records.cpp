/*
 * Fills an in-memory table with n rows, row i holding each column's name followed by i, and opens
 * a recordset over it with the given page size.
 */
#include "support/records.h"

platform::RecordsetPtr numberedRecords(int n, const QStringList& columns, int pageSize) {
    auto t = std::make_shared<platform::Table>();
    for (const QString& c : columns) t->columns.push_back({c, 50});
    for (int i = 1; i <= n; ++i)
        for (const QString& c : columns) t->append(platform::Value(c + QString::number(i)));
    auto rs = platform::Recordset::open(t, QStringLiteral("t"));
    rs->setPageSize(pageSize);
    return rs;
}
