// Access databases (.mdb, Jet 3 and Jet 4) through libmdb, read only.
//
// Jet 3 text is decoded by the code page the file's header names (CP936 for a Chinese file;
// CP936 too when it names none the program knows); Jet 4 text is Unicode. Before libmdb sees
// a file its header is checked (signature, Jet version, size of at least the pages the
// catalogue needs), since libmdb trusts what it reads. libmdb finds the pages, table
// definitions and rows; the catalogue (from MSysObjects), text, numbers, dates and memos are
// read here, memo chains followed at most once around the file.
//
// Failures have their kind: a file that is no Jet 3 or Jet 4 database is NotSupported; one
// shorter than its catalogue needs, whose catalogue or tables name pages past its end, or that
// is not a whole number of pages where it seems damaged, CutShort; a catalogue, table
// definition or table whose rows cannot all be read, Damaged; a file that cannot be opened,
// CannotRead with the system's error number (libmdb's own reads give none); a table name the
// database does not have, NoTable.
#pragma once

#include "basic/readerror.h"
#include "data/table.h"

#include <QString>
#include <QStringList>

namespace platform::readers {

// The names of the tables in the catalogue, in catalogue order, system tables included.
// false and *error when the file cannot be read as an Access database.
bool listMdbTables(const QString& path, QStringList* names, ReadError* error);

// Reads one table (matched exactly, else ignoring case). nullptr and *error on failure.
TablePtr readMdbTable(const QString& path, const QString& name, ReadError* error);

}  // namespace platform::readers
