// The field map of the main window: moving source columns and standard field names between
// the four lists, building the print records from the map, and the main window's 确认.
#pragma once

class mainFm1;
class QString;

namespace app {

// Moves of source columns: 0 ">" checked List1 -> List2, 1 ">>" all List1 -> List2,
// 2 "<" checked List2 -> List1, 3 "<<" reset List1 to the browsed table's columns.
void moveColumns(mainFm1& w, int index);
// Moves of standard names: 0 "<" checked List4 -> List3, 1 "<<" all List4 -> List3,
// 2 ">" checked List3 -> List4, 3 ">>" reset List4 to the thirteen standard fields.
void moveStandardNames(mainFm1& w, int index);

// How a build of the print records went.
enum class RecordsBuild {
    Read,     // the print records are the mapped columns of the source table as it is now
    Kept,     // the file was being changed: the records read before stay, with every window
    NotRead,  // the source or a column cannot be read: the records are not open
};
// Replaces the print records with the mapped columns of the source table, read as the file is
// now. NotRead leaves a recordset that is not open and printRecordsProblem saying why; Kept
// leaves the print records as they were and printRecordsProblem empty. *why says what went
// wrong (empty when read).
RecordsBuild buildPrintRecordset(QString* why = nullptr);
// The build that every print choice makes first (nothing to build, Read, while no column is
// paired).
RecordsBuild openMappedRecords(QString* why = nullptr);
// Tells the user why a build did not read the records: records that cannot be read, or a file
// being changed whose records read before stay.
void reportBuild(RecordsBuild build, const QString& why);
// The main window's activation: rebuilds once the label window has been left with 返回.
void activationRebuild();
// 确认: checks the pairing, builds, reports, and shows the print menu.
void confirmFieldMap(mainFm1& w);

}  // namespace app
