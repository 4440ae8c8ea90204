// The class tables of the classification, and how the print windows and the renderers read a
// standard field of a print record.
#pragma once

#include "data/recordset.h"

#include <QString>
#include <QStringList>

namespace core {

// The four class tables of the own database in their order: "aTable" (normal records),
// "bTable" (address and organisation too long), "cTable" (address too long), "dTable"
// (organisation too long).
const QStringList& classTableNames();
// True for exactly those names (letter case included).
bool isClassTable(const QString& tableName);
// The three class tables of over-long records, whose labels wrap: "bTable", "cTable", "dTable".
bool isWrappedClassTable(const QString& tableName);

// A field read as the cutting label renderers read it: by column name when the table actually
// behind rs (rs.sourceName()) is a class table, else by the field map; of the current record,
// or of record `position` (from 1) without moving the cursor.
QString labelFieldValue(const platform::Recordset& rs, const QStringList& list3,
                        const QString& name);
QString labelFieldValueAt(const platform::Recordset& rs, int position, const QStringList& list3,
                          const QString& name);

// The value of a standard field in the current record of the shared print records, by the
// field map: the column at the position of the first List3 item that equals the name; empty
// text when the field is not paired, the column is missing or the value is null. Trimmed of
// blanks.
QString mappedFieldValue(const QString& name);

}  // namespace core
