// The record types of Excel's BIFF2-8 workbook streams, as one table: which ids some version
// defines, which of them only the versions before Excel 5.0 have, which belong to a chart's
// substream, and which have one length only. Bytes of a sector from elsewhere, a zeroed block
// or a flipped bit, read as records, soon give an id no version has or a record out of its
// place; the reader refuses what holds one (xlsreader.cpp), so the table is the file's own
// standard, widened only where a real writer's file needs it (each such id says whose).
#pragma once

#include <array>
#include <cstddef>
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

// The table, made once. fault() tells what is wrong with a record of `type` and `length` in a
// stream of `version` (2 to 8; 5 also for 7), inside a substream of `kind` (a BOF's second field;
// 0 where none is open), if anything:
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
// Every record of a workbook is asked, so the common case is a few lookups, inline.
class XlsRecordTable {
public:
    static const XlsRecordTable& get();

    XlsRecordFault fault(int type, int length, int version, uint32_t kind) const {
        if (type < 0 || type >= kIds) return XlsRecordFault::Undefined;
        const Info& info = info_[static_cast<size_t>(type)];
        if (!(info.flags & (Defined | Chart))) return XlsRecordFault::Undefined;
        if (version < 5)
            return (info.flags & Chart) ? XlsRecordFault::OutOfPlace : XlsRecordFault::None;
        const uint8_t outOfPlace =
            kind == static_cast<uint32_t>(XlsSubstream::Globals)     ? NotInGlobals
            : kind == static_cast<uint32_t>(XlsSubstream::Worksheet) ? NotInWorksheet
                                                                     : 0;
        if (info.flags & (Chart | OlderOnly | SpecialLength | outOfPlace))
            return rarer(type, length, version, kind, info.flags);
        const int one = version == 8 ? info.length8 : info.length5;
        return one < 0 || length == one ? XlsRecordFault::None : XlsRecordFault::Length;
    }
    // Whether a record of `type` belongs to a pivot table's view, which begins with SXVIEW
    // (0x00B0) in a worksheet: one before it is out of its place.
    bool pivotView(int type) const {
        return type >= 0 && type < kIds && (info_[static_cast<size_t>(type)].flags & PivotView);
    }

private:
    static constexpr int kIds = 0x1100;  // every defined id lies below
    enum : uint8_t {
        Defined = 1,
        Chart = 2,
        OlderOnly = 4,
        NotInGlobals = 8,
        NotInWorksheet = 16,
        PivotView = 32,
        SpecialLength = 64,  // not of one length in both versions: lengthFits() says
    };
    struct Info {
        uint8_t flags = 0;
        int8_t length5 = -1, length8 = -1;  // the one length in BIFF5 and BIFF8, -1: several
    };

    XlsRecordTable();
    XlsRecordFault rarer(int type, int length, int version, uint32_t kind, uint8_t flags) const;

    std::array<Info, kIds> info_{};
};

}  // namespace platform::readers
