// The class tables of the classification, and how the print windows and the renderers read a
// standard field of a print record.
#pragma once

#include "data/owndb.h"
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

// Why a class cannot be read, as the windows that read one say it: `what` failed ("不能读取 "
// and the class as the classification window names it), then why. A class table gone from the
// own database (another program dropped it) is said without the table's name (classTableGone),
// and on a line of its own what helps (classTablesMadeAgain).
QString classReadFailure(const platform::StoreError& error, const QString& what);
QString classTableGone(const QString& what);
// A classification (记录归类) makes a class table gone again: its advice, as a whole sentence.
QString classTablesMadeAgain();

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
