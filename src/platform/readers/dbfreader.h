// dBase III/IV, FoxPro and Visual FoxPro tables (.dbf) with their memo files (.dbt, .fpt).
//
// Values as the program uses them: C text without its trailing blanks (the padding a driver
// would return is dropped; every reader trims anyway), N/F as whole numbers (no decimals) or
// doubles, D as dates, L as logical values, M as text from the memo file, I/B/Y/T as integers,
// doubles, currency and date-times. Blank numbers, dates and logicals ('?') are null, and so
// are the values a Visual FoxPro null flag marks. Deleted records are skipped. Text is decoded
// by the code page the header names (CP936 when it names none). A memo file that is missing
// or unreadable leaves memo values empty. Damaged files give the records that can be read:
// no more records than the file holds whatever the header claims, fields of length 0 or
// reaching past the record left out, memo pointers past the memo file empty, and memo text
// held to about twice the memo file in all.
#pragma once

#include "platform/readers/bytesource.h"
#include "platform/table.h"

#include <QByteArray>
#include <QString>

namespace platform::readers {

enum class MemoFormat { None, Dbt, Fpt };

// The Windows code page a dBase language driver id names; 936 for 0 and unknown ids.
int dbfCodePage(unsigned char languageDriver);

// The memo file beside a .dbf: the file in the same folder named as the table with the
// extension .fpt or .dbt (the kind FoxPro writes first when `preferFpt`), found in the real
// directory listing, the exact name before one that differs in case. Empty when none.
QString dbfMemoFile(const QString& dbfPath, bool preferFpt, MemoFormat* format);

// True when the bytes start with a header this reader understands; *error says why not.
bool checkDbfHeader(ByteSource& dbf, QString* error);

// Reads the whole table. `memo` may be null (memo values are then empty). nullptr and
// *error when the file is not a table this reader understands.
TablePtr readDbf(ByteSource& dbf, ByteSource* memo, MemoFormat memoFormat, const QString& tableName,
                 QString* error);

// The same for a file on disk, with its memo file found by dbfMemoFile.
TablePtr readDbfFile(const QString& dbfPath, const QString& tableName, QString* error);

}  // namespace platform::readers
