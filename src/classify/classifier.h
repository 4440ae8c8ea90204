// The classification: every print record goes into one of the four class tables of the own
// database by the length of its address and of its organisation against the address line
// length.
#pragma once

#include "basic/value.h"
#include "data/owndb.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace classify {

// The classes in the order of their tables (core::classTableNames()).
enum ClassIndex {
    ClassA = 0,  // aTable: both fit
    ClassB = 1,  // bTable: address and organisation too long
    ClassC = 2,  // cTable: only the address too long
    ClassD = 3,  // dTable: only the organisation too long
};

// The class of a record whose address and organisation are that many characters long; a text
// of exactly `lineChars` characters fits.
ClassIndex classOf(int addressChars, int unitChars, int lineChars);

// The eight columns a row of a class table holds, in the order a row is written.
const QStringList& classColumns();

// What a class-table column stores of a value: the value as one line of print
// (platform::fieldLine; null: empty text), cut to `definedSize` characters, without blanks
// left at the cut.
QString columnText(const platform::Value& value, int definedSize);

// The name of a class as the classification window shows it before a run ("A 类数据（字段长
// 正常）" …); messages name a class by it.
QString className(int classIndex);

// The text a class shows after a run: its prefix, "记录条数： " and the count.
QString countText(int classIndex, int count);

// Empties the four class tables together, in one transaction of the own database (a table
// another program dropped is made again, empty): a table that refuses (a statement it does not
// take) keeps its rows and is named in *refused, the others are emptied. The failure that kept
// every table from being emptied (the own database itself failing, a commit refused): then none is
// emptied, and *refused stays as it was.
platform::StoreError clearClassTables(platform::OwnDb& db, QStringList* refused);

// The rows each class table holds, as the classification window and class printing count them;
// 0 for a table that cannot be read. A class whose table the store refuses to open is named in
// *problems as the classification window names it (a table gone, core::classTableGone, followed
// once by what helps); a failure of the store itself is said there once for the four, unless one
// has been said already (`storeFailureSaid`). Unless it has, nothing added to *problems means
// every count was read.
std::array<int, 4> classRowCounts(platform::OwnDb& db, QStringList* problems,
                                  bool storeFailureSaid = false);

struct RunResult {
    enum class Status {
        NoRecords,  // nothing to classify (or no own database): nothing changed
        Done,       // every record classified
        Stopped,    // the print records were replaced or closed, or the pause said stop
        Failed,     // the own database failed: nothing of the run kept, the tables as before
    };
    Status status = Status::NoRecords;
    std::array<int, 4> counts{};  // rows written to each class table
    QString lastError;            // description of the last failure; empty when none
};

// Called while a run lets pending events run, with the position of the record classified
// last; false stops the run.
using Pause = std::function<bool(int position)>;
// The address line length the records are compared with (the label window's), asked afresh at
// every record.
using LineChars = std::function<int()>;

// Classifies every record of the shared print records, whatever page range is set: empties
// the four class tables, then writes one row per record to the table of its class, asking
// `lineChars` for the address line length at every record. The address and organisation are found
// by the field map; one that is null or not paired counts as empty text. A row a table refuses
// is dropped and the run goes on; the last failure is reported. A class table another program
// dropped is made again. The run is one transaction of the own database; `pause` is called
// every `pauseMs` milliseconds. When the print records are replaced or closed meanwhile (or
// `pause` says stop), the run stops and leaves the class tables empty. When the own database
// itself fails (it cannot be written or read: a full disk, the file-size limit …), the run ends
// there, its transaction ended with nothing of it kept, and says once what failed, why and what
// helps (Failed). Afterwards the print records stand on their last record, unless the run
// failed.
RunResult classifyPrintRecords(const LineChars& lineChars, const Pause& pause, int pauseMs);

}  // namespace classify
