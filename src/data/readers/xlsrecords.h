// The record types of Excel's BIFF2-8 workbook streams and the rules every record is held to, as
// one table (xlsrecords.cpp): a row per record id, with its name, the versions that define it, the
// substreams where it may stand, the record it must follow and its length. Bytes of a sector from
// elsewhere, a zeroed block or a flipped bit, read as records, soon give an id no version has, a
// record out of its place or order, one of a length its kind never has, or one whose body does not
// fill it by its own count; the reader refuses what holds one (xlsreader.cpp). The table is the
// file format's own standard, widened only where a real writer's file needs it: each such widening
// names the public workbook that needs it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace platform::readers {

// The record ids the reader and the rules name. Ids of BIFF2 (and of BIFF3-4 where BIFF5 numbers
// the record anew) end in 2 (3, 4).
struct XlsId {
    enum : int {
        Dimensions2 = 0x0000,
        Blank2 = 0x0001,
        Integer2 = 0x0002,
        Number2 = 0x0003,
        Label2 = 0x0004,
        BoolErr2 = 0x0005,
        Formula = 0x0006,  // BIFF2, BIFF5 and BIFF8, each with its own layout
        String2 = 0x0007,
        Bof2 = 0x0009,
        Eof = 0x000A,
        Format2 = 0x001E,  // BIFF2 and BIFF3
        Date1904 = 0x0022,
        LeftMargin = 0x0026,
        BottomMargin = 0x0029,
        FilePass = 0x002F,
        Font = 0x0031,
        Continue = 0x003C,
        Window1 = 0x003D,
        CodePage = 0x0042,
        Xf2 = 0x0043,
        BoundSheet = 0x0085,
        SxView = 0x00B0,
        ShrFmla5 = 0x00BC,
        MulRk = 0x00BD,
        MulBlank = 0x00BE,
        RString = 0x00D6,
        Xf = 0x00E0,
        Sst = 0x00FC,
        LabelSst = 0x00FD,
        Qsi = 0x01AD,
        Dimensions = 0x0200,
        Blank = 0x0201,
        Number = 0x0203,
        Label = 0x0204,
        BoolErr = 0x0205,
        Formula3 = 0x0206,
        String = 0x0207,
        Bof3 = 0x0209,
        Array = 0x0221,
        Table = 0x0236,
        Window2 = 0x023E,
        Xf3 = 0x0243,
        Rk = 0x027E,
        Formula4 = 0x0406,
        Bof4 = 0x0409,
        Format = 0x041E,  // BIFF4 on
        Xf4 = 0x0443,
        ShrFmla = 0x04BC,
        Bof = 0x0809,  // BIFF5 on
    };
};

// The kind of substream a BOF opens (its second field, BIFF5 and BIFF8).
enum class XlsSubstream : uint16_t {
    Globals = 0x0005,
    Worksheet = 0x0010,
    Chart = 0x0020,
};

inline bool xlsIsBof(int type) {
    return type == XlsId::Bof || type == XlsId::Bof4 || type == XlsId::Bof3 || type == XlsId::Bof2;
}

inline bool xlsIsFormula(int type) {
    return type == XlsId::Formula || type == XlsId::Formula3 || type == XlsId::Formula4;
}

// Whether a record of `type` is a cell of a sheet of `version` (2 to 8; 5 also for 7).
bool xlsIsCell(int type, int version);

// Where a cell record's value starts in a sheet of `version`: after its row, its column and its
// format (BIFF2: three attribute bytes).
inline int xlsCellHead(int version) {
    return version == 2 ? 7 : 6;
}

// One record of a workbook stream: its id, its length and its body (`length` bytes).
struct XlsRecord {
    int type = 0;
    int length = 0;
    const unsigned char* body = nullptr;
};

// The rows of the table, made once into one entry per id (xlsrecords.cpp). The common case, a
// record of BIFF5 or BIFF8 that may stand in the substream the walk is in and has one length or
// none, is decided inline from its entry; the rest of the rules run out of line.
class XlsRecordTable {
public:
    static const XlsRecordTable& get();

