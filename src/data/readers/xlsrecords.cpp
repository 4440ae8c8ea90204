#include "data/readers/xlsrecords.h"

#include "data/readers/bytesource.h"

#include <algorithm>
#include <cstddef>

namespace platform::readers {

namespace {

using T = XlsRecordTable;

// The versions that define a record. Where a version numbers a record anew, the old id is
// BIFF2-4's only; the rest are taken as every version's: files of one version hold records of
// another (Excel's save as 5.0/95 leaves BIFF8's), and the ids are one numbering.
enum class Versions : uint8_t {
    All,
    Older,  // only BIFF2-4: out of place in BIFF5 and BIFF8
};

// Where a record may stand in BIFF5 and BIFF8.
constexpr uint8_t Anywhere = T::InGlobals | T::InWorksheet | T::InChart | T::InOther;
constexpr uint8_t Sheets = T::InWorksheet | T::InChart | T::InOther;  // not among the globals
constexpr uint8_t NotInWorksheet = T::InGlobals | T::InChart | T::InOther;
constexpr uint8_t Worksheet = T::InWorksheet;  // only in a worksheet (pivot and query tables)
constexpr uint8_t Chart = T::InChart;          // only in a chart

// The record a record must follow, in BIFF5 and BIFF8.
enum class Follows : uint8_t {
    Any,
    Formula,       // right after a FORMULA (SHRFMLA, ARRAY, TABLE)
    FormulaText,   // a formula whose result is text, before the next cell (STRING)
    PivotView,     // a pivot table's SXVIEW
    QueryTable,    // a query table's QSI
    QueryOrPivot,  // either
};

// The body checks, for records whose length their body tells: each counts its own parts (a
// text's characters, its entries, its cells) or holds one drawing record, and must fill its record
// by that count. Bytes after the parts are the next records' swallowed by a length that is wrong.
enum class Body : uint8_t {
    None,
    HeaderFooter,      // its text (or nothing)
    ExternSheet,       // BIFF8: its references; BIFF5: one sheet's encoded name
    PageBreaks,        // its breaks
    Note,              // BIFF8: its author's name (up to two spare bytes)
    Selection,         // its ranges
    Font,              // its name
    Format,            // a number format: no more than its text (a text cut at the record's end
                       // is read as far as it goes)
    SheetEntry,        // BOUNDSHEET: the sheet's name
    Palette,           // its colours
    MergedCells,       // its ranges
    SupBook,           // BIFF8: the linked workbook's name and its sheets' names
    CondFmt,           // BIFF8: its ranges
    CodeName,          // BIFF8: its name
    Index,             // a place for each block of 32 rows from its first row to its last
    Style,             // a built-in style's 4 bytes, or a style's name
    DrawingSelection,  // BIFF8: one drawing record (0xF119) of the rest of its length
    Label,             // its text fills it (two spare bytes allowed)
    RString,           // its text, then its formatting runs, fill it
    String,            // its text fills it, or goes on in CONTINUE records
    ExternName,        // its name lies within it (its formula or values follow)
    Formula,           // its tokens, walked by their sizes, then the data its tokens keep after
    SharedFormula,     // the same, after its range and count of cells
    ArrayFormula,      // the same, after its range and flags
    MulRk,             // six bytes a cell, ending at the last column it names
    MulBlank,          // two bytes a cell, ending at the last column it names
    Future,            // a record of Excel 97 on (0x0800-0x08FF): its own id first, as every
                       // writer writes it
};

// A record's length rule in BIFF5 and BIFF8 (-1: none in that version).
enum class Size : uint8_t {
    Any,
    One,   // a (or b, where a writer gives another) bytes
    Body,  // as its body check says
};
struct Length {
    Size size = Size::Any;
    int8_t a5 = -1, b5 = -1, a8 = -1, b8 = -1;
    Body body = Body::None;
};
constexpr Length any() {
    return {};
}
constexpr Length one(int n5, int n8) {
    return {Size::One, static_cast<int8_t>(n5), -1, static_cast<int8_t>(n8), -1};
}
constexpr Length one(int n) {
    return one(n, n);
}
// One of two lengths in each version.
constexpr Length lengths(int a5, int b5, int a8, int b8) {
    return {Size::One, static_cast<int8_t>(a5), static_cast<int8_t>(b5), static_cast<int8_t>(a8),
            static_cast<int8_t>(b8)};
}
constexpr Length body(Body check) {
    return {Size::Body, -1, -1, -1, -1, check};
}

struct Row {
    uint16_t id;
    const char* name;
    Versions versions;
    uint8_t places;
    Follows follows;
    Length length;
};

constexpr Versions All = Versions::All, Older = Versions::Older;
constexpr Follows Any = Follows::Any;

// Every record id the BIFF2-8 documentation defines for the workbook stream, and those real
// writers write beyond it (each naming a public workbook that holds it), in the order of their ids.
// Lengths are held in BIFF5 and BIFF8 only, as every file of every writer in the public corpus of
// real workbooks has them: a record of another length is another record's bytes, or its length is
// damaged.
constexpr Row kRows[] = {
    // BIFF2 on: cells, rows, the sheet's and the workbook's settings
    {0x0000, "Dimensions2", All, Anywhere, Any, any()},  // 59074.xls holds one with a body in BIFF8
    {0x0001, "Blank2", Older, Anywhere, Any, any()},
    {0x0002, "Integer2", Older, Anywhere, Any, any()},
    {0x0003, "Number2", Older, Anywhere, Any, any()},
    {0x0004, "Label2", Older, Anywhere, Any, any()},
    {0x0005, "BoolErr2", Older, Anywhere, Any, any()},
    {0x0006, "Formula", All, Sheets, Any, body(Body::Formula)},
    {0x0007, "String2", Older, Anywhere, Any, any()},
    {0x0008, "Row2", Older, Anywhere, Any, any()},
    {0x0009, "Bof2", All, Anywhere, Any, any()},
    {0x000A, "Eof", All, Anywhere, Any, one(0)},
    {0x000B, "Index2", Older, Anywhere, Any, any()},
    {0x000C, "CalcCount", All, Anywhere, Any, one(2)},
    {0x000D, "CalcMode", All, Anywhere, Any, one(2)},
    {0x000E, "CalcPrecision", All, Anywhere, Any, one(2)},
    {0x000F, "CalcRefMode", All, Anywhere, Any, one(2)},
    {0x0010, "CalcDelta", All, Anywhere, Any, one(8)},
    {0x0011, "CalcIter", All, Anywhere, Any, one(2)},
    {0x0012, "Protect", All, Anywhere, Any, one(2)},
    {0x0013, "Password", All, Anywhere, Any, one(2)},
    {0x0014, "Header", All, Sheets, Any, body(Body::HeaderFooter)},
    {0x0015, "Footer", All, Sheets, Any, body(Body::HeaderFooter)},
    {0x0016, "ExternCount", All, Anywhere, Any, one(2)},
    {0x0017, "ExternSheet", All, Anywhere, Any, body(Body::ExternSheet)},
    {0x0018, "Lbl", All, Anywhere, Any, any()},
    {0x0019, "WinProtect", All, Anywhere, Any, one(2)},
    {0x001A, "VerticalPageBreaks", All, Sheets, Any, body(Body::PageBreaks)},
    {0x001B, "HorizontalPageBreaks", All, Sheets, Any, body(Body::PageBreaks)},
    {0x001C, "Note", All, Anywhere, Any, body(Body::Note)},
    {0x001D, "Selection", All, Sheets, Any, body(Body::Selection)},
    {0x001E, "Format2", Older, Anywhere, Any, any()},
    {0x001F, "BuiltInFmtCount2", Older, Anywhere, Any, any()},
    {0x0020, "ColumnDefault2", Older, Anywhere, Any, any()},
    {0x0021, "Array2", Older, Anywhere, Any, any()},
    {0x0022, "Date1904", All, NotInWorksheet, Any, one(2)},
    {0x0023, "ExternName", All, Anywhere, Any, body(Body::ExternName)},
    {0x0024, "ColWidth2", Older, Anywhere, Any, any()},
    {0x0025, "DefaultRowHeight2", Older, Anywhere, Any, any()},
    {0x0026, "LeftMargin", All, Sheets, Any, one(8)},
    {0x0027, "RightMargin", All, Sheets, Any, one(8)},
    {0x0028, "TopMargin", All, Sheets, Any, one(8)},
    {0x0029, "BottomMargin", All, Sheets, Any, one(8)},
    {0x002A, "PrintRowCol", All, Sheets, Any, one(2)},
    {0x002B, "PrintGrid", All, Sheets, Any, one(2)},
    {0x002F, "FilePass", All, Anywhere, Any, any()},
    {0x0031, "Font", All, NotInWorksheet, Any, body(Body::Font)},
    {0x0032, "Font2", Older, Anywhere, Any, any()},
    {0x0033, "PrintSize", All, Anywhere, Any, any()},
    // Written by the Jet database engine's export before each sheet's WINDOW2 (28772.xls,
    // bug_42794.xls, ex42564-21435.xls).
    {0x0034, "(Jet export)", All, Anywhere, Any, any()},
    {0x0036, "Table2", Older, Anywhere, Any, any()},
    {0x0037, "Table2b", Older, Anywhere, Any, any()},
    {0x003C, "Continue", All, Anywhere, Any, any()},
    // 18 bytes; 10 in BIFF5's 64130.xls.
    {0x003D, "Window1", All, Anywhere, Any, lengths(18, 10, 18, -1)},
    {0x003E, "Window2_2", Older, Anywhere, Any, any()},
    {0x0040, "Backup", All, NotInWorksheet, Any, one(2)},
    {0x0041, "Pane", All, Sheets, Any, any()},
    {0x0042, "CodePage", All, NotInWorksheet, Any, one(2)},
    {0x0043, "Xf2", Older, Anywhere, Any, any()},
    {0x0044, "Ixfe2", Older, Anywhere, Any, any()},
    {0x0045, "EFont2", Older, Anywhere, Any, any()},
    {0x004D, "Pls", All, Anywhere, Any, any()},
    {0x0050, "DCon", All, Anywhere, Any, any()},
    {0x0051, "DConRef", All, Anywhere, Any, any()},
    {0x0052, "DConName", All, Anywhere, Any, any()},
    {0x0055, "DefColWidth", All, Sheets, Any, one(2)},
    {0x0056, "BuiltInFmtCount3", Older, Anywhere, Any, any()},
    {0x0059, "XCT", All, Anywhere, Any, any()},
    {0x005A, "CRN", All, Anywhere, Any, any()},
    {0x005B, "FileSharing", All, Anywhere, Any, any()},
    {0x005C, "WriteAccess", All, NotInWorksheet, Any, any()},
    {0x005D, "Obj", All, Anywhere, Any, any()},
    {0x005E, "Uncalced", All, Anywhere, Any, any()},
    {0x005F, "CalcSaveRecalc", All, Anywhere, Any, one(2)},
    {0x0060, "Template", All, Anywhere, Any, one(0)},
    {0x0061, "Intl", All, Anywhere, Any, any()},
    {0x0063, "ObjProtect", All, Anywhere, Any, one(2)},
    // 12 bytes; the writers of four public workbooks (NoGutsRecords.xls, 53984.xls,
    // 61045_govdocs1_626534.xls, OddStyleRecord.xls) leave off its last, unused byte.
    {0x007D, "ColInfo", All, Sheets, Any, lengths(12, 11, 12, 11)},
    {0x007E, "Rk2", Older, Anywhere, Any, any()},
    {0x007F, "ImData", All, Anywhere, Any, any()},
    {0x0080, "Guts", All, Sheets, Any, one(8)},
    {0x0081, "WsBool", All, Sheets, Any, one(2)},
    {0x0082, "GridSet", All, Sheets, Any, one(2)},
    {0x0083, "HCenter", All, Sheets, Any, one(2)},
    {0x0084, "VCenter", All, Sheets, Any, one(2)},
    {0x0085, "BoundSheet", All, NotInWorksheet, Any, body(Body::SheetEntry)},
    {0x0086, "WriteProtect", All, NotInWorksheet, Any, any()},
    {0x0087, "AddIn", All, Anywhere, Any, any()},
    {0x0088, "Edg", All, Anywhere, Any, any()},
    {0x0089, "Pub", All, Anywhere, Any, any()},
    {0x008C, "Country", All, Anywhere, Any, one(4)},
    {0x008D, "HideObj", All, NotInWorksheet, Any, one(2)},
    {0x008E, "BundleSoffset", All, Anywhere, Any, any()},
    {0x008F, "BundleHeader", All, Anywhere, Any, any()},
    {0x0090, "Sort", All, Anywhere, Any, any()},
    {0x0091, "Sub", All, Anywhere, Any, any()},
    {0x0092, "Palette", All, NotInWorksheet, Any, body(Body::Palette)},
    {0x0094, "LhRecord", All, Anywhere, Any, any()},
    {0x0095, "LhnGraph", All, Anywhere, Any, any()},
    {0x0096, "Sound", All, Anywhere, Any, any()},
    {0x0097, "Sync", All, Anywhere, Any, any()},
    {0x0098, "LPr", All, Anywhere, Any, any()},
    {0x0099, "DxGCol", All, Sheets, Any, any()},
    {0x009A, "FnGroupName", All, Anywhere, Any, any()},
    {0x009B, "FilterMode", All, Anywhere, Any, any()},
    {0x009C, "BuiltInFnGroupCount", All, NotInWorksheet, Any, one(2)},
    {0x009D, "AutoFilterInfo", All, Anywhere, Any, one(2)},
    {0x009E, "AutoFilter", All, Anywhere, Any, any()},
    {0x00A0, "Scl", All, Sheets, Any, one(4)},
    {0x00A1, "Setup", All, Sheets, Any, one(34)},
    {0x00A9, "CoordList", All, Anywhere, Any, any()},
    {0x00AB, "Gcw", All, Anywhere, Any, any()},
    // scenarios, pivot tables, toolbars, drawings, shared strings
    {0x00AE, "ScenMan", All, Anywhere, Any, any()},
    {0x00AF, "Scenario", All, Anywhere, Any, any()},
    {0x00B0, "SxView", All, Sheets, Any, any()},
    {0x00B1, "Sxvd", All, Worksheet, Follows::PivotView, any()},
    {0x00B2, "Sxvi", All, Worksheet, Follows::PivotView, any()},
    {0x00B4, "SxIvd", All, Worksheet, Follows::PivotView, any()},
    {0x00B5, "SxLi", All, Worksheet, Follows::PivotView, any()},
    {0x00B6, "SxPi", All, Worksheet, Follows::PivotView, any()},
    {0x00B8, "DocRoute", All, NotInWorksheet, Any, any()},
    {0x00B9, "RecipName", All, NotInWorksheet, Any, any()},
    {0x00BC, "ShrFmla5", All, Sheets, Follows::Formula, body(Body::SharedFormula)},
    {0x00BD, "MulRk", All, Sheets, Any, body(Body::MulRk)},
    {0x00BE, "MulBlank", All, Sheets, Any, body(Body::MulBlank)},
    {0x00BF, "ToolbarHdr", All, Anywhere, Any, one(0)},
    {0x00C0, "ToolbarEnd", All, Anywhere, Any, one(0)},
    {0x00C1, "Mms", All, NotInWorksheet, Any, one(2)},
    {0x00C2, "AddMenu", All, Anywhere, Any, any()},
    {0x00C3, "DelMenu", All, Anywhere, Any, any()},
    {0x00C5, "SxDi", All, Worksheet, Follows::PivotView, any()},
    {0x00C6, "SxDb", All, Anywhere, Any, any()},
    {0x00C7, "SxFdb", All, Anywhere, Any, any()},
    {0x00C8, "SxDbb", All, Anywhere, Any, any()},
    {0x00C9, "SxNum", All, Anywhere, Any, any()},
    {0x00CA, "SxBool", All, Anywhere, Any, any()},
    {0x00CB, "SxErr", All, Anywhere, Any, any()},
    {0x00CC, "SxInt", All, Anywhere, Any, any()},
    {0x00CD, "SxString", All, Anywhere, Any, any()},
    {0x00CE, "SxDtr", All, Anywhere, Any, any()},
    {0x00CF, "SxNil", All, Anywhere, Any, any()},
    {0x00D0, "SxTbl", All, Anywhere, Any, any()},
    {0x00D1, "SxTbrgiitm", All, Anywhere, Any, any()},
    {0x00D2, "SxTbpg", All, Anywhere, Any, any()},
    {0x00D3, "ObProj", All, Anywhere, Any, any()},
    {0x00D5, "SxStreamId", All, Anywhere, Any, one(2)},
    {0x00D6, "RString", All, Sheets, Any, body(Body::RString)},
    {0x00D7, "DbCell", All, Sheets, Any, any()},
    {0x00D8, "SxRng", All, Anywhere, Any, any()},
    {0x00D9, "SxIsxoper", All, Anywhere, Any, any()},
    {0x00DA, "BookBool", All, NotInWorksheet, Any, one(2)},
    // A query table's: 45365.xls, 57456.xls and MRExtraLines.xls hold it after its QSI.
    {0x00DC, "DbOrParamQry", All, Worksheet, Follows::QueryTable, any()},
    {0x00DD, "ScenarioProtect", All, Anywhere, Any, one(2)},
    {0x00DE, "OleObjectSize", All, Anywhere, Any, any()},
    {0x00DF, "UddDesc", All, Anywhere, Any, any()},
    {0x00E0, "Xf", All, NotInWorksheet, Any, one(16, 20)},
    {0x00E1, "InterfaceHdr", All, NotInWorksheet, Any, one(0, 2)},
    // Empty; the writers of 51670.xls and 47251.xls give it two bytes in BIFF8.
    {0x00E2, "InterfaceEnd", All, NotInWorksheet, Any, lengths(0, -1, 0, 2)},
    {0x00E3, "SxVs", All, Anywhere, Any, any()},
    {0x00E5, "MergeCells", All, Sheets, Any, body(Body::MergedCells)},
    {0x00E9, "BkHim", All, Anywhere, Any, any()},
    {0x00EA, "TabIdConf", All, Anywhere, Any, any()},
    {0x00EB, "MsoDrawingGroup", All, Anywhere, Any, any()},
    {0x00EC, "MsoDrawing", All, Anywhere, Any, any()},
    {0x00ED, "MsoDrawingSelection", All, Anywhere, Any, body(Body::DrawingSelection)},
    {0x00EF, "PhoneticInfo", All, Anywhere, Any, any()},
    {0x00F0, "SxRule", All, Worksheet, Follows::PivotView, any()},
    {0x00F1, "SxEx", All, Worksheet, Follows::PivotView, any()},
    {0x00F2, "SxFilt", All, Worksheet, Follows::PivotView, any()},
    {0x00F4, "SxDxf", All, Worksheet, Follows::PivotView, any()},
    {0x00F5, "SxItm", All, Worksheet, Follows::PivotView, any()},
    {0x00F6, "SxName", All, Worksheet, Follows::PivotView, any()},
    {0x00F7, "SxSelect", All, Worksheet, Follows::PivotView, any()},
    {0x00F8, "SxPair", All, Worksheet, Follows::PivotView, any()},
    {0x00F9, "SxFmla", All, Worksheet, Follows::PivotView, any()},
    {0x00FB, "SxFormat", All, Worksheet, Follows::PivotView, any()},
    {0x00FC, "Sst", All, NotInWorksheet, Any, any()},
    {0x00FD, "LabelSst", All, Sheets, Any, one(-1, 10)},
    {0x00FF, "ExtSst", All, NotInWorksheet, Any, any()},
    {0x0100, "SxVdEx", All, Worksheet, Follows::PivotView, any()},
    {0x0103, "SxFormula", All, Worksheet, Follows::PivotView, any()},
    {0x0122, "SxDbEx", All, Anywhere, Any, one(12)},
    // revisions, users, links, conditional formats, validation, hyperlinks
    {0x0137, "RrdInsDel", All, Anywhere, Any, any()},
    {0x0138, "RrdHead", All, Anywhere, Any, any()},
    {0x013D, "RrTabId", All, Anywhere, Any, any()},
    {0x0140, "RrdMove", All, Anywhere, Any, any()},
    {0x014A, "RrFormat", All, Anywhere, Any, any()},
    {0x014B, "RrAutoFmt", All, Anywhere, Any, any()},
    {0x014D, "RrInsertSh", All, Anywhere, Any, any()},
    {0x014E, "RrdMoveBegin", All, Anywhere, Any, any()},
    {0x014F, "RrdMoveEnd", All, Anywhere, Any, any()},
    {0x0150, "RrdInsDelBegin", All, Anywhere, Any, any()},
    {0x0151, "RrdInsDelEnd", All, Anywhere, Any, any()},
    {0x0152, "RrdConflict", All, Anywhere, Any, any()},
    {0x0153, "RrdDefName", All, Anywhere, Any, any()},
    {0x0154, "RrdRstEtxp", All, Anywhere, Any, any()},
    {0x0155, "(revisions)", All, Anywhere, Any, any()},
    {0x0156, "(revisions)", All, Anywhere, Any, any()},
    {0x0157, "(revisions)", All, Anywhere, Any, any()},
    {0x015F, "LRng", All, Anywhere, Any, any()},
    {0x0160, "UsesElfs", All, NotInWorksheet, Any, one(2)},
    {0x0161, "Dsf", All, NotInWorksheet, Any, one(2)},
    {0x0162, "Xl5Modify", All, Anywhere, Any, any()},
    {0x0191, "(shared workbook)", All, Anywhere, Any, any()},
    {0x0192, "CbUsr", All, Anywhere, Any, any()},
    {0x0193, "(shared workbook)", All, Anywhere, Any, any()},
    {0x0194, "(shared workbook)", All, Anywhere, Any, any()},
    {0x0195, "(shared workbook)", All, Anywhere, Any, any()},
    {0x0196, "RrdInfo", All, Anywhere, Any, any()},
    {0x0197, "BcUsrs", All, Anywhere, Any, any()},
    {0x0198, "UsrExcl", All, Anywhere, Any, any()},
    {0x01A9, "UserBView", All, Anywhere, Any, any()},
    {0x01AA, "UserSViewBegin", All, Anywhere, Any, any()},
    {0x01AB, "UserSViewEnd", All, Anywhere, Any, any()},
    {0x01AC, "RrdUserView", All, Anywhere, Any, any()},
    {0x01AD, "Qsi", All, Anywhere, Any, any()},
    {0x01AE, "SupBook", All, NotInWorksheet, Any, body(Body::SupBook)},
    {0x01AF, "Prot4Rev", All, NotInWorksheet, Any, one(2)},
    {0x01B0, "CondFmt", All, Anywhere, Any, body(Body::CondFmt)},
    {0x01B1, "CF", All, Anywhere, Any, any()},
    {0x01B2, "DVal", All, Sheets, Any, any()},
    {0x01B5, "DConBin", All, Anywhere, Any, any()},
    {0x01B6, "TxO", All, Anywhere, Any, any()},
    {0x01B7, "RefreshAll", All, NotInWorksheet, Any, one(2)},
    {0x01B8, "HLink", All, Sheets, Any, any()},
    {0x01B9, "Lel", All, Anywhere, Any, any()},
    {0x01BA, "CodeName", All, Anywhere, Any, body(Body::CodeName)},
    {0x01BB, "SxFdbType", All, Anywhere, Any, any()},
    {0x01BC, "Prot4RevPass", All, NotInWorksheet, Any, one(2)},
    {0x01BD, "ObNoMacros", All, Anywhere, Any, one(0)},
    {0x01BE, "Dv", All, Sheets, Any, any()},
    {0x01C0, "Excel9File", All, Anywhere, Any, one(0)},
    {0x01C1, "RecalcId", All, Anywhere, Any, one(8)},
    {0x01C2, "EntExU2", All, Anywhere, Any, any()},
    // BIFF3 on
    // 10 bytes in BIFF5, 14 in BIFF8; the writer of 61045_govdocs1_626534.xls pads it with two.
    {0x0200, "Dimensions", All, Sheets, Any, lengths(10, -1, 14, 16)},
    {0x0201, "Blank", All, Sheets, Any, one(6)},
    {0x0203, "Number", All, Sheets, Any, one(14)},
    {0x0204, "Label", All, Sheets, Any, body(Body::Label)},
    // 8 bytes; the writer of countblankExamples.xls pads it with one.
    {0x0205, "BoolErr", All, Sheets, Any, lengths(8, 9, 8, 9)},
    // BIFF3's FORMULA id, and BIFF4's, which the writer of WrongFormulaRecordType.xls keeps in
    // BIFF8: read as FORMULA, in the stream's own layout.
    {0x0206, "Formula3", All, Sheets, Any, body(Body::Formula)},
    {0x0207, "String", All, Sheets, Follows::FormulaText, body(Body::String)},
    {0x0208, "Row", All, Sheets, Any, one(16)},
    {0x0209, "Bof3", All, Anywhere, Any, any()},
    {0x020B, "Index", All, Sheets, Any, body(Body::Index)},
    {0x0218, "Lbl3", Older, Anywhere, Any, any()},
    {0x0221, "Array", All, Sheets, Follows::Formula, body(Body::ArrayFormula)},
    {0x0223, "ExternName3", Older, Anywhere, Any, any()},
    {0x0225, "DefaultRowHeight", All, Sheets, Any, one(4)},
    {0x0231, "Font3", Older, Anywhere, Any, any()},
    // 16 bytes; the writer of 44958_1.xls gives it 18.
    {0x0236, "Table", All, Sheets, Follows::Formula, lengths(16, -1, 16, 18)},
    {0x023E, "Window2", All, Sheets, Any, any()},
    {0x0243, "Xf3", Older, Anywhere, Any, any()},
    {0x027E, "Rk", All, Sheets, Any, one(10)},
    {0x0293, "Style", All, NotInWorksheet, Any, body(Body::Style)},
    // BIFF4 on
    {0x0406, "Formula4", All, Sheets, Any, body(Body::Formula)},
    {0x0409, "Bof4", All, Anywhere, Any, any()},
    {0x0418, "BigName", All, Anywhere, Any, any()},
    {0x041E, "Format", All, NotInWorksheet, Any, body(Body::Format)},
    {0x043C, "ContinueBigName", All, Anywhere, Any, any()},
    {0x0443, "Xf4", Older, Anywhere, Any, any()},
    {0x04BC, "ShrFmla", All, Sheets, Follows::Formula, body(Body::SharedFormula)},
    // Excel 97 on: future records of later versions
    {0x0800, "HLinkTooltip", All, Anywhere, Any, body(Body::Future)},
    {0x0801, "WebPub", All, Anywhere, Any, body(Body::Future)},
    {0x0802, "QsiSxTag", All, Worksheet, Follows::QueryOrPivot, body(Body::Future)},
    {0x0803, "DbQueryExt", All, Worksheet, Follows::QueryOrPivot, body(Body::Future)},
    {0x0804, "ExtString", All, Worksheet, Follows::QueryOrPivot, body(Body::Future)},
    {0x0805, "TxtQry", All, Worksheet, Follows::QueryOrPivot, body(Body::Future)},
    {0x0806, "Qsir", All, Worksheet, Follows::QueryTable, body(Body::Future)},
    {0x0807, "Qsif", All, Worksheet, Follows::QueryTable, body(Body::Future)},
    {0x0808, "RrdTqsif", All, Anywhere, Any, body(Body::Future)},
    {0x0809, "Bof", All, Anywhere, Any, any()},
    {0x080A, "OleDbConn", All, Worksheet, Follows::QueryOrPivot, body(Body::Future)},
    {0x080B, "WOpt", All, Anywhere, Any, body(Body::Future)},
    {0x080C, "SxViewEx", All, Anywhere, Any, body(Body::Future)},
    {0x080D, "SxTh", All, Anywhere, Any, body(Body::Future)},
    {0x080E, "SxPiEx", All, Anywhere, Any, body(Body::Future)},
    {0x080F, "SxVdtEx", All, Anywhere, Any, body(Body::Future)},
    {0x0810, "SxViewEx9", All, Anywhere, Any, body(Body::Future)},
    {0x0812, "ContinueFrt", All, Anywhere, Any, body(Body::Future)},
    {0x0813, "RealTimeData", All, Anywhere, Any, body(Body::Future)},
    {0x0850, "ChartFrtInfo", All, Anywhere, Any, body(Body::Future)},
    {0x0851, "FrtWrapper", All, Anywhere, Any, body(Body::Future)},
    {0x0852, "StartBlock", All, Anywhere, Any, body(Body::Future)},
    {0x0853, "EndBlock", All, Anywhere, Any, body(Body::Future)},
    {0x0854, "StartObject", All, Anywhere, Any, body(Body::Future)},
    {0x0855, "EndObject", All, Anywhere, Any, body(Body::Future)},
    {0x0856, "CatLab", All, Anywhere, Any, body(Body::Future)},
    {0x0857, "YMult", All, Anywhere, Any, body(Body::Future)},
    {0x0858, "SxViewLink", All, Anywhere, Any, body(Body::Future)},
    {0x0859, "PivotChartBits", All, Anywhere, Any, body(Body::Future)},
    {0x085A, "FrtFontList", All, Anywhere, Any, body(Body::Future)},
    {0x0862, "SheetExt", All, Anywhere, Any, body(Body::Future)},
    {0x0863, "BookExt", All, Anywhere, Any, body(Body::Future)},
    {0x0864, "SxAddl", All, Anywhere, Any, body(Body::Future)},
    {0x0865, "CrErr", All, Anywhere, Any, body(Body::Future)},
    {0x0866, "HfPicture", All, Anywhere, Any, body(Body::Future)},
    {0x0867, "FeatHdr", All, Anywhere, Any, body(Body::Future)},
    {0x0868, "Feat", All, Anywhere, Any, body(Body::Future)},
    {0x086A, "DataLabExt", All, Anywhere, Any, body(Body::Future)},
    {0x086B, "DataLabExtContents", All, Anywhere, Any, body(Body::Future)},
    {0x086C, "CellWatch", All, Anywhere, Any, body(Body::Future)},
    {0x0871, "FeatHdr11", All, Anywhere, Any, body(Body::Future)},
    {0x0872, "Feature11", All, Anywhere, Any, body(Body::Future)},
    {0x0874, "DropDownObjIds", All, Anywhere, Any, body(Body::Future)},
    {0x0875, "ContinueFrt11", All, Anywhere, Any, body(Body::Future)},
    {0x0876, "DConn", All, Anywhere, Any, body(Body::Future)},
    {0x0877, "List12", All, Anywhere, Any, body(Body::Future)},
    {0x0878, "Feature12", All, Anywhere, Any, body(Body::Future)},
    {0x0879, "CondFmt12", All, Anywhere, Any, body(Body::Future)},
    {0x087A, "CF12", All, Anywhere, Any, body(Body::Future)},
    {0x087B, "CFEx", All, Anywhere, Any, body(Body::Future)},
    {0x087C, "XfCrc", All, Anywhere, Any, body(Body::Future)},
    {0x087D, "XfExt", All, Anywhere, Any, body(Body::Future)},
    {0x087E, "AutoFilter12", All, Anywhere, Any, body(Body::Future)},
    {0x087F, "ContinueFrt12", All, Anywhere, Any, body(Body::Future)},
    {0x0884, "MdtInfo", All, Anywhere, Any, body(Body::Future)},
    {0x0885, "MdxStr", All, Anywhere, Any, body(Body::Future)},
    {0x0886, "MdxTuple", All, Anywhere, Any, body(Body::Future)},
    {0x0887, "MdxSet", All, Anywhere, Any, body(Body::Future)},
    {0x0888, "MdxProp", All, Anywhere, Any, body(Body::Future)},
    {0x0889, "MdxKpi", All, Anywhere, Any, body(Body::Future)},
    {0x088A, "Mdb", All, Anywhere, Any, body(Body::Future)},
    {0x088B, "Plv", All, Anywhere, Any, body(Body::Future)},
    {0x088C, "Compat12", All, Anywhere, Any, body(Body::Future)},
    {0x088D, "Dxf", All, Anywhere, Any, body(Body::Future)},
    {0x088E, "TableStyles", All, Anywhere, Any, body(Body::Future)},
    {0x088F, "TableStyle", All, Anywhere, Any, body(Body::Future)},
    {0x0890, "TableStyleElement", All, Anywhere, Any, body(Body::Future)},
    {0x0892, "StyleExt", All, Anywhere, Any, body(Body::Future)},
    {0x0893, "NamePublish", All, Anywhere, Any, body(Body::Future)},
    {0x0894, "NameCmt", All, Anywhere, Any, body(Body::Future)},
    {0x0895, "SortData", All, Anywhere, Any, body(Body::Future)},
    {0x0896, "Theme", All, Anywhere, Any, body(Body::Future)},
    {0x0897, "GuidTypeLib", All, Anywhere, Any, body(Body::Future)},
    {0x0898, "FnGrp12", All, Anywhere, Any, body(Body::Future)},
    {0x0899, "NameFnGrp12", All, Anywhere, Any, body(Body::Future)},
    {0x089A, "MtrSettings", All, Anywhere, Any, body(Body::Future)},
    {0x089B, "CompressPictures", All, Anywhere, Any, body(Body::Future)},
    {0x089C, "HeaderFooter", All, Anywhere, Any, body(Body::Future)},
    {0x089D, "CrtLayout12", All, Anywhere, Any, body(Body::Future)},
    {0x089E, "CrtMlFrt", All, Anywhere, Any, body(Body::Future)},
    {0x089F, "CrtMlFrtContinue", All, Anywhere, Any, body(Body::Future)},
    {0x08A3, "ForceFullCalculation", All, Anywhere, Any, body(Body::Future)},
    {0x08A4, "ShapePropsStream", All, Anywhere, Any, body(Body::Future)},
    {0x08A5, "TextPropsStream", All, Anywhere, Any, body(Body::Future)},
    {0x08A6, "RichTextStream", All, Anywhere, Any, body(Body::Future)},
    {0x08A7, "CrtLayout12A", All, Anywhere, Any, body(Body::Future)},
    // Written by Excel 2010 on, beyond the documentation: 0x08C8 in sheets, 0x08D6 among the
    // globals, 0x08C9-0x08CB in charts (48180.xls, 53972.xls).
    {0x08C8, "(Excel 2010)", All, Anywhere, Any, body(Body::Future)},
    {0x08C9, "(Excel 2010)", All, Anywhere, Any, body(Body::Future)},
    {0x08CA, "(Excel 2010)", All, Anywhere, Any, body(Body::Future)},
    {0x08CB, "(Excel 2010)", All, Anywhere, Any, body(Body::Future)},
    {0x08D6, "(Excel 2010)", All, Anywhere, Any, body(Body::Future)},
    // A chart's records, only inside a chart's substream
    {0x1001, "Units", All, Chart, Any, any()},
    {0x1002, "Chart", All, Chart, Any, any()},
    {0x1003, "Series", All, Chart, Any, any()},
    {0x1006, "DataFormat", All, Chart, Any, any()},
    {0x1007, "LineFormat", All, Chart, Any, any()},
    {0x1009, "MarkerFormat", All, Chart, Any, any()},
    {0x100A, "AreaFormat", All, Chart, Any, any()},
    {0x100B, "PieFormat", All, Chart, Any, any()},
    {0x100C, "AttachedLabel", All, Chart, Any, any()},
    {0x100D, "SeriesText", All, Chart, Any, any()},
    {0x1014, "ChartFormat", All, Chart, Any, any()},
    {0x1015, "Legend", All, Chart, Any, any()},
    {0x1016, "SeriesList", All, Chart, Any, any()},
    {0x1017, "Bar", All, Chart, Any, any()},
    {0x1018, "Line", All, Chart, Any, any()},
    {0x1019, "Pie", All, Chart, Any, any()},
    {0x101A, "Area", All, Chart, Any, any()},
    {0x101B, "Scatter", All, Chart, Any, any()},
    {0x101C, "CrtLine", All, Chart, Any, any()},
    {0x101D, "Axis", All, Chart, Any, any()},
    {0x101E, "Tick", All, Chart, Any, any()},
    {0x101F, "ValueRange", All, Chart, Any, any()},
    {0x1020, "CatSerRange", All, Chart, Any, any()},
    {0x1021, "AxisLine", All, Chart, Any, any()},
    {0x1022, "CrtLink", All, Chart, Any, any()},
    {0x1024, "DefaultText", All, Chart, Any, any()},
    {0x1025, "Text", All, Chart, Any, any()},
    {0x1026, "FontX", All, Chart, Any, any()},
    {0x1027, "ObjectLink", All, Chart, Any, any()},
    {0x1032, "Frame", All, Chart, Any, any()},
    {0x1033, "Begin", All, Chart, Any, any()},
    {0x1034, "End", All, Chart, Any, any()},
    {0x1035, "PlotArea", All, Chart, Any, any()},
    {0x103A, "Chart3d", All, Chart, Any, any()},
    {0x103C, "PicF", All, Chart, Any, any()},
    {0x103D, "DropBar", All, Chart, Any, any()},
    {0x103E, "Radar", All, Chart, Any, any()},
    {0x103F, "Surf", All, Chart, Any, any()},
    {0x1040, "RadarArea", All, Chart, Any, any()},
    {0x1041, "AxisParent", All, Chart, Any, any()},
    {0x1043, "LegendException", All, Chart, Any, any()},
    {0x1044, "ShtProps", All, Chart, Any, any()},
    {0x1045, "SerToCrt", All, Chart, Any, any()},
    {0x1046, "AxesUsed", All, Chart, Any, any()},
    {0x1048, "SBaseRef", All, Chart, Any, any()},
    {0x104A, "SerParent", All, Chart, Any, any()},
    {0x104B, "SerAuxTrend", All, Chart, Any, any()},
    {0x104E, "IFmtRecord", All, Chart, Any, any()},
    {0x104F, "Pos", All, Chart, Any, any()},
    {0x1050, "AlRuns", All, Chart, Any, any()},
    {0x1051, "Brai", All, Chart, Any, any()},
    // In a chart of 64130.xls, beyond the documentation.
    {0x1052, "(64130.xls)", All, Chart, Any, any()},
    {0x1053, "(64130.xls)", All, Chart, Any, any()},
    {0x1054, "(64130.xls)", All, Chart, Any, any()},
    {0x1055, "(64130.xls)", All, Chart, Any, any()},
    {0x1057, "(64130.xls)", All, Chart, Any, any()},
    {0x1058, "(64130.xls)", All, Chart, Any, any()},
    {0x105B, "SerAuxErrBar", All, Chart, Any, any()},
    // Excel writes its chart colours among the workbook's globals too (35564.xls, 31661.xls and
    // 21 more public workbooks).
    {0x105C, "ClrtClient", All, Chart | T::InGlobals, Any, any()},
    {0x105D, "SerFmt", All, Chart, Any, any()},
    {0x105F, "Chart3DBarShape", All, Chart, Any, any()},
    {0x1060, "Fbi", All, Chart, Any, any()},
    {0x1061, "BopPop", All, Chart, Any, any()},
    {0x1062, "AxcExt", All, Chart, Any, any()},
    {0x1063, "Dat", All, Chart, Any, any()},
    {0x1064, "PlotGrowth", All, Chart, Any, any()},
    {0x1065, "SiIndex", All, Chart, Any, any()},
    {0x1066, "GelFrame", All, Chart, Any, any()},
    {0x1067, "BopPopCustom", All, Chart, Any, any()},
    {0x1068, "Fbi2", All, Chart, Any, any()},
};

constexpr bool sortedById() {
    for (size_t i = 1; i < std::size(kRows); ++i)
        if (kRows[i - 1].id >= kRows[i].id) return false;
    return true;
}
static_assert(sortedById(), "one row per record id, in the order of the ids");

// A chart's record stands in a chart's substream only (where a real writer puts one elsewhere,
// its row says where).
bool chartRecord(const Row& row) {
    return (row.places & (T::InWorksheet | T::InOther)) == 0;
}

// The margin records after which one writer (of the public BOOK_in_capitals.xls) leaves a lone
// record of four zero bytes.
bool isMargin(int type) {
    return type >= XlsId::LeftMargin && type <= XlsId::BottomMargin;
}

// Where a BIFF8 text (a count of `countBytes` bytes, a flag byte, the counts of formatting runs and
// phonetic data where the flags say so, the characters, the runs and the data) that starts at `at`
// ends, whether or not the record holds all of it.
int64_t textEnd8(const XlsRecord& r, int64_t at, int countBytes = 2) {
    if (at + countBytes + 1 > r.length) return int64_t(r.length) + 1;
    const int count = countBytes == 2 ? static_cast<int>(le16(r.body + at)) : r.body[at];
    const int flags = r.body[at + countBytes];
    int64_t end = at + countBytes + 1;
    int runs = 0;
    uint32_t ext = 0;
    if (flags & 0x08) {
        if (end + 2 > r.length) return int64_t(r.length) + 1;
        runs = static_cast<int>(le16(r.body + end));
        end += 2;
    }
    if (flags & 0x04) {
        if (end + 4 > r.length) return int64_t(r.length) + 1;
        ext = le32(r.body + end);
        end += 4;
    }
    return end + int64_t(count) * ((flags & 0x01) ? 2 : 1) + int64_t(runs) * 4 + ext;
}

// Where a BIFF5 text (a 16-bit count of bytes, then the bytes) that starts at `at` ends.
int64_t textEnd5(const XlsRecord& r, int at) {
    if (at + 2 > r.length) return int64_t(r.length) + 1;
    return at + 2 + int64_t(le16(r.body + at));
}

// Whether `bytes` bytes hold a BIFF5 name of `count` characters. Excel counts bytes; Gnumeric's
// BIFF5 export counts characters in some names (a font's, a style's, a header's, a sheet
// reference's), of one or two bytes each in a double-byte code page or UTF-16
// (gnm-addresses-biff7.xls).
bool holdsChars(uint32_t count, int64_t bytes) {
    return bytes >= count && bytes <= 2 * int64_t(count);
}

// Whether a count of `parts` parts of `part` bytes after `head` bytes fills the record.
bool partsFill(const XlsRecord& r, int head, uint32_t parts, int part) {
    return r.length == head + int64_t(parts) * part;
}

constexpr const char* kLonger = "a text is longer than its record";
constexpr const char* kShorter = "a text is shorter than its record";
constexpr const char* kOtherLength = "a record of another length than its kind has";
constexpr const char* kNotFilled = "a record holds another length than its parts";

// The size of a formula's token `t` after its first byte, in BIFF5 and BIFF8, where it is one
// size: -1 where no token has that byte (BIFF2-4's tokens among them), -2 where the size is in the
// token (a text, an attribute).
int tokenSize(int t, bool biff8) {
    if (t < 0x20) {
        switch (t) {
            case 0x01:  // ptgExp: the cell of a shared or array formula
            case 0x02:  // ptgTbl: the cell of a data table
                return 4;
            case 0x17:  // ptgStr
            case 0x19:  // ptgAttr
                return -2;
            case 0x1C:  // ptgErr
            case 0x1D:  // ptgBool
                return 1;
            case 0x1E:  // ptgInt
                return 2;
            case 0x1F:  // ptgNum
                return 8;
            default:  // the operators, the parenthesis and the missing argument
                return t >= 0x03 && t <= 0x16 ? 0 : -1;
        }
    }
    if (t >= 0x80) return -1;
    // The classed tokens: reference, value or array class in bits 5-6.
    switch (t & 0x1F) {
        case 0x00:  // ptgArray (its values follow the formula)
            return 7;
        case 0x01:  // ptgFunc
        case 0x09:  // ptgMemFunc
        case 0x0E:  // ptgMemAreaN
        case 0x0F:  // ptgMemNoMemN
            return 2;
        case 0x02:  // ptgFuncVar
            return 3;
        case 0x03:  // ptgName
            return biff8 ? 4 : 14;
        case 0x04:  // ptgRef
        case 0x0A:  // ptgRefErr
        case 0x0C:  // ptgRefN
            return biff8 ? 4 : 3;
        case 0x05:  // ptgArea
        case 0x0B:  // ptgAreaErr
        case 0x0D:  // ptgAreaN
            return biff8 ? 8 : 6;
        case 0x06:  // ptgMemArea (its areas follow the formula)
        case 0x07:  // ptgMemErr
        case 0x08:  // ptgMemNoMem
            return 6;
        case 0x19:  // ptgNameX
            return biff8 ? 6 : 24;
        case 0x1A:  // ptgRef3d
        case 0x1C:  // ptgRefErr3d
            return biff8 ? 6 : 17;
        case 0x1B:  // ptgArea3d
        case 0x1D:  // ptgAreaErr3d
            return biff8 ? 10 : 20;
        default:
            return -1;
    }
}

// Where the values of an array constant that start at `at` end (its columns less one, its rows
// less one, then each value: a type byte, then 8 bytes or a text), -1 where the record ends first.
int64_t arrayEnd(const XlsRecord& r, int64_t at, bool biff8) {
    if (at + 3 > r.length) return -1;
    int64_t values = int64_t(r.body[at] + 1) * (le16(r.body + at + 1) + 1);
    at += 3;
    for (; values > 0; --values) {
        if (at >= r.length) return -1;
        const int type = r.body[at++];
        switch (type) {
            case 0x00:  // empty
            case 0x01:  // a number
            case 0x04:  // a logical value
            case 0x10:  // an error value
                at += 8;
                break;
            case 0x02:  // a text: BIFF8's with a 16-bit count and a flag byte, BIFF5's bytes
                if (biff8) {
                    if (at + 3 > r.length) return -1;
                    at += 3 + int64_t(le16(r.body + at)) * ((r.body[at + 2] & 0x01) ? 2 : 1);
                } else {
                    at += 1 + int64_t(r.body[at]);
                }
                break;
            default:
                return -1;
        }
    }
    return at <= r.length ? at : -1;
}

// A formula in a record: the formula's length in bytes at `lengthAt` (a FORMULA's after its cell,
// result, flags and a reserved field; a shared formula's after its range and count; an array
// formula's after its range, flags and a reserved field), the formula's tokens walked by their
// sizes, then the data some tokens keep after the formula, in the order of the tokens (an array
// constant's values, a kept area's ranges), up to the record's end. Nullptr where they fill the
// record, else why not.
const char* formulaFault(const XlsRecord& r, int version, int lengthAt) {
    const unsigned char* b = r.body;
    const int at0 = lengthAt + 2;
    if (r.length < at0 || static_cast<int>(le16(b + lengthAt)) > r.length - at0)
        return "a formula is longer than its record";
    const bool biff8 = version == 8;
    const int64_t end = at0 + le16(b + lengthAt);
    int64_t at = at0, kept = end;
    while (at < end) {
        const int t = b[at++];
        int size = tokenSize(t, biff8);
        if (size == -1) return "a formula holds a token no Excel version has";
        if (size == -2) {
            if (t == 0x17) {  // a text: a count of characters, BIFF8's a flag byte
                if (at + (biff8 ? 2 : 1) > end) return "a formula's tokens run past it";
                size = biff8 ? 2 + b[at] * ((b[at + 1] & 0x01) ? 2 : 1) : 1 + b[at];
            } else {  // an attribute: a choice holds a jump for each choice and one more
                if (at + 3 > end) return "a formula's tokens run past it";
                size = 3 + ((b[at] & 0x04) ? 2 * (le16(b + at + 1) + 1) : 0);
            }
        }
        at += size;
        if ((t & 0x9F) == 0x00 && t != 0x00) {
            kept = arrayEnd(r, kept, biff8);
        } else if ((t & 0x9F) == 0x06 && t != 0x06) {
            kept = kept + 2 > r.length ? -1 : kept + 2 + int64_t(le16(b + kept)) * (biff8 ? 8 : 6);
        }
        if (kept < 0 || kept > r.length) return "a formula's kept data run past its record";
    }
    if (at != end) return "a formula's tokens run past it";
    if (kept != r.length) return "a formula's record holds more than its formula";
    return nullptr;
}

// The named body checks (BIFF5 and BIFF8): nullptr where the body fits, else why not.
const char* bodyFault(Body check, const XlsRecord& r, int version) {
    const unsigned char* b = r.body;
    const int len = r.length;
    const bool biff8 = version == 8;
    switch (check) {
        case Body::None:
            return nullptr;
        case Body::HeaderFooter:
            // Empty, or a text. The writer of 61287.xls gives an empty one a count of 0 only.
            if (len == 0 || (biff8 && len == 2 && le16(b) == 0)) return nullptr;
            if (biff8) return textEnd8(r, 0) == len ? nullptr : kNotFilled;
            return holdsChars(b[0], len - 1) ? nullptr : kNotFilled;
        case Body::ExternSheet:
            // BIFF8: 6 bytes a reference. BIFF5: a count, then the encoded name: a type byte (1
            // byte of itself for the own workbook, 0x04, or an add-in, 0x3A) and the name.
            if (len < 2) return kNotFilled;
            if (biff8) return partsFill(r, 2, le16(b), 6) ? nullptr : kNotFilled;
            return len - 1 >= b[0] && len - 1 <= 1 + 2 * b[0] ? nullptr : kNotFilled;
        case Body::PageBreaks:
            return len >= 2 && partsFill(r, 2, le16(b), biff8 ? 6 : 2) ? nullptr : kNotFilled;
        case Body::Note: {
            // BIFF8: the cell, flags, the drawing's id and the author; the writer of 47251_1.xls
            // leaves two bytes after it. BIFF5's text goes on in the NOTE records after it.
            if (!biff8) return nullptr;
            const int64_t end = textEnd8(r, 8);
            return len >= 8 && end <= len && len <= end + 2 ? nullptr : kNotFilled;
        }
        case Body::Selection:
            // The pane, the active cell, its range's index, then 6 bytes a range (8 bytes in a
            // substream of 64130.xls).
            if (len < 9) return kNotFilled;
            return partsFill(r, 9, le16(b + 7), 6) || partsFill(r, 9, le16(b + 7), 8) ? nullptr
                                                                                      : kNotFilled;
        case Body::Font:
            if (biff8) return len >= 16 && textEnd8(r, 14, 1) == len ? nullptr : kNotFilled;
            return len >= 15 && holdsChars(b[14], len - 15) ? nullptr : kNotFilled;
        case Body::Format: {
            // The format's number, then its text; a text longer than its record is cut there.
            const int64_t end = biff8 ? textEnd8(r, 2) : (len >= 3 ? 3 + b[2] : len + 1);
            return end >= len ? nullptr : kNotFilled;
        }
        case Body::Future:
            return len >= 2 && static_cast<int>(le16(b)) == r.type
                       ? nullptr
                       : "a record of Excel 97 on without its own id";
        case Body::SheetEntry:
            // The sheet's place, its state and kind, then its name.
            if (biff8) return textEnd8(r, 6, 1) == len ? nullptr : kNotFilled;
            return len >= 7 && len == 7 + b[6] ? nullptr : kNotFilled;
        case Body::Palette:
            return len >= 2 && partsFill(r, 2, le16(b), 4) ? nullptr : kNotFilled;
        case Body::MergedCells:
            return len >= 2 && partsFill(r, 2, le16(b), 8) ? nullptr : kNotFilled;
        case Body::SupBook: {
            // A count of sheets and, where a workbook is named (not the own one or add-ins: 4
            // bytes in all), its name and the sheets' names.
            if (!biff8 || len == 4) return nullptr;
            if (len < 2) return kNotFilled;
            int64_t end = textEnd8(r, 2);
            for (uint32_t sheet = le16(b); sheet > 0 && end < len; --sheet) end = textEnd8(r, end);
            return end == len ? nullptr : kNotFilled;
        }
        case Body::CondFmt:
            // BIFF8: the counts of formats, the whole range, then 8 bytes a range.
            if (!biff8) return nullptr;
            return len >= 14 && partsFill(r, 14, le16(b + 12), 8) ? nullptr : kNotFilled;
        case Body::CodeName:
            if (!biff8) return nullptr;
            return textEnd8(r, 0) == len ? nullptr : kNotFilled;
        case Body::Index: {
            // Reserved bytes, the first row and the row after the last (BIFF8 32-bit, BIFF5
            // 16-bit), BIFF8 4 more reserved bytes, then the place of each block of 32 rows.
            const int head = biff8 ? 16 : 12;
            if (len < head) return kNotFilled;
            const int64_t first = biff8 ? le32(b + 4) : le16(b + 4);
            const int64_t after = biff8 ? le32(b + 8) : le16(b + 6);
            const uint32_t blocks =
                after > first ? static_cast<uint32_t>((after - first + 31) / 32) : 0;
            return partsFill(r, head, blocks, 4) ? nullptr : kNotFilled;
        }
        case Body::Style:
            // A built-in style (bit 15 of its XF): 4 bytes. Else its name; the writer of
            // OddStyleRecord.xls gives an empty one a count of 0 only.
            if (len < 2) return kNotFilled;
            if (le16(b) & 0x8000 || (len == 4 && le16(b + 2) == 0))
                return len == 4 ? nullptr : kNotFilled;
            if (biff8) return textEnd8(r, 2) == len ? nullptr : kNotFilled;
            return len >= 3 && holdsChars(b[2], len - 3) ? nullptr : kNotFilled;
        case Body::DrawingSelection:
            if (!biff8) return nullptr;
            return len >= 8 && le16(b + 2) == 0xF119 &&
                           le32(b + 4) == static_cast<uint32_t>(len - 8)
                       ? nullptr
                       : kOtherLength;
        case Body::Label: {
            // The writer of the public 51670.xls pads a LABEL with two bytes. Gnumeric's BIFF5
            // export goes on with a text longer than its record in CONTINUE records, which the
            // reader reads on.
            const int64_t end = biff8 ? textEnd8(r, 6) : textEnd5(r, 6);
            if (end > len) return biff8 ? kLonger : nullptr;
            return len - end <= 2 ? nullptr : kShorter;
        }
        case Body::RString: {
            // The text, then a count of formatting runs (two bytes, BIFF5 one) and four bytes
            // each (BIFF5 two).
            const int64_t end = biff8 ? textEnd8(r, 6) : textEnd5(r, 6);
            if (end > len) return kLonger;
            const int rest = len - static_cast<int>(end);
            const unsigned char* runs = b + end;
            const bool filled = biff8 ? rest >= 2 && rest == 2 + 4 * le16(runs)
                                      : rest >= 1 && rest == 1 + 2 * runs[0];
            return filled ? nullptr : kShorter;
        }
        case Body::String: {
            // A text longer than its record goes on in CONTINUE records (Gnumeric's BIFF5 export
            // too), which the reader reads on.
            const int64_t end = biff8 ? textEnd8(r, 0) : textEnd5(r, 0);
            if (end > len) return nullptr;
            return end == len ? nullptr : kShorter;
        }
        case Body::ExternName:
            // Its flags and 4 more bytes, then its name: BIFF8's a count and a flag byte.
            if (biff8)
                return len >= 8 && 8 + int64_t(b[6]) * ((b[7] & 0x01) ? 2 : 1) <= len ? nullptr
                                                                                      : kNotFilled;
            return len >= 7 && 7 + b[6] <= len ? nullptr : kNotFilled;
        case Body::Formula:
            return formulaFault(r, version, 20);
        case Body::SharedFormula:
            return formulaFault(r, version, 8);
        case Body::ArrayFormula:
            return formulaFault(r, version, 12);
        case Body::MulRk:
        case Body::MulBlank: {
            // The row, the first column, a part for each cell, the last column.
            const int part = check == Body::MulRk ? 6 : 2;
            if (len < 6 + part || (len - 6) % part != 0) return kOtherLength;
            const int cells = (len - 6) / part;
            if (le16(b + len - 2) != le16(b + 2) + static_cast<uint32_t>(cells) - 1)
                return "a row of cells ends at another column than it names";
            return nullptr;
        }
    }
    return nullptr;
}

constexpr const char* kOutOfPlace = "a record out of its place";
constexpr const char* kTextMissing = "a formula's text result is missing";

}  // namespace

bool xlsIsCell(int type, int version) {
    switch (type) {
        case XlsId::Blank2:
        case XlsId::Integer2:
        case XlsId::Number2:
        case XlsId::Label2:
        case XlsId::BoolErr2:
            return version == 2;
        case XlsId::Blank:
        case XlsId::Number:
        case XlsId::Label:
        case XlsId::BoolErr:
        case XlsId::Rk:
        case XlsId::RString:
            return version != 2;
        case XlsId::MulRk:
        case XlsId::MulBlank:
            return version >= 5;
        case XlsId::LabelSst:
            return version == 8;
        case XlsId::Formula:
        case XlsId::Formula3:
        case XlsId::Formula4:
            return true;
        default:
            return false;
    }
}

const XlsRecordTable& XlsRecordTable::get() {
    static const XlsRecordTable table;
    return table;
}

XlsRecordTable::XlsRecordTable() {
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const Row& row = kRows[i];
        Entry& e = entries_[row.id];
        e.places = row.places;
        e.row = static_cast<uint16_t>(i);
        const bool oneLength =
            row.length.size == Size::Any ||
            (row.length.size == Size::One && row.length.b5 < 0 && row.length.b8 < 0);
        if (oneLength && row.length.size == Size::One) {
            e.length5 = row.length.a5;
            e.length8 = row.length.a8;
        }
        const int id = row.id;
        // The walk follows substreams, a pivot table, a query table and a formula's text result.
        const bool followed = xlsIsBof(id) || id == XlsId::Eof || xlsIsFormula(id) ||
                              id == XlsId::SxView || id == XlsId::Qsi;
        e.moreRules = row.versions == Versions::Older || row.follows != Follows::Any ||
                      !oneLength || followed || id == 0;
    }
}

