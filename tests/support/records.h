// Print records for window tests: an open recordset over an in-memory table.
#pragma once

#include "data/recordset.h"

#include <QStringList>

// n records whose columns hold the column's name and the record number ("人名3"), with the
// given page size (the database layer's 10 unless told).
platform::RecordsetPtr numberedRecords(int n, const QStringList& columns = {QStringLiteral("人名")},
                                       int pageSize = 10);
