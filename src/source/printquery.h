// The print query (the mapped columns of the chosen table, in the order of the main window's
// List2) and the reading of a field from a record of a recordset, by its position (what the
// renderers read) or at the cursor. Columns are
// selected by name from the table already read; no query text is built.
#pragma once

#include "data/recordset.h"
#include "data/table.h"

#include <QString>
#include <QStringList>

namespace source {

// The mapped columns of `table`, in list order, selected by name (exact, then ignoring case,
// as the database matches names). A name that several columns share is taken by its place
// among them: its first listing selects the first column of that name, its second the
// second, and so on. A name the table lacks gives a recordset that is not open (and the name
// in *missing), and so does an empty list or no table.
platform::RecordsetPtr buildPrintQuery(const platform::TablePtr& table, const QStringList& columns,
                                       const QString& sourceName, QString* missing = nullptr);

// By the field map: the first item of list3 whose blank-trimmed text equals `name` exactly
// gives column j; empty text when none matches, or when j is past the recordset's last column.
QString fieldByMap(const platform::Recordset& rs, const QStringList& list3, const QString& name);

// By column name: empty text when the recordset lacks the column.
QString fieldByName(const platform::Recordset& rs, const QString& name);

// The same of record `position` (from 1), without moving the cursor; empty text outside the
// records.
QString fieldByMapAt(const platform::Recordset& rs, int position, const QStringList& list3,
                     const QString& name);
QString fieldByNameAt(const platform::Recordset& rs, int position, const QString& name);

// All give the record's value as one line of print (platform::fieldLine): as valueToText shows
// it, null as empty text, each line break or tab as one blank, without blanks (U+0020 only) at
// either end; a full-width space U+3000 stays.

}  // namespace source
