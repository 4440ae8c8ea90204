// The record types of Excel's BIFF2-8 workbook streams, as one table: which ids some version
// defines, which of them only the versions before Excel 5.0 have, which belong to a chart's
// substream, and which have one length only. Bytes of a sector from elsewhere, a zeroed block
// or a flipped bit, read as records, soon give an id no version has or a record out of its
// place; the reader refuses what holds one (xlsreader.cpp), so the table is the file's own
// standard, widened only where a real writer's file needs it (each such id says whose).
#pragma once

#include <cstdint>

namespace platform::readers {

// The kind of substream a BOF opens (its second field, BIFF5 and BIFF8).
enum class XlsSubstream : uint16_t {
    Globals = 0x0005,
    Worksheet = 0x0010,
    Chart = 0x0020,
};

enum class XlsRecordFault {
    None,
    Undefined,   // an id no version defines
    OutOfPlace,  // an id of another version or another substream
    Length,      // a length its kind never has
};

// What is wrong with a record of `type` and `length` in a stream of `version` (2 to 8; 5 also for
// 7), inside a substream of `kind` (a BOF's second field; 0 where none is open), if anything:
//  - its id is one some version defines;
//  - in BIFF5 and BIFF8, it is none that only the older versions have (bar the older FORMULA ids,
//    which some writers keep), a chart's record stands only inside a chart's substream, the
//    globals hold no cells or rows, a worksheet none of the globals' own tables (shared strings,
//    sheet list, formats, fonts);
//  - in BIFF5 and BIFF8, the records of one length (settings of the workbook, the sheet and the
//    page, the cells of a number, a shared string or a blank, a row) have it, and those made of a
//    count of parts of one size (page breaks, INDEX, EXTERNSHEET) are whole parts long: so they
//    are in every file of every writer seen, and a record of another length is another record's
//    bytes, or its length is damaged.
XlsRecordFault xlsRecordFault(int type, int length, int version, uint32_t kind);

// Whether a record of `type` belongs to a pivot table's view, which begins with SXVIEW (0x00B0) in
// a worksheet: one before it is out of its place.
bool xlsPivotViewRecord(int type);

}  // namespace platform::readers
