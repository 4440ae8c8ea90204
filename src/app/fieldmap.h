// The field map of the main window: moving source columns and standard field names between
// the four lists, building the print records from the map, and the main window's 确认.
#pragma once

class mainFm1;

namespace app {

// Moves of source columns: 0 ">" checked List1 -> List2, 1 ">>" all List1 -> List2,
// 2 "<" checked List2 -> List1, 3 "<<" reset List1 to the browsed table's columns.
void moveColumns(mainFm1& w, int index);
// Moves of standard names: 0 "<" checked List4 -> List3, 1 "<<" all List4 -> List3,
// 2 ">" checked List3 -> List4, 3 ">>" reset List4 to the thirteen standard fields.
void moveStandardNames(mainFm1& w, int index);

// Replaces the print records with the mapped columns of the source table: false, a recordset
// that is not open and printRecordsProblem saying why, when the source or a column cannot be
// read.
bool buildPrintRecordset();
// The build that every print choice makes first; false when it could not read the records.
bool openMappedRecords();
// Tells the user that the print records could not be read, and why.
void reportUnreadRecords();
// The main window's activation: rebuilds once the label window has been left with 返回.
void activationRebuild();
// 确认: checks the pairing, builds, reports, and shows the print menu.
void confirmFieldMap(mainFm1& w);

}  // namespace app
