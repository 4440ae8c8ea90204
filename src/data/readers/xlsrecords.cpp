#include "data/readers/xlsrecords.h"

#include <array>
#include <cstddef>

namespace platform::readers {

namespace {

// The record ids the BIFF2-8 documentation defines for the workbook and its sheets, charts'
// aside.
constexpr uint16_t kDefined[] = {
    // BIFF2 on: cells, rows, the sheet's and the workbook's settings
    0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007, 0x0008, 0x0009, 0x000A, 0x000B,
    0x000C, 0x000D, 0x000E, 0x000F, 0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, 0x0017,
    0x0018, 0x0019, 0x001A, 0x001B, 0x001C, 0x001D, 0x001E, 0x001F, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002F, 0x0031, 0x0032, 0x0033,
    0x0036, 0x0037, 0x003C, 0x003D, 0x003E, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x004D,
    0x0050, 0x0051, 0x0052, 0x0055, 0x0056, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0063, 0x007D, 0x007E, 0x007F, 0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085,
    0x0086, 0x0087, 0x0088, 0x0089, 0x008C, 0x008D, 0x008E, 0x008F, 0x0090, 0x0091, 0x0092, 0x0094,
    0x0095, 0x0096, 0x0097, 0x0098, 0x0099, 0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x00A0, 0x00A1,
    0x00A9, 0x00AB,
    // scenarios, pivot tables, toolbars, drawings, shared strings
    0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B4, 0x00B5, 0x00B6, 0x00B8, 0x00B9, 0x00BC, 0x00BD,
    0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA,
    0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E5,
    0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F4, 0x00F5, 0x00F6,
    0x00F7, 0x00F8, 0x00F9, 0x00FB, 0x00FC, 0x00FD, 0x00FF, 0x0100, 0x0103, 0x0122,
    // revisions, users, links, conditional formats, validation, hyperlinks
    0x0137, 0x0138, 0x013D, 0x0140, 0x014A, 0x014B, 0x014D, 0x014E, 0x014F, 0x0150, 0x0151, 0x0152,
    0x0153, 0x0154, 0x0155, 0x0156, 0x0157, 0x015F, 0x0160, 0x0161, 0x0162, 0x0191, 0x0192, 0x0193,
    0x0194, 0x0195, 0x0196, 0x0197, 0x0198, 0x01A9, 0x01AA, 0x01AB, 0x01AC, 0x01AD, 0x01AE, 0x01AF,
    0x01B0, 0x01B1, 0x01B2, 0x01B5, 0x01B6, 0x01B7, 0x01B8, 0x01B9, 0x01BA, 0x01BB, 0x01BC, 0x01BD,
    0x01BE, 0x01C0, 0x01C1, 0x01C2,
    // BIFF3 on
    0x0200, 0x0201, 0x0203, 0x0204, 0x0205, 0x0206, 0x0207, 0x0208, 0x0209, 0x020B, 0x0218, 0x0221,
    0x0223, 0x0225, 0x0231, 0x0236, 0x023E, 0x0243, 0x027E, 0x0293,
    // BIFF4 on
    0x0406, 0x0409, 0x0418, 0x041E, 0x043C, 0x0443, 0x04BC,
    // Excel 97 on: future records of later versions
    0x0800, 0x0801, 0x0802, 0x0803, 0x0804, 0x0805, 0x0806, 0x0807, 0x0808, 0x0809, 0x080A, 0x080B,
    0x080C, 0x080D, 0x080E, 0x080F, 0x0810, 0x0812, 0x0813, 0x0850, 0x0851, 0x0852, 0x0853, 0x0854,
    0x0855, 0x0856, 0x0857, 0x0858, 0x0859, 0x085A, 0x0862, 0x0863, 0x0864, 0x0865, 0x0866, 0x0867,
    0x0868, 0x086A, 0x086B, 0x086C, 0x0871, 0x0872, 0x0874, 0x0875, 0x0876, 0x0877, 0x0878, 0x0879,
    0x087A, 0x087B, 0x087C, 0x087D, 0x087E, 0x087F, 0x0884, 0x0885, 0x0886, 0x0887, 0x0888, 0x0889,
    0x088A, 0x088B, 0x088C, 0x088D, 0x088E, 0x088F, 0x0890, 0x0892, 0x0893, 0x0894, 0x0895, 0x0896,
    0x0897, 0x0898, 0x0899, 0x089A, 0x089B, 0x089C, 0x089D, 0x089E, 0x089F, 0x08A3, 0x08A4, 0x08A5,
    0x08A6, 0x08A7,
    // Written by real writers beyond the documentation: the Jet database engine's export puts
    // 0x0034 before each sheet's WINDOW2 (28772.xls, bug_42794.xls); Excel 2010 on writes
    // 0x08C8 in sheets, 0x08D6 in the globals and 0x08C9-0x08CB in charts (48180.xls, 53972.xls).
    0x0034, 0x08C8, 0x08C9, 0x08CA, 0x08CB, 0x08D6};

// A chart's records.
constexpr uint16_t kChart[] = {
    0x1001, 0x1002, 0x1003, 0x1006, 0x1007, 0x1009, 0x100A, 0x100B, 0x100C, 0x100D, 0x1014, 0x1015,
    0x1016, 0x1017, 0x1018, 0x1019, 0x101A, 0x101B, 0x101C, 0x101D, 0x101E, 0x101F, 0x1020, 0x1021,
    0x1022, 0x1024, 0x1025, 0x1026, 0x1027, 0x1032, 0x1033, 0x1034, 0x1035, 0x103A, 0x103C, 0x103D,
    0x103E, 0x103F, 0x1040, 0x1041, 0x1043, 0x1044, 0x1045, 0x1046, 0x1048, 0x104A, 0x104B, 0x104E,
    0x104F, 0x1050, 0x1051, 0x105B, 0x105C, 0x105D, 0x105F, 0x1060, 0x1061, 0x1062, 0x1063, 0x1064,
    0x1065, 0x1066, 0x1067, 0x1068,
    // In a chart of 64130.xls, beyond the documentation.
    0x1052, 0x1053, 0x1054, 0x1055, 0x1057, 0x1058};

// Ids only the versions before Excel 5.0 define: BIFF2's cells, rows and formats, BIFF3's and
// BIFF4's own forms of records that BIFF5 numbers anew. (0x0000, BIFF2's DIMENSIONS, is left
// out: 59074.xls holds a record of that id with a body. The older FORMULA ids are read as
// formulas: some writers keep them.)
constexpr uint16_t kOlderOnly[] = {0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0007, 0x0008,
                                   0x000B, 0x001E, 0x001F, 0x0020, 0x0021, 0x0024, 0x0025,
                                   0x0032, 0x0036, 0x0037, 0x003E, 0x0043, 0x0044, 0x0045,
                                   0x0056, 0x007E, 0x0218, 0x0223, 0x0231, 0x0243, 0x0443};

// Excel writes its chart colours (0x105C) among the workbook's globals (35564.xls, 31661.xls).
constexpr uint16_t kChartInGlobals = 0x105C;

bool isPivotViewRecord(int type) {
    switch (type) {
        case 0x00B1:  // SXVD
        case 0x00B2:  // SXVI
        case 0x00B4:  // SXIVD
        case 0x00B5:  // SXLI
        case 0x00B6:  // SXPI
        case 0x00C5:  // SXDI
        case 0x00F0:  // SXRULE
        case 0x00F1:  // SXEX
        case 0x00F2:  // SXFILT
        case 0x00F4:  // SXDXF
        case 0x00F5:  // SXITM
        case 0x00F6:  // SXNAME
        case 0x00F7:  // SXSELECT
        case 0x00F8:  // SXPAIR
        case 0x00F9:  // SXFMLA
        case 0x00FB:  // SXFORMAT
        case 0x0100:  // SXVDEX
        case 0x0103:  // SXFORMULA
            return true;
        default:
            return false;
    }
}

// Where a record of `type` is out of its place, as a substream of `kind` holds it.
bool outOfPlace(int type, uint32_t kind) {
    switch (static_cast<XlsSubstream>(kind)) {
        case XlsSubstream::Globals:
            if (type == 0x00B0 || isPivotViewRecord(type)) return true;  // a sheet's pivot table
            switch (type) {
                // a sheet's settings, its page's and its columns'
                case 0x0014:  // HEADER
                case 0x0015:  // FOOTER
                case 0x001A:  // VERTICALPAGEBREAKS
                case 0x001B:  // HORIZONTALPAGEBREAKS
                case 0x001D:  // SELECTION
                case 0x0026:  // LEFTMARGIN
                case 0x0027:  // RIGHTMARGIN
                case 0x0028:  // TOPMARGIN
                case 0x0029:  // BOTTOMMARGIN
                case 0x002A:  // PRINTHEADERS
                case 0x002B:  // PRINTGRIDLINES
                case 0x0041:  // PANE
                case 0x0055:  // DEFCOLWIDTH
                case 0x007D:  // COLINFO
                case 0x0080:  // GUTS
                case 0x0081:  // WSBOOL
                case 0x0082:  // GRIDSET
                case 0x0083:  // HCENTER
                case 0x0084:  // VCENTER
                case 0x0099:  // STANDARDWIDTH
                case 0x00A0:  // SCL
                case 0x00A1:  // SETUP
                case 0x00D7:  // DBCELL
                case 0x00E5:  // MERGEDCELLS
                case 0x01B2:  // DVAL
                case 0x01B8:  // HLINK
                case 0x01BE:  // DV
                case 0x020B:  // INDEX
                case 0x0225:  // DEFAULTROWHEIGHT
                // cells and rows
                case 0x0006:  // FORMULA
                case 0x00BD:  // MULRK
                case 0x00BE:  // MULBLANK
                case 0x00D6:  // RSTRING
                case 0x00FD:  // LABELSST
                case 0x0200:  // DIMENSIONS
                case 0x0201:  // BLANK
                case 0x0203:  // NUMBER
                case 0x0204:  // LABEL
                case 0x0205:  // BOOLERR
                case 0x0207:  // STRING
                case 0x0208:  // ROW
                case 0x023E:  // WINDOW2
                case 0x027E:  // RK
                    return true;
                default:
                    return false;
            }
        case XlsSubstream::Worksheet:
            switch (type) {
                // the workbook's own settings
                case 0x0022:  // DATEMODE
                case 0x0040:  // BACKUP
                case 0x0042:  // CODEPAGE
                case 0x005C:  // WRITEACCESS
                case 0x0086:  // WRITEPROT
                case 0x008D:  // HIDEOBJ
                case 0x0092:  // PALETTE
                case 0x009C:  // FNGROUPCOUNT
                case 0x00B8:  // DOCROUTE
                case 0x00B9:  // RECIPNAME
                case 0x00C1:  // MMS
                case 0x00DA:  // BOOKBOOL
                case 0x00E1:  // INTERFACEHDR
                case 0x00E2:  // INTERFACEEND
                case 0x0160:  // USESELFS
                case 0x0161:  // DSF
                case 0x01AF:  // PROT4REV
                case 0x01B7:  // REFRESHALL
                case 0x01BC:  // PROT4REVPASS
                // its tables
                case 0x0031:  // FONT
                case 0x0085:  // BOUNDSHEET
                case 0x00E0:  // XF
                case 0x00FC:  // SST
                case 0x00FF:  // EXTSST
                case 0x01AE:  // SUPBOOK
                case 0x0293:  // STYLE
                case 0x041E:  // FORMAT
                    return true;
                default:
                    return false;
            }
        case XlsSubstream::Chart:
            break;
    }
    return false;
}

struct Length {
    uint16_t type;
    int16_t biff5, biff8;  // -1: of several lengths in that version
};

// The records of one length in BIFF5 and BIFF8, as documented and as every file of the public
// corpus of real writers' workbooks has them: settings of the workbook, the sheet and the page,
// and the cells of a number, a shared string or a blank, and a row. A record of another length
// is another record's bytes, or its length is damaged.
constexpr Length kLengths[] = {
    {0x000A, 0, 0},    // EOF
    {0x000C, 2, 2},    // CALCCOUNT
    {0x000D, 2, 2},    // CALCMODE
    {0x000E, 2, 2},    // PRECISION
    {0x000F, 2, 2},    // REFMODE
    {0x0010, 8, 8},    // DELTA
    {0x0011, 2, 2},    // ITERATION
    {0x0012, 2, 2},    // PROTECT
    {0x0013, 2, 2},    // PASSWORD
    {0x0019, 2, 2},    // WINDOWPROTECT
    {0x0016, 2, 2},    // EXTERNCOUNT
    {0x0022, 2, 2},    // DATEMODE
    {0x0026, 8, 8},    // LEFTMARGIN
    {0x0027, 8, 8},    // RIGHTMARGIN
    {0x0028, 8, 8},    // TOPMARGIN
    {0x0029, 8, 8},    // BOTTOMMARGIN
    {0x002A, 2, 2},    // PRINTHEADERS
    {0x002B, 2, 2},    // PRINTGRIDLINES
    {0x0040, 2, 2},    // BACKUP
    {0x0042, 2, 2},    // CODEPAGE
    {0x0055, 2, 2},    // DEFCOLWIDTH
    {0x005F, 2, 2},    // SAVERECALC
    {0x0060, 0, 0},    // TEMPLATE
    {0x0063, 2, 2},    // OBJPROTECT
    {0x0080, 8, 8},    // GUTS
    {0x0081, 2, 2},    // WSBOOL
    {0x0082, 2, 2},    // GRIDSET
    {0x0083, 2, 2},    // HCENTER
    {0x0084, 2, 2},    // VCENTER
    {0x008C, 4, 4},    // COUNTRY
    {0x008D, 2, 2},    // HIDEOBJ
    {0x009C, 2, 2},    // FNGROUPCOUNT
    {0x009D, 2, 2},    // AUTOFILTERINFO
    {0x00A0, 4, 4},    // SCL
    {0x00A1, 34, 34},  // SETUP
    {0x00BF, 0, 0},    // TOOLBARHDR
    {0x00C0, 0, 0},    // TOOLBAREND
    {0x00C1, 2, 2},    // MMS
    {0x00DA, 2, 2},    // BOOKBOOL
    {0x00DD, 2, 2},    // SCENPROTECT
    {0x00E0, 16, 20},  // XF
    {0x00E1, 0, 2},    // INTERFACEHDR
    {0x00FD, -1, 10},  // LABELSST
    {0x0160, 2, 2},    // USESELFS
    {0x0161, 2, 2},    // DSF
    {0x01AF, 2, 2},    // PROT4REV
    {0x01B7, 2, 2},    // REFRESHALL
    {0x01BC, 2, 2},    // PROT4REVPASS
    {0x01BD, 0, 0},    // OBNOMACROS
    {0x01C0, 0, 0},    // EXCEL9FILE
    {0x01C1, 8, 8},    // RECALCID
    {0x0201, 6, 6},    // BLANK
    {0x0203, 14, 14},  // NUMBER
    {0x0208, 16, 16},  // ROW
    {0x0225, 4, 4},    // DEFAULTROWHEIGHT
    {0x027E, 10, 10},  // RK
};

// The records whose lengths are not one length (or not in both versions): whether one of
// `type` in `version` may be `length` bytes long, in *fits; false for the other records.
bool specialLength(int type, int length, int version, bool* fits) {
    switch (type) {
        case 0x0205:  // BOOLERR is 8 bytes; the writer of countblankExamples.xls pads it with one.
            *fits = length == 8 || length == 9;
            return true;
        case 0x00E2:  // INTERFACEEND is empty; the writers of 51670.xls and 47251.xls give it two
                      // bytes in BIFF8.
            *fits = length == 0 || (version == 8 && length == 2);
            return true;
        case 0x0200:  // DIMENSIONS is 10 bytes in BIFF5, 14 in BIFF8; the writer of
                      // 61045_govdocs1_626534.xls pads it with two.
            *fits = version == 8 ? length == 14 || length == 16 : length == 10;
            return true;
        case 0x001A:  // page breaks: their count, then six bytes each in BIFF8, two in BIFF5
        case 0x001B:
            *fits = length >= 2 && (length - 2) % (version == 8 ? 6 : 2) == 0;
            return true;
        case 0x0017:  // BIFF8's EXTERNSHEET: a count, then six bytes each
            *fits = version != 8 || (length >= 2 && (length - 2) % 6 == 0);
            return true;
        case 0x020B: {  // INDEX: 16 bytes (BIFF5: 12), then four for each block of rows
            const int head = version == 8 ? 16 : 12;
            *fits = length >= head && (length - head) % 4 == 0;
            return true;
        }
        case 0x003D:  // WINDOW1 is 18 bytes; 10 in BIFF5's 64130.xls.
            *fits = length == 18 || (version == 5 && length == 10);
            return true;
        case 0x007D:  // COLINFO is 12 bytes; the writers of four public workbooks
                      // (NoGutsRecords.xls, 53984.xls …) leave off its last, unused byte.
            *fits = length == 11 || length == 12;
            return true;
        default:
            return false;
    }
}

}  // namespace

const XlsRecordTable& XlsRecordTable::get() {
    static const XlsRecordTable table;
    return table;
}

XlsRecordTable::XlsRecordTable() {
    for (uint16_t id : kDefined) info_[id].flags |= Defined;
    for (uint16_t id : kChart) info_[id].flags |= Chart;
    for (uint16_t id : kOlderOnly) info_[id].flags |= OlderOnly;
    for (int id = 0; id < kIds; ++id) {
        Info& info = info_[static_cast<size_t>(id)];
        if (outOfPlace(id, static_cast<uint32_t>(XlsSubstream::Globals)))
            info.flags |= NotInGlobals;
        if (outOfPlace(id, static_cast<uint32_t>(XlsSubstream::Worksheet)))
            info.flags |= NotInWorksheet;
        if (isPivotViewRecord(id)) info.flags |= PivotView;
        bool fits = false;
        if (specialLength(id, 0, 8, &fits)) info.flags |= SpecialLength;
    }
    for (const Length& l : kLengths) {
        info_[l.type].length5 = static_cast<int8_t>(l.biff5);
        info_[l.type].length8 = static_cast<int8_t>(l.biff8);
    }
}

XlsRecordFault XlsRecordTable::rarer(int type, int length, int version, uint32_t kind,
                                     uint8_t flags) const {
    if (flags & Chart) {
        const bool inChart =
            kind == static_cast<uint32_t>(XlsSubstream::Chart) ||
            (type == kChartInGlobals && kind == static_cast<uint32_t>(XlsSubstream::Globals));
        return inChart ? XlsRecordFault::None : XlsRecordFault::OutOfPlace;
    }
    if ((flags & OlderOnly) ||
        (kind == static_cast<uint32_t>(XlsSubstream::Globals) && (flags & NotInGlobals)) ||
        (kind == static_cast<uint32_t>(XlsSubstream::Worksheet) && (flags & NotInWorksheet)))
        return XlsRecordFault::OutOfPlace;
    bool fits = true;
    if (!specialLength(type, length, version, &fits)) {
        const Info& info = info_[static_cast<size_t>(type)];
        const int one = version == 8 ? info.length8 : info.length5;
        fits = one < 0 || length == one;
    }
    return fits ? XlsRecordFault::None : XlsRecordFault::Length;
}

}  // namespace platform::readers