    // Where a record may stand, as bits: in BIFF5 and BIFF8, each kind of substream has one.
    enum Place : uint8_t {
        InGlobals = 1,
        InWorksheet = 2,
        InChart = 4,
        InOther = 8,  // a macro sheet's, a module's, or outside any substream
    };
    static uint8_t placeOf(uint32_t kind) {
        switch (static_cast<XlsSubstream>(kind)) {
            case XlsSubstream::Globals:
                return InGlobals;
            case XlsSubstream::Worksheet:
                return InWorksheet;
            case XlsSubstream::Chart:
                return InChart;
        }
        return InOther;
    }

    struct Entry {
        uint8_t places = 0;     // 0: no version defines the id
        uint8_t moreRules = 0;  // its row has a rule beyond its place and one length
                                // (xlsrecords.cpp), or the walk follows it (BOF, EOF, FORMULA,
                                // SXVIEW, QSI)
        int8_t length5 = -1, length8 = -1;  // its one length in BIFF5 and BIFF8; -1: none
        uint16_t row = 0;                   // its row's index, for the rules beyond
    };
    static constexpr int kIds = 0x1100;  // every defined id lies below

    const Entry& entry(int type) const { return entries_[static_cast<unsigned>(type)]; }

private:
    XlsRecordTable();
    Entry entries_[kIds];
};

// A walk of the records of one stream, the globals', a sheet's or what follows them, holding each
// record to the table: an id some version defines, in a substream where it may stand, after the
// record it must follow (a shared or array formula and a data table right after the FORMULA whose
// cell their range holds), of its length (one length, or a check of its body: a record that counts
// its own parts, a text's characters, its entries or its cells, fills its record by that count; a
// FORMULA's tokens, walked by their sizes, and the data they keep after them fill it), and no zero
// bytes walked as records (no record of any version has id 0 and no body: a block of zeros where
// records should be; one writer leaves a lone one after a margin record). It follows the substreams
// that BOF and EOF records open and close, and where each began a pivot table (SXVIEW) or a query
// table (QSI), whose records stand only after it, and whether a formula's text result (STRING) is
// due.
class XlsRecordRules {
public:
    // `version`: 2 to 8 (5 also for 7). `open`: the kind of the substream the walk starts inside,
    // 0 for none.
    XlsRecordRules(int version, uint32_t open);

    // Whether `r` may stand where the walk is; else *why says why not.
    bool admit(const XlsRecord& r, const char** why) {
        const int previous = std::exchange(previous_, r.type);
        if (r.type < 0 || r.type >= XlsRecordTable::kIds) return undefined(why);
        const XlsRecordTable::Entry& e = table_.entry(r.type);
        if (version_ >= 5 && !textDue_ && !e.moreRules && (e.places & place_)) {
            const int one = version_ == 8 ? e.length8 : e.length5;
            if (one < 0 || r.length == one) return true;
        }
        return admitByRow(r, previous, true, why);
    }
    // The same of a record that a bound cuts (it runs over the place of a sheet, whose records
    // those bytes are to be judged as): its length and body are not its own to hold.
    bool admitCut(const XlsRecord& r, const char** why) {
        const int previous = std::exchange(previous_, r.type);
        if (r.type < 0 || r.type >= XlsRecordTable::kIds) return undefined(why);
        return admitByRow(r, previous, false, why);
    }

private:
    struct Outer {
        uint32_t kind;
        bool pivot, query;
    };
    static bool undefined(const char** why);
    bool admitByRow(const XlsRecord& r, int previous, bool whole, const char** why);
    void enter(uint32_t kind);
    bool holdsFormulaCell(const XlsRecord& r) const;

    const XlsRecordTable& table_ = XlsRecordTable::get();
    int version_;
    uint32_t kind_ = 0;  // the substream the walk is in (its BOF's kind; 0 in none)
    uint8_t place_ = XlsRecordTable::InOther;  // its place bit
    bool pivot_ = false;                       // a pivot table (SXVIEW) began in it
    bool query_ = false;                       // a query table (QSI) began in it
    std::vector<Outer> outer_;  // the substreams it lies in, to go back to at its EOF
    int previous_ = -1;         // the record before
    bool textDue_ = false;      // a formula's text result is to follow, in a STRING record
    uint32_t formulaRow_ = 0, formulaCol_ = 0;  // the cell of the last FORMULA
};

}  // namespace platform::readers
