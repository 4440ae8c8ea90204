// dBase III/IV, FoxPro and Visual FoxPro tables (.dbf) with their memo files (.dbt, .fpt).
//
// Values as the program uses them: C, V and Q text without its trailing blanks (the padding a
// driver would return is dropped; every reader trims anyway), N/F as whole numbers (no
// decimals) or doubles, D as dates, L as logical values, M as text from the memo file, I/B/Y/T
// as integers, doubles, currency and date-times, G/P/W (OLE objects, pictures, blobs) as empty
// text. Blank numbers, dates and logicals ('?') are null, and so are the values a Visual
// FoxPro null flag marks; the flags field itself is no column. Deleted records are skipped.
// Text is decoded by the code page a .cpg file beside the table names, else by the one the
// header names, else as UTF-8 when all the text is UTF-8 with a character beyond ASCII, else
// as CP936. A memo file that is missing or unreadable leaves memo values empty, memo pointers
// past the memo file give empty text, and memo text is held to about twice the memo file in
// all. A table whose fields do not add up to its record length is damaged and refused
// (ReadFailure::Damaged), one whose file ends inside its header or before its last record is
// cut short (CutShort); one that only lacks its end mark is whole. A file that is no dBase table
// of a known version is NotSupported; bytes the system would not give are CannotRead, with its
// error number.
#pragma once

#include "basic/readerror.h"
#include "data/readers/bytesource.h"
#include "data/table.h"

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
bool checkDbfHeader(ByteSource& dbf, ReadError* error);

// Reads the whole table. `memo` may be null (memo values are then empty); `cpgCodePage`, when
// above 0, is the code page a .cpg file names. nullptr and *error when the file is not a
// table this reader understands or is damaged.
TablePtr readDbf(ByteSource& dbf, ByteSource* memo, MemoFormat memoFormat, const QString& tableName,
                 ReadError* error, int cpgCodePage = 0);

// The code page the text of a .cpg file names ("UTF-8", "65001", "936", "GBK", "1252",
// "ANSI 1252", ...); 0 when it names none this program can decode.
int cpgCodePage(const QByteArray& contents);

// The .cpg file beside a .dbf, found like its memo file; empty when there is none.
QString dbfCpgFile(const QString& dbfPath);

// The same for a file on disk, with its memo file found by dbfMemoFile and the code page of
// its .cpg file.
TablePtr readDbfFile(const QString& dbfPath, const QString& tableName, ReadError* error);

}  // namespace platform::readers