XlsRecordRules::XlsRecordRules(int version, uint32_t open) : version_(version) {
    if (open) enter(open);
}

bool XlsRecordRules::undefined(const char** why) {
    *why = "a record of a kind no Excel version has";
    return false;
}

bool XlsRecordRules::admitByRow(const XlsRecord& r, int previous, bool whole, const char** why) {
    const XlsRecordTable::Entry& e = table_.entry(r.type);
    if (e.places == 0) return undefined(why);
    const Row& row = kRows[e.row];
    // Zero bytes walked as records: a block of zeros where records should be.
    if (r.type == 0 && r.length == 0 && !isMargin(previous)) {
        *why = "zero bytes where records should be";
        return false;
    }
    // A formula's text result comes before the next cell.
    if (textDue_ && xlsIsCell(r.type, version_)) {
        *why = kTextMissing;
        return false;
    }
    if (version_ < 5) {
        if (chartRecord(row)) {
            *why = kOutOfPlace;
            return false;
        }
    } else {
        if (row.versions == Versions::Older || !(row.places & place_)) {
            *why = kOutOfPlace;
            return false;
        }
        switch (row.follows) {
            case Follows::Any:
                break;
            case Follows::FormulaText:
                if (!textDue_) {
                    *why = "a formula's text result without its formula";
                    return false;
                }
                break;
            case Follows::Formula:
                // Its range (the rows, then the columns, of a shared or array formula or a data
                // table) holds the cell of the FORMULA it follows.
                if (!xlsIsFormula(previous)) {
                    *why = "a formula's record without its formula";
                    return false;
                }
                if (whole && !holdsFormulaCell(r)) {
                    *why = "a formula's record whose range does not hold its formula";
                    return false;
                }
                break;
            case Follows::PivotView:
            case Follows::QueryTable:
            case Follows::QueryOrPivot: {
                const bool after = row.follows == Follows::PivotView    ? pivot_
                                   : row.follows == Follows::QueryTable ? query_
                                                                        : pivot_ || query_;
                if (!after) {
                    *why = kOutOfPlace;
                    return false;
                }
                break;
            }
        }
        const Length& l = row.length;
        const int a = version_ == 8 ? l.a8 : l.a5, b = version_ == 8 ? l.b8 : l.b5;
        bool fits = true;
        switch (whole ? l.size : Size::Any) {
            case Size::Any:
            case Size::Body:
                break;
            case Size::One:
                fits = a < 0 || r.length == a || r.length == b;
                break;
        }
        if (!fits) {
            *why = kOtherLength;
            return false;
        }
        if (const char* fault = whole ? bodyFault(l.body, r, version_) : nullptr) {
            *why = fault;
            return false;
        }
    }
    if (r.type == XlsId::String || r.type == XlsId::String2) textDue_ = false;
    if (xlsIsFormula(r.type)) {
        // A text result (type 0, marked 0xFFFF) comes in the next STRING record.
        const int at = xlsCellHead(version_);
        textDue_ = r.length >= at + 8 && r.body[at] == 0 && le16(r.body + at + 6) == 0xFFFF;
        formulaRow_ = r.length >= 4 ? le16(r.body) : 0;
        formulaCol_ = r.length >= 4 ? le16(r.body + 2) : 0;
    } else if (r.type == XlsId::SxView) {
        pivot_ = true;
    } else if (r.type == XlsId::Qsi) {
        query_ = true;
    } else if (xlsIsBof(r.type)) {
        enter(r.length >= 4 ? le16(r.body + 2) : 0);
    } else if (r.type == XlsId::Eof) {
        if (textDue_) {
            *why = kTextMissing;
            return false;
        }
        if (!outer_.empty()) {
            kind_ = outer_.back().kind;
            place_ = XlsRecordTable::placeOf(kind_);
            pivot_ = outer_.back().pivot;
            query_ = outer_.back().query;
            outer_.pop_back();
        }
    }
    return true;
}

bool XlsRecordRules::holdsFormulaCell(const XlsRecord& r) const {
    if (r.length < 6) return false;
    const uint32_t firstRow = le16(r.body), lastRow = le16(r.body + 2);
    const uint32_t firstCol = r.body[4], lastCol = r.body[5];
    return firstRow <= formulaRow_ && formulaRow_ <= lastRow && firstCol <= formulaCol_ &&
           formulaCol_ <= lastCol;
}

void XlsRecordRules::enter(uint32_t kind) {
    outer_.push_back({kind_, pivot_, query_});
    kind_ = kind;
    place_ = XlsRecordTable::placeOf(kind);
    pivot_ = query_ = false;
}

}  // namespace platform::readers
