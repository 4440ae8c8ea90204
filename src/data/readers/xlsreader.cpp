#include "data/readers/xlsreader.h"

#include "basic/encoding.h"
#include "data/readers/compoundfile.h"
#include "data/readers/readfail.h"
#include "data/readers/textdecoder.h"
#include "data/readers/xlsformat.h"
#include "data/readers/xlsrecords.h"
#include "data/readers/xlstext.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace platform::readers {

namespace {

constexpr int kTextDefinedSize = 255;
constexpr int kNumberDefinedSize = 8;
constexpr uint32_t kColumns = 256;  // a sheet of any BIFF version has columns A to IV
constexpr uint32_t kLastBuiltinFormat = 58;

// Whether a BOF of BIFF5 or BIFF8 opens a substream of that kind.
bool opens(const XlsRecord& bof, XlsSubstream kind) {
    return bof.length >= 4 && le16(bof.body + 2) == static_cast<uint32_t>(kind);
}

// A cell's name as a sheet shows it: its column's letters (A to IV), then its row from 1.
QString xlsCellName(uint32_t row, uint32_t col) {
    QString name;
    if (col >= 26) name += QChar('A' + static_cast<int>(col / 26) - 1);
    name += QChar('A' + static_cast<int>(col % 26));
    return name + QString::number(row + 1);
}

QString damaged(const QString& why) {
    return QStringLiteral("the workbook is damaged: ") + why;
}

bool failDamaged(ReadError* error, const QString& why) {
    return fail(error, ReadFailure::Damaged, damaged(why));
}

bool notSupported(ReadError* error, const QString& why) {
    return fail(error, ReadFailure::NotSupported, why);
}

using Record = XlsRecord;

// Reads a workbook stream record after record through a window of it held in memory, so no
// more of the stream than the window is ever held; the window grows from a few kilobytes as
// the records are read on, so a short walk reads little. A record's body stays valid until the
// next record is read. The records end at `end` (a sheet's end, where the next sheet starts), else
// at the end of the stream: a record that runs past it is not read.
class Records {
public:
    Records(ByteSource& stream, int64_t from, int64_t end = -1)
        : stream_(stream),
          size_(end >= 0 ? std::min(end, stream.size()) : stream.size()),
          pos_(from) {}
    int64_t size() const { return size_; }
    // Where the next record starts.
    int64_t pos() const { return pos_; }
    // Goes on reading at `pos`, keeping the window.
    void seek(int64_t pos) { pos_ = pos; }

    // The type and length of the next record; false when its header is not in the stream.
    bool head(int* type, int* length) {
        if (!hold(pos_, 4)) return false;
        *type = le16(at(pos_));
        *length = le16(at(pos_) + 2);
        return true;
    }
    // The next record, then moves past it; false when its header or its body is not in the
    // stream.
    bool next(Record* r) {
        int type = 0, length = 0;
        if (!head(&type, &length) || !hold(pos_, 4 + int64_t(length))) return false;
        r->type = type;
        r->length = length;
        r->body = at(pos_) + 4;
        pos_ += 4 + length;
        return true;
    }
    // The type of the next record when all of it is in the stream, else -1.
    int peek() {
        int type = 0, length = 0;
        return head(&type, &length) && hold(pos_, 4 + int64_t(length)) ? type : -1;
    }

private:
    static constexpr int64_t kFirstWindow = 4 * 1024, kWindow = 256 * 1024;

    // Makes the window hold [from, from + n); false when the stream ends before.
    bool hold(int64_t from, int64_t n) {
        if (from < 0 || n > size_ - from) return false;
        if (from >= start_ && from + n <= start_ + held_) return true;
        const int64_t want = std::min(std::max(n, nextWindow_), size_ - from);
        nextWindow_ = std::min(nextWindow_ * 2, kWindow);
        window_.resize(static_cast<size_t>(want));
        start_ = from;
        held_ =
            std::max<int64_t>(stream_.read(from, reinterpret_cast<char*>(window_.data()), want), 0);
        return held_ >= n;
    }
    const unsigned char* at(int64_t p) const { return window_.data() + (p - start_); }

    ByteSource& stream_;
    int64_t size_;
    int64_t pos_;
    std::vector<unsigned char> window_;
    int64_t start_ = 0, held_ = 0;
    int64_t nextWindow_ = kFirstWindow;
};

constexpr int kUtf16CodePage = 1200;

// The refusal of a text of BIFF2-7 in code page 1200 that nothing tells how to read (xlstext.h).
bool untoldText(ReadError* error, const QString& what) {
    fail(error, ReadFailure::NotSupported,
         QStringLiteral("the workbook's text is in code page 1200 (UTF-16), and nothing tells "
                        "whether %1 is written byte for byte or as UTF-16: save it as an Excel "
                        "97-2003 workbook")
             .arg(what));
    if (error) {
        error->codePage = kUtf16CodePage;
        error->untoldText = true;
    }
    return false;
}

// Reads the bytes of one record or, given the records it came from, of a record and the
// CONTINUE records after it, taken from them as they are needed. Texts split over records are
// read as BIFF8 splits them: the characters go on in the next record after a new flag byte
// (one or two bytes a character), everything else goes on without.
class Cursor {
public:
    Cursor(const unsigned char* p, int n, Records* more = nullptr) : p_(p), size_(n), more_(more) {}
    bool atEnd() {
        while (at_ >= size_)
            if (!nextPiece()) return true;
        return false;
    }

    // The bytes of the current record not read yet.
    int left() const { return size_ - at_; }

    bool u8(uint32_t* v) {
        if (atEnd()) return false;
        *v = p_[at_++];
        return true;
    }
    bool u16(uint32_t* v) {
        uint32_t a, b;
        if (!u8(&a) || !u8(&b)) return false;
        *v = a | (b << 8);
        return true;
    }
    bool u32(uint32_t* v) {
        uint32_t a, b;
        if (!u16(&a) || !u16(&b)) return false;
        *v = a | (b << 16);
        return true;
    }
    bool skip(uint64_t n) {
        while (n > 0) {
            if (atEnd()) return false;
            const uint64_t step = std::min<uint64_t>(n, static_cast<uint64_t>(size_ - at_));
            at_ += static_cast<int>(step);
            n -= step;
        }
        return true;
    }

    // A BIFF8 text: a count of `countBytes` bytes, a flag byte, the counts of formatting
    // runs and phonetic data when the flags say so, the characters, the runs and the data.
    // `out` null only checks that it is all there.
    bool unicodeString(int countBytes, QString* out) {
        uint32_t count = 0, flags = 0, runs = 0, ext = 0;
        if (!(countBytes == 1 ? u8(&count) : u16(&count)) || !u8(&flags)) return false;
        if ((flags & 0x08) && !u16(&runs)) return false;
        if ((flags & 0x04) && !u32(&ext)) return false;
        if (out) {
            out->clear();
            out->reserve(static_cast<int>(count));
        }
        int width = (flags & 0x01) ? 2 : 1;
        uint32_t remaining = count;
        while (remaining > 0) {
            const uint32_t avail = static_cast<uint32_t>(size_ - at_) / width;
            if (avail == 0) {
                // The characters go on in the next record, which starts with a flag byte.
                if (!nextPiece() || size_ < 1) return false;
                width = (p_[at_++] & 0x01) ? 2 : 1;
                continue;
            }
            const uint32_t n = std::min(avail, remaining);
            const unsigned char* c = p_ + at_;
            if (out) {
                if (width == 1) {
                    out->append(
                        QLatin1String(reinterpret_cast<const char*>(c), static_cast<int>(n)));
                } else {
                    const int was = out->size();
                    out->resize(was + static_cast<int>(n));
                    QChar* d = out->data() + was;
                    for (uint32_t i = 0; i < n; ++i) d[i] = QChar(le16(c + 2 * i));
                }
            }
            at_ += static_cast<int>(n) * width;
            remaining -= n;
        }
        return skip(uint64_t(runs) * 4 + ext);
    }

    // A text of BIFF2-7: a count of `countBytes` bytes, then the bytes in the code page, which
    // *bytes is given: within the record's body or, where the text goes on in the CONTINUE records
    // after it (Gnumeric's BIFF5 export continues a text longer than a record holds, its bytes
    // split where the record ends), gathered in *held.
    bool byteString(int countBytes, QByteArrayView* bytes, QByteArray* held) {
        uint32_t count = 0;
        if (!(countBytes == 1 ? u8(&count) : u16(&count))) return false;
        *bytes = QByteArrayView();
        if (count == 0) return true;
        if (atEnd()) return false;
        if (static_cast<uint32_t>(size_ - at_) >= count) {
            *bytes = QByteArrayView(p_ + at_, static_cast<qsizetype>(count));
            at_ += static_cast<int>(count);
            return true;
        }
        held->clear();
        while (count > 0) {
            if (atEnd()) return false;
            const uint32_t n = std::min(count, static_cast<uint32_t>(size_ - at_));
            held->append(reinterpret_cast<const char*>(p_ + at_), static_cast<qsizetype>(n));
            at_ += static_cast<int>(n);
            count -= n;
        }
        *bytes = QByteArrayView(*held);
        return true;
    }

    // Whether the bytes read went on into a CONTINUE record.
    bool continued() const { return continued_; }

private:
    // Moves on to the CONTINUE record that follows, if the records go on with one.
    bool nextPiece() {
        Record r;
        if (!more_ || more_->peek() != XlsId::Continue || !more_->next(&r)) return false;
        p_ = r.body;
        size_ = r.length;
        at_ = 0;
        continued_ = true;
        return true;
    }

    const unsigned char* p_;
    int size_;
    int at_ = 0;
    Records* more_;
    bool continued_ = false;
};

// A number stored as RK: a 30-bit integer or the top 30 bits of a double, either possibly
// to be divided by 100.
Value rkValue(uint32_t rk, double* number) {
    double d;
    if (rk & 0x02) {
        const int32_t i = static_cast<int32_t>(rk) >> 2;
        if (!(rk & 0x01)) {
            *number = i;
            return Value(static_cast<int64_t>(i));
        }
        d = i;
    } else {
        const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    if (rk & 0x01) d /= 100;
    *number = d;
    return Value(d);
}

// The text of a BIFF8 FORMAT record (`p`, `n` bytes after the format number): a 16-bit
// count, a flag byte, then the characters, as many as the record holds.
QString formatText8(const unsigned char* p, int n) {
    if (n < 3) return QString();
    const int count = static_cast<int>(le16(p));
    const int flags = p[2];
    int at = 3;
    if (flags & 0x08) at += 2;  // counts of formatting runs and phonetic data, if any
    if (flags & 0x04) at += 4;
    if (at >= n) return QString();
    const int width = (flags & 0x01) ? 2 : 1;
    const int chars = std::min(count, (n - at) / width);
    QString text;
    text.resize(chars);
    for (int i = 0; i < chars; ++i) text[i] = QChar(width == 2 ? le16(p + at + 2 * i) : p[at + i]);
    return text;
}

double doubleAt(const unsigned char* p) {
    const uint64_t bits = le64(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

struct Sheet {
    QString name;
    int64_t offset = 0;
    bool nameShared = false;  // another listed sheet has the same name (ignoring case)
};

// A worksheet's entry in the sheet list (BOUNDSHEET), BIFF5's name still in the code page.
struct SheetEntry {
    int64_t offset;
    QByteArray rawName;
    QString name;
};

// The rows and columns from A1 to the last row and column that a cell holding a value
// reaches. Formatted blank cells (BLANK, MULBLANK) reach nothing; text, numbers, logical and
// error values and formula results do, whatever they show.
struct Extent {
    uint32_t rows = 0;
    uint32_t cols = 0;
    bool untold = false;  // in code page 1200, a text its bytes do not tell how to read
};

// Where a sheet's cells go when it is read: the table of its extent, found first. Each shared
// string the sheet uses is stored in the table once, whatever number of cells hold it.
struct Fill {
    Extent extent;
    std::vector<Value> header;
    Table* table = nullptr;
    std::vector<bool> textColumn, anyValue;
    std::vector<Table::SharedText> shared;  // by the shared string's number, once stored
    std::vector<uint64_t> written;          // a bit for each cell within the extent, once written
};

}  // namespace

struct XlsWorkbook::Book {
    // The workbook stream, read from the file as the records are: the file itself for Excel
    // 2.x-4.0 (`bare`: a record that runs past its end is the file cut short), else the
    // stream of the compound file.
    std::unique_ptr<ByteSource> ownFile;
    std::unique_ptr<ByteSource> ownStream;
    ByteSource* file = nullptr;
    ByteSource* stream = nullptr;
    bool bare = false;
    int version = 8;  // 2, 3, 4, 5 (also 7) or 8
    int codePage = 936;
    bool date1904 = false;
    std::vector<XlsDateKind> xfKinds;
    // A byte of flags for each XF number a cell can name (16 bits): in code page 1200, its number
    // format nothing tells how to read (xlstext.h); or it is no XF of the workbook (BIFF3 on), or
    // its number format is one no FORMAT record defines and Excel does not build in (BIFF5 on:
    // built in 0-58; a workbook's own from 164), so a record of the globals is lost.
    enum XfFlag : uint8_t { Untold = 1, NotThere = 2 };
    std::vector<uint8_t> xfFlags;
    size_t xfCount = 0;  // the XF records (BIFF3 on)
    Table strings;       // the shared strings, one a row, held as compactly as any table's text
    // The shared strings holding a zero character. No writer puts one in a text; a block of zero
    // bytes inside the long records of the shared strings (or of a formula's text result) leaves
    // them there, where no record's header shows it. A sheet that shows one is refused.
    std::vector<bool> zeroInString;
    std::vector<Sheet> sheets;
    int64_t globalsEnd = 0;
    // The globals' BOF: each sheet of the workbook starts with a BOF of its type and length.
    int bofType = 0, bofLength = 0;
    int windows = 1;  // the workbook's windows (WINDOW1), of which each sheet has a WINDOW2
    // Where each sheet's records may lie (see bounds): the places the sheet list gives, each once
    // and sorted, worksheets, charts and macro sheets alike.
    struct Place {
        int64_t at = 0;
        uint32_t namedBy = 1;   // the entries that give it
        bool holdsBof = false;  // a BOF record id lies there, after the globals (once bounds ran)
        int64_t bound = -1;     // the next place after it that holds one; -1: the stream's end
    };
    std::vector<Place> places;
    bool placesBound = false;

    // Finds each place's holdsBof and bound, reading the first two bytes at each place once; false
    // (nothing kept) when the system refused those bytes.
    bool bounds();
    // Whether `sheet` is read at its place; else *why says why not. *end is where its records
    // end (-1 at the end of the stream).
    bool atItsPlace(const Sheet& sheet, QString* why, int64_t* end);
    // The record type at `at`, -1 past the stream.
    int typeAt(int64_t at) const;

    // The globals, in named steps: the first BOF (the version), the records to the globals' EOF,
    // what follows them, the code page, the number formats' kinds and the sheet list.
    bool readGlobals(const QString& streamName, ReadError* error);
    bool readFirstBof(Records* records, const QString& streamName, ReadError* error);
    bool readSharedStrings(const Record& sst, Records* records, ReadError* error);
    bool globalsFilledExactly(bool* worksheet) const;
    bool settleCodePage(uint32_t named, ReadError* error);
    void settleFormats(const std::map<uint32_t, QByteArray>& formats,
                       const std::map<uint32_t, QString>& unicodeFormats,
                       const std::vector<uint32_t>& xfFormats);
    bool listSheets(std::vector<SheetEntry>* entries, ReadError* error);
    void markSharedNames();
    // BIFF2-7 text in code page 1200 (xlstext.h).
    bool utf16() const { return version < 8 && codePage == kUtf16CodePage; }

    // Reads a sheet's records once, up to `end` (see atItsPlace), checking each; *extent is what
    // they reach and, with `fill`, the cells within fill->extent go to its table.
    bool scanSheet(const Sheet& sheet, int64_t end, Extent* extent, Fill* fill,
                   ReadError* error) const;
    // What may follow the last whole substream after a sheet's or the globals' EOF: nothing up to
    // the bound, or zero bytes to the end of the stream (its padding).
    enum class After { Nothing, Padding };
    // Whether the last substream must reach its EOF before the bound, or only the bound (where
    // a sheet's place lies, whose records are that sheet's to check).
    enum class Last { Whole, ReachesBound };
    // From where `records` are, up to `until`: whole substreams only, then what `after` allows.
    // *worksheet, when given, is set where one of them is a worksheet.
    bool filledExactly(Records* records, int64_t until, After after, Last last,
                       bool* worksheet = nullptr) const;
    // Whether the stream holds only zero bytes from `at` to its end.
    bool zerosFrom(int64_t at) const;
    // The failure of records that end before their structure does: the file cut short when
    // the stream is the file, else damage.
    bool endsEarly(ReadError* error, const QString& why) const {
        return fail(error, bare ? ReadFailure::CutShort : ReadFailure::Damaged, damaged(why));
    }
    // After a failure (or none): a read the system refused makes it one of the file's bytes
    // that could not be read, whatever the records seemed to say.
    bool readRefused(ReadError* error) const {
        const int e = file->readError();
        if (!e) return false;
        fail(error, ReadFailure::CannotRead,
             QStringLiteral("the workbook cannot be read: %1").arg(systemErrorText(e)), e);
        return true;
    }

    Value number(double v, XlsDateKind kind, bool* text) const {
        if (kind == XlsDateKind::None) return Value(v);
        Value d = xlsDateValue(v, kind, date1904);
        *text = d.isText();
        return d;
    }
    XlsDateKind xfKind(uint32_t xf) const {
        return xf < xfKinds.size() ? xfKinds[xf] : XlsDateKind::None;
    }
};

namespace {

// The code page a BIFF2-7 workbook names, as the decoder knows it; text of a workbook that
// names none is read as CP936.
int decoderCodePage(uint32_t named) {
    switch (named) {
        case 0:
            return 936;
        case 367:    // US-ASCII
        case 32769:  // Windows Latin 1 in BIFF2-4
            return 1252;
        case 32768:  // Apple Roman
            return 10000;
        default:
            return static_cast<int>(named);
    }
}

}  // namespace

bool XlsWorkbook::Book::readGlobals(const QString& streamName, ReadError* error) {
    Records records(*stream, 0);
    if (!readFirstBof(&records, streamName, error)) return false;

    // Globals come first in BIFF5 and BIFF8; BIFF2-4 files mix them with the one sheet's cells.
    std::map<uint32_t, QByteArray> formats;  // format number -> its text, still in the code page
    std::map<uint32_t, QString> unicodeFormats;
    std::vector<uint32_t> xfFormats;
    std::vector<SheetEntry> entries;
    uint32_t namedCodePage = 0;
    uint32_t formatCount = 0;
    int windowsNamed = 0;
    bool sawSst = false, sawEof = false;
    int depth = 0;
    XlsRecordRules rules(version, version >= 5 ? static_cast<uint32_t>(XlsSubstream::Globals) : 0);
    Record r;
    const char* why = nullptr;
    while (records.pos() < records.size()) {
        if (!records.next(&r))
            return endsEarly(error, QStringLiteral("a record runs past the end of the stream"));
        if (!rules.admit(r, &why)) return failDamaged(error, QString::fromLatin1(why));
        if (xlsIsBof(r.type)) {
            ++depth;
            continue;
        }
        if (r.type == XlsId::Eof) {
            if (depth-- > 0) continue;
            sawEof = true;
            globalsEnd = records.pos();
            break;
        }
        if (depth > 0) continue;
        Cursor c(r.body, r.length);
        switch (r.type) {
            case XlsId::FilePass:
                return notSupported(error,
                                    QStringLiteral("the workbook is protected by a password"));
            case XlsId::CodePage:
                if (r.length >= 2) namedCodePage = le16(r.body);
                break;
            case XlsId::Window1:
                ++windowsNamed;
                break;
            case XlsId::Date1904:
                if (r.length >= 2) date1904 = le16(r.body) == 1;
                break;
            case XlsId::Format:
            case XlsId::Format2: {
                // BIFF5 and BIFF8 number their formats; before, the order does.
                uint32_t index = formatCount++;
                if (version >= 5 && !c.u16(&index))
                    return failDamaged(error, QStringLiteral("a number format is cut short"));
                if (version == 4 && !c.skip(2))
                    return failDamaged(error, QStringLiteral("a number format is cut short"));
                // A format text that claims more characters than its record holds is cut
                // at the record's end: the format only changes how a number is shown.
                if (version == 8) {
                    unicodeFormats[index] = formatText8(r.body + 2, r.length - 2);
                } else {
                    const int at = version >= 4 ? 3 : 1;
                    const int n = r.length >= at ? std::min<int>(r.body[at - 1], r.length - at) : 0;
                    formats[index] = QByteArray(
                        reinterpret_cast<const char*>(r.body) + std::min(at, r.length), n);
                }
                break;
            }
            case XlsId::Xf:
                if (version >= 5 && r.length >= 4) xfFormats.push_back(le16(r.body + 2));
                break;
            case XlsId::Xf4:
            case XlsId::Xf3:
                if (r.length >= 2) xfFormats.push_back(r.body[1]);
                break;
            case XlsId::Xf2:
                if (r.length >= 3) xfFormats.push_back(r.body[2] & 0x3F);
                break;
            case XlsId::BoundSheet: {
                if (version < 5) break;
                if (r.length < 7)
                    return failDamaged(error, QStringLiteral("a sheet entry is cut short"));
                const int64_t offset = le32(r.body);
                places.push_back({offset});
                const int kind = r.body[5];
                SheetEntry b{offset, QByteArray(), QString()};
                c.skip(6);
                bool ok;
                if (version == 8) {
                    ok = c.unicodeString(1, &b.name);
                } else {
                    const uint32_t n = r.body[6];
                    ok = n <= static_cast<uint32_t>(r.length - 7);
                    b.rawName = QByteArray(reinterpret_cast<const char*>(r.body) + 7,
                                           static_cast<int>(std::min<uint32_t>(n, r.length - 7)));
                }
                if (!ok)
                    return failDamaged(error,
                                       QStringLiteral("a sheet name is longer than its record"));
                if (kind == 0) entries.push_back(std::move(b));
                break;
            }
            case XlsId::Sst:
                if (version != 8) break;
                if (sawSst) return failDamaged(error, QStringLiteral("two shared string tables"));
                sawSst = true;
                if (!readSharedStrings(r, &records, error)) return false;
                break;
            default:
                break;
        }
    }
    if (!sawEof) return endsEarly(error, QStringLiteral("the workbook globals have no end"));
    windows = std::max(windowsNamed, 1);
    bool worksheetFollows = false;
    if (version >= 5 && !globalsFilledExactly(&worksheetFollows))
        return failDamaged(error,
                           QStringLiteral("the workbook globals end before their records do"));
    // A worksheet after the globals while the list names none: the list's entries are lost (a
    // record of the globals grown over them), not a workbook of no sheets.
    if (worksheetFollows && entries.empty())
        return failDamaged(error, QStringLiteral("the sheet list names none of its worksheets"));
    if (version < 8 && !settleCodePage(namedCodePage, error)) return false;
    settleFormats(formats, unicodeFormats, xfFormats);
    return listSheets(&entries, error);
}

bool XlsWorkbook::Book::readFirstBof(Records* records, const QString& streamName,
                                     ReadError* error) {
    Record r;
    if (!records->next(&r) || !xlsIsBof(r.type) || r.length < 4)
        return notSupported(error, QStringLiteral("not an Excel 95-2003 workbook"));
    const uint32_t bofVersion = le16(r.body);
    const uint32_t bofKind = le16(r.body + 2);
    bofType = r.type;
    bofLength = r.length;
    switch (r.type) {
        case XlsId::Bof:
            version = bofVersion == 0x0600                                                      ? 8
                      : bofVersion == 0x0500                                                    ? 5
                      : streamName.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0 ? 8
                                                                                                : 5;
            if (bofKind != static_cast<uint32_t>(XlsSubstream::Globals))
                return notSupported(error, QStringLiteral("not an Excel 95-2003 workbook"));
            break;
        case XlsId::Bof4:
            version = 4;
            break;
        case XlsId::Bof3:
            version = 3;
            break;
        default:
            version = 2;
            break;
    }
    if (version <= 4 && bofKind != static_cast<uint32_t>(XlsSubstream::Worksheet)) {
        return notSupported(error, bofKind == 0x0100
                                       ? QStringLiteral("an Excel 4.0 workbook of several sheets "
                                                        "cannot be read")
                                       : QStringLiteral("the file holds no worksheet"));
    }
    return true;
}

bool XlsWorkbook::Book::readSharedStrings(const Record& sst, Records* records, ReadError* error) {
    // The strings run on in the CONTINUE records after it, read as they come.
    Cursor c(sst.body, sst.length, records);
    uint32_t total = 0, unique = 0;
    if (!c.u32(&total) || !c.u32(&unique))
        return failDamaged(error, QStringLiteral("the shared string table is cut short"));
    strings.columns = {Column{QString(), kTextDefinedSize}};
    // Each string takes at least 3 bytes: a count far beyond that is no count.
    strings.reserveRows(static_cast<int>(std::min<int64_t>(
        {unique, (records->size() - records->pos()) / 3, std::numeric_limits<int>::max()})));
    // The strings the table counts fill its records exactly: a string that runs past them, or
    // bytes left over, show a count or a length that is wrong.
    for (uint32_t i = 0; i < unique; ++i) {
        QString s;
        if (!c.unicodeString(2, &s))
            return failDamaged(error, QStringLiteral("a shared string is longer than its records"));
        if (s.contains(QChar(0))) {
            zeroInString.resize(unique);
            zeroInString[i] = true;
        }
        strings.append(Value(std::move(s)));
    }
    if (!c.atEnd())
        return failDamaged(error,
                           QStringLiteral("the shared string table holds more than its strings"));
    return true;
}

// Up to the first place the list gives, the globals are followed by substreams (sheets no entry
// names; the sheet at a place is that sheet's to check) and after the last, zero bytes only: an
// EOF read early, from a sector of elsewhere, is followed by more of the globals. *worksheet says
// whether a worksheet is among those substreams.
bool XlsWorkbook::Book::globalsFilledExactly(bool* worksheet) const {
    int64_t firstPlace = stream->size();
    for (const Place& p : places)
        if (p.at >= globalsEnd) firstPlace = std::min(firstPlace, p.at);
    Records after(*stream, globalsEnd);
    return filledExactly(&after, firstPlace, After::Padding, Last::ReachesBound, worksheet);
}

bool XlsWorkbook::Book::settleCodePage(uint32_t named, ReadError* error) {
    codePage = decoderCodePage(named);
    if (codePage == kUtf16CodePage || *codePageName(codePage)) return true;
    fail(error, ReadFailure::NotSupported,
         QStringLiteral("the workbook's text is in code page %1, which cannot be read")
             .arg(codePage));
    if (error) error->codePage = codePage;
    return false;
}

void XlsWorkbook::Book::settleFormats(const std::map<uint32_t, QByteArray>& formats,
                                      const std::map<uint32_t, QString>& unicodeFormats,
                                      const std::vector<uint32_t>& xfFormats) {
    const TextDecoder decoder(codePage);
    std::map<uint32_t, XlsDateKind> kinds;
    std::set<uint32_t> untoldFormats;
    if (utf16()) {
        xlsFormatKinds(formats, &kinds, &untoldFormats);
    } else {
        for (const auto& f : formats)
            kinds[f.first] = xlsFormatKind(decoder.decode(f.second.constData(), f.second.size()));
    }
    for (const auto& f : unicodeFormats) kinds[f.first] = xlsFormatKind(f.second);
    xfKinds.reserve(xfFormats.size());
    for (uint32_t f : xfFormats) {
        const auto it = kinds.find(f);
        xfKinds.push_back(it != kinds.end()             ? it->second
                          : untoldFormats.count(f) != 0 ? XlsDateKind::None
                          : version >= 5                ? xlsBuiltinFormatKind(static_cast<int>(f))
                                                        : XlsDateKind::None);
        const bool untold = untoldFormats.count(f) != 0;
        // Excel builds in the formats 0-58 (the Chinese, Japanese and Korean dates among them);
        // a workbook's own formats, from 164, each have a FORMAT record.
        const bool lost = version >= 5 && f > kLastBuiltinFormat && kinds.count(f) == 0 && !untold;
        xfFlags.push_back((untold ? Untold : 0) | (lost ? NotThere : 0));
    }
    xfCount = xfFormats.size();
    xfFlags.resize(0x10000, version >= 3 ? NotThere : 0);
    // BIFF2 cells name their format directly: keep the kinds by format number there.
    if (version == 2) {
        xfKinds.assign(64, XlsDateKind::None);
        xfFlags.assign(0x10000, 0);
        for (const auto& k : kinds)
            if (k.first < 64) xfKinds[k.first] = k.second;
        for (uint32_t f : untoldFormats)
            if (f < 64) xfFlags[f] = Untold;
    }
}

bool XlsWorkbook::Book::listSheets(std::vector<SheetEntry>* entries, ReadError* error) {
    if (version <= 4) {
        sheets.push_back({QStringLiteral("Sheet1"), 0});
        return true;
    }
    // The places of every entry, each once in the stream's order, with how many name it.
    std::sort(places.begin(), places.end(),
              [](const Place& a, const Place& b) { return a.at < b.at; });
    size_t kept = 0;
    for (size_t k = 0; k < places.size(); ++k) {
        if (kept > 0 && places[kept - 1].at == places[k].at) {
            ++places[kept - 1].namedBy;
            continue;
        }
        places[kept++] = places[k];
    }
    places.resize(kept);
    const TextDecoder decoder(codePage);
    for (SheetEntry& b : *entries) {
        if (utf16()) {
            const XlsTextWay way = xlsTextWay(b.rawName);
            if (way == XlsTextWay::Untold) return untoldText(error, QStringLiteral("a sheet name"));
            b.name = xlsText(b.rawName, way);
        } else if (version < 8) {
            b.name = decoder.decode(b.rawName.constData(), b.rawName.size());
        }
        sheets.push_back({b.name, b.offset});
    }
    markSharedNames();
    return true;
}

// A name that several entries give reaches only one of their sheets, and nothing tells which
// entry is damaged: every sheet of it is refused.
void XlsWorkbook::Book::markSharedNames() {
    std::map<QString, size_t> byName;
    for (size_t i = 0; i < sheets.size(); ++i) {
        const auto [it, added] = byName.emplace(sheets[i].name.toCaseFolded(), i);
        if (!added) sheets[i].nameShared = sheets[it->second].nameShared = true;
    }
}

// Where a sheet's records lie, by invariants of the file rather than by inference from how a
// damaged sheet's records meet the next:
//  - A place the sheet list gives that holds a BOF record id (of any BOF type, whatever its
//    length or version) bounds the sheets before it: no sheet's records are read at or past the
//    next such place after its own start (the last sheet's, past the end of the stream). A sheet
//    whose records do not reach their EOF by that bound (a record running over it, no EOF
//    before it) is refused. The places are sorted once, so the list's order never matters.
//  - A place holding no BOF id (within the globals, past the stream, or anything else) refuses
//    its own sheet and bounds nothing: the sheet before reads on over it.
//  - Every sheet listed at a place that several entries name is refused: the list may name them
//    in any order, so nothing in the file tells which entry was damaged. So is every sheet of a
//    name that several entries give: only one of them could be reached by its name.
//  - A sheet's place is filled exactly (scanSheet): its BOF, its records to its EOF, then up to
//    its bound only whole substreams (charts or macro sheets no entry names) and, after the last
//    sheet, such substreams, then zero bytes to the end of the stream. Each record passes the
//    record rules (xlsrecords.h: an id, a place, an order and a length its kind has; no zeros as
//    records).
//    A sector lost, swapped or zeroed in the stream leaves bytes of elsewhere in some sheet's
//    place.
//  - Two sheets run together show it (scanSheet): a sheet whose records hold a second
//    DIMENSIONS, more WINDOW2 than the workbook has windows (WINDOW1), or a BOF that opens no
//    embedded chart, or write a value twice into one cell, is refused. An embedded chart's own
//    records are its own.
//  - A sheet starts with a BOF of the globals' record id and of a length BIFF5 and BIFF8 writers
//    give it, 8 or 16 bytes, whatever its version (scanSheet): Excel's save as 5.0/95 leaves
//    sheets with BIFF8's BOF, while the shorter BOF of an older version spelled inside a cell
//    would lead back into the records of the sheet whose cell it is.
// So no two sheets read the same bytes, and each read walks its own sheet's bytes only: time is
// linear in the stream, whatever the damage. A sound sheet beside damage may be refused (the
// sheet before a place a damaged entry gives inside it); another sheet's records are never read
// as its own.
bool XlsWorkbook::Book::bounds() {
    if (placesBound) return true;
    std::vector<bool> holds(places.size());
    for (size_t i = 0; i < places.size(); ++i)
        holds[i] = places[i].at >= globalsEnd && xlsIsBof(typeAt(places[i].at));
    if (file->readError()) return false;  // the read is refused for the bytes: nothing kept
    int64_t next = -1;
    for (size_t i = places.size(); i-- > 0;) {
        places[i].holdsBof = holds[i];
        places[i].bound = next;
        if (holds[i]) next = places[i].at;
    }
    placesBound = true;
    return true;
}

bool XlsWorkbook::Book::atItsPlace(const Sheet& sheet, QString* why, int64_t* end) {
    *end = -1;
    if (version <= 4) return true;
    if (sheet.nameShared) {
        *why = QStringLiteral("another sheet has the same name");
        return false;
    }
    if (!bounds()) return true;  // the read is refused for the bytes the system would not give
    const Place& place = *std::lower_bound(places.begin(), places.end(), sheet.offset,
                                           [](const Place& p, int64_t at) { return p.at < at; });
    if (!place.holdsBof) {
        *why = QStringLiteral("a sheet is not where the workbook says");
        return false;
    }
    if (place.namedBy > 1) {
        *why = QStringLiteral("another sheet is listed at its place");
        return false;
    }
    *end = place.bound;
    return true;
}

int XlsWorkbook::Book::typeAt(int64_t at) const {
    unsigned char b[2];
    if (at < 0 || at > stream->size() - 2 || stream->read(at, reinterpret_cast<char*>(b), 2) != 2)
        return -1;
    return le16(b);
}

namespace {

// One walk over a sheet's records, up to its bound: the first pass checks every record and finds
// the extent of the sheet's values; the second, given `fill`, puts the cells within that extent
// into its table. Each step is one kind of record; the record rules (xlsrecords.h) have checked
// each record's place, order and length before its step reads it, in the first pass. The second
// pass reads the same records again, each step within its record's bytes.
class SheetScan {
public:
    SheetScan(const XlsWorkbook::Book& book, const Sheet& sheet, int64_t end, Extent* extent,
              Fill* fill, ReadError* error)
        : book_(book),
          where_(QStringLiteral(" (sheet %1)").arg(sheet.name)),
          nextSheet_(end >= 0 && end < book.stream->size()),
          records_(*book.stream, sheet.offset, end),
          rules_(book.version, static_cast<uint32_t>(XlsSubstream::Worksheet)),
          decoder_(book.codePage),
          extent_(extent),
          fill_(fill),
          error_(error),
          version_(book.version),
          cellHead_(xlsCellHead(book.version)) {}

    bool run();

private:
    bool damaged(const QString& why) const { return failDamaged(error_, why + where_); }
    bool startsWithBof();
    bool next(Record* r);
    bool runTogether(const Record& r);
    bool cell(const Record& r);
    bool finish();

    // The steps, one a kind of cell record.
    bool sharedString(const Record& r);
    bool number(const Record& r);
    bool integer2(const Record& r);
    bool rk(const Record& r);
    bool mulRk(const Record& r);
    bool blank(const Record& r);
    bool mulBlank(const Record& r);
    bool boolErr(const Record& r);
    bool label(const Record& r);
    bool formula(const Record& r);
    bool formulaText(const Record& r);

    bool cutShort() const { return damaged(QStringLiteral("a cell record is cut short")); }
    static uint32_t xfOf(const unsigned char* body, int version) {
        return version == 2 ? body[5] & 0x3F : le16(body + 4);
    }
    // Whether the XF a cell names is one of the workbook's (BIFF3 on), whose number format a
    // FORMAT record defines or Excel builds in (BIFF5 on): else a record of the globals is lost,
    // or the cell's bytes are damaged, and its value would show in another format (a date as a
    // number). Checked in the first pass.
    bool xfThere(uint32_t xf) const {
        return fill_ || !(book_.xfFlags[xf] & XlsWorkbook::Book::NotThere) || lostXf(xf);
    }
    bool lostXf(uint32_t xf) const;
    // The kind of the number format of a cell that shows a number, in the second pass. A format
    // nothing tells how to read refuses the sheet after the first.
    XlsDateKind numberKind(uint32_t xf) {
        if (fill_) return book_.xfKind(xf);
        if (book_.xfFlags[xf] & XlsWorkbook::Book::Untold) untoldFormat_ = true;
        return XlsDateKind::None;
    }
    bool reach(uint32_t row, uint32_t firstCol, uint32_t lastCol, bool holdsValue = true);
    void put(uint32_t row, uint32_t col, Value&& v, bool text);
    // A number, as a date or time where its format shows one, else `plain`.
    void putNumber(uint32_t row, uint32_t col, double d, Value&& plain, XlsDateKind kind) {
        if (kind == XlsDateKind::None) return put(row, col, std::move(plain), false);
        bool text = false;
        Value v = book_.number(d, kind, &text);
        put(row, col, std::move(v), text);
    }
    void putShared(uint32_t row, uint32_t col, uint32_t index);
    bool readText(const unsigned char* p, int n, Records* more, QString* out);

    const XlsWorkbook::Book& book_;
    const QString where_;
    const bool nextSheet_;  // the records end where the next sheet starts, not at the stream's end
    Records records_;
    XlsRecordRules rules_;
    const TextDecoder decoder_;
    Extent* extent_;
    Fill* fill_;
    ReadError* error_;
    const int version_;
    const int cellHead_;

    int depth_ = 0;  // the embedded charts the walk is in
    // What shows a second sheet's records run into this one (see runTogether), and the first cell
    // written twice.
    bool sawDimensions_ = false, writtenTwice_ = false;
    uint32_t twiceRow_ = 0, twiceCol_ = 0;
    int window2s_ = 0;
    bool beyondLastColumn_ = false;
    bool untoldFormat_ = false;  // a number shown in a format nothing tells how to read
    // Where a formula's text result goes, which comes in the next STRING record (the record rules
    // hold that it does).
    bool pendingText_ = false;
    uint32_t pendingRow_ = 0, pendingCol_ = 0;
    QByteArray held_;  // a text gathered from CONTINUE records
};

bool SheetScan::run() {
    if (!startsWithBof()) return false;
    *extent_ = Extent();
    Record r;
    for (;;) {
        if (!next(&r)) return false;
        if (xlsIsBof(r.type)) {
            // Only an embedded chart may begin within a sheet; its records are its own.
            if (version_ >= 5 && !opens(r, XlsSubstream::Chart)) return runTogether(r);
            ++depth_;
            continue;
        }
        if (r.type == XlsId::Eof) {
            if (depth_-- > 0) continue;
            break;
        }
        if (depth_ > 0) continue;
        if ((r.type == XlsId::Dimensions || r.type == XlsId::Window2) && !runTogether(r))
            return false;
        if (!cell(r)) return false;
    }
    return finish();
}

// A BOF record holds 4 to 20 bytes in every version; where sheets are listed, each starts with a
// BOF of the globals' record id, of BIFF5's or BIFF8's length (see Book::bounds).
bool SheetScan::startsWithBof() {
    int type = 0, length = 0;
    Record r;
    const bool bof = records_.head(&type, &length) && xlsIsBof(type) && length >= 4 &&
                     length <= 20 &&
                     (version_ < 5 || (type == book_.bofType && (length == 8 || length == 16))) &&
                     records_.next(&r);
    return bof || damaged(QStringLiteral("the sheet's first record is damaged"));
}

// The next record, held to the record rules once, in the first pass.
bool SheetScan::next(Record* r) {
    if (records_.pos() >= records_.size()) {
        if (nextSheet_)
            return damaged(QStringLiteral("a sheet reaches the next sheet without its end"));
        return book_.endsEarly(error_, QStringLiteral("a sheet has no end") + where_);
    }
    if (!records_.next(r)) {
        if (nextSheet_) return damaged(QStringLiteral("a record runs into the next sheet"));
        return book_.endsEarly(error_,
                               QStringLiteral("a record runs past the end of the stream") + where_);
    }
    const char* why = nullptr;
    if (fill_ || rules_.admit(*r, &why)) return true;
    // Zero bytes to the stream's end are its padding, which the sheet reached unended.
    if (r->type == 0 && r->length == 0 && book_.zerosFrom(records_.pos() - 4))
        return book_.endsEarly(error_, QStringLiteral("a sheet has no end") + where_);
    return damaged(QString::fromLatin1(why));
}

// Where sheets are listed, what shows a second sheet's records run into this one: a BOF that
// opens no embedded chart (`r` then is that BOF), a second DIMENSIONS, more WINDOW2 than the
// workbook has windows (a sheet has one for each). A cell written twice is seen as cells are put.
bool SheetScan::runTogether(const Record& r) {
    bool together = xlsIsBof(r.type);
    if (version_ >= 5 && r.type == XlsId::Dimensions) {
        together = sawDimensions_;
        sawDimensions_ = true;
    }
    if (version_ >= 5 && r.type == XlsId::Window2) together = ++window2s_ > book_.windows;
    return !together || damaged(QStringLiteral("a sheet holds the records of another sheet"));
}

bool SheetScan::cell(const Record& r) {
    const bool biff2 = version_ == 2;
    switch (r.type) {
        case XlsId::LabelSst:
            return version_ != 8 || sharedString(r);
        case XlsId::Number:
        case XlsId::Number2:
            return (r.type == XlsId::Number2) != biff2 || number(r);
        case XlsId::Integer2:
            return !biff2 || integer2(r);
        case XlsId::Rk:
            return biff2 || rk(r);
        case XlsId::MulRk:
            return version_ < 5 || mulRk(r);
        case XlsId::Blank:
        case XlsId::Blank2:
            return (r.type == XlsId::Blank2) != biff2 || blank(r);
        case XlsId::MulBlank:
            return version_ < 5 || mulBlank(r);
        case XlsId::BoolErr:
        case XlsId::BoolErr2:
            return (r.type == XlsId::BoolErr2) != biff2 || boolErr(r);
        case XlsId::Label:
        case XlsId::Label2:
        case XlsId::RString:
            return (r.type == XlsId::Label2) != biff2 || label(r);
        case XlsId::Formula:
        case XlsId::Formula3:
        case XlsId::Formula4:
            return formula(r);
        case XlsId::String:
        case XlsId::String2:
            return formulaText(r);
        default:
            return true;
    }
}

// The sheet as a whole: no cell beyond the last column, none written twice, its place filled
// exactly after its EOF, and every text and number format told.
bool SheetScan::finish() {
    if (beyondLastColumn_) return damaged(QStringLiteral("a cell lies beyond the last column"));
    // A sheet has a WINDOW2 for each window of the workbook, as every writer writes it: fewer is
    // one lost (a WINDOW2 of BIFF5 made an RK of its length shows a cell nobody wrote).
    if (version_ >= 5 && window2s_ < book_.windows)
        return damaged(QStringLiteral("a sheet lacks the settings of a window"));
    // A value written twice into one cell: a second sheet's records run into this one, or a
    // writer that wrote the cell twice. Nothing tells which value is the cell's.
    if (writtenTwice_) {
        const QString cell = xlsCellName(twiceRow_, twiceCol_);
        damaged(QStringLiteral("the cell %1 is written twice").arg(cell));
        if (error_) error_->cellWrittenTwice = cell;
        return false;
    }
    // Once, as the extent is found: what follows the EOF up to the sheet's bound.
    using After = XlsWorkbook::Book::After;
    if (version_ >= 5 && !fill_ &&
        !book_.filledExactly(&records_, records_.size(),
                             nextSheet_ ? After::Nothing : After::Padding,
                             XlsWorkbook::Book::Last::Whole))
        return damaged(QStringLiteral("a sheet's end is followed by bytes of no sheet"));
    if (!fill_ && extent_->untold) return untoldText(error_, QStringLiteral("a text") + where_);
    if (untoldFormat_) return untoldText(error_, QStringLiteral("a number's format") + where_);
    return true;
}

bool SheetScan::lostXf(uint32_t xf) const {
    if (xf >= book_.xfCount)
        return damaged(QStringLiteral("a cell names a cell format that is not there"));
    return damaged(QStringLiteral("a cell's format names a number format that is not there"));
}

// A cell record of a row whose cells lie in `firstCol` … `lastCol`; a blank one only needs to
// lie within the sheet's columns. Where sheets are listed, a value written twice into one cell
// is a second sheet's records run into this one's (seen as the cells are filled, within the
// extent). A blank holds no value: writers put one in a cell and a value there after it.
bool SheetScan::reach(uint32_t row, uint32_t firstCol, uint32_t lastCol, bool holdsValue) {
    if (lastCol >= kColumns) {
        beyondLastColumn_ = true;
    } else if (holdsValue) {
        extent_->rows = std::max(extent_->rows, row + 1);
        extent_->cols = std::max(extent_->cols, lastCol + 1);
    }
    if (!fill_ || !holdsValue || version_ < 5 || row >= fill_->extent.rows) return true;
    const size_t at = static_cast<size_t>(row) * fill_->extent.cols;
    for (uint32_t c = firstCol; c <= lastCol && c < fill_->extent.cols; ++c) {
        const size_t bit = at + c;
        uint64_t& word = fill_->written[bit / 64];
        if ((word & (uint64_t(1) << (bit % 64))) && !writtenTwice_) {
            writtenTwice_ = true;
            twiceRow_ = row;
            twiceCol_ = c;
        }
        word |= uint64_t(1) << (bit % 64);
    }
    return true;
}

void SheetScan::put(uint32_t row, uint32_t col, Value&& v, bool text) {
    if (!fill_ || row >= fill_->extent.rows || col >= fill_->extent.cols) return;
    if (row == 0) {
        fill_->header[col] = std::move(v);
        return;
    }
    if (text) fill_->textColumn[col] = true;
    if (!v.isNull()) fill_->anyValue[col] = true;
    fill_->table->setCellAt(static_cast<size_t>(row - 1) * fill_->extent.cols + col, v);
}

// Each shared string the sheet uses is stored in its table once.
void SheetScan::putShared(uint32_t row, uint32_t col, uint32_t index) {
    if (!fill_ || row >= fill_->extent.rows || col >= fill_->extent.cols) return;
    if (row == 0) {
        fill_->header[col] = book_.strings.cellAt(index);
        return;
    }
    fill_->textColumn[col] = true;
    fill_->anyValue[col] = true;
    Table::SharedText& text = fill_->shared[index];
    if (!text.held()) text = fill_->table->keepText(valueToText(book_.strings.cellAt(index)));
    fill_->table->setCellAt(static_cast<size_t>(row - 1) * fill_->extent.cols + col, text);
}

// A cell's text (LABEL, RSTRING, a formula's STRING) from `n` bytes at `p` and, where `more` is
// given, the CONTINUE records after them, into *out when one is given. False, the sheet refused,
// when the text is longer than its records, goes on into CONTINUE records and does not fill them
// exactly (the record rules hold a text within one record to its record's length), or holds a
// zero character (no writer puts one in a text: a block of zeros read back inside it). In code
// page 1200 each text of BIFF2-7 is read as its own bytes tell (xlstext.h); the first pass notes
// one they do not tell, and the sheet is refused after it.
bool SheetScan::readText(const unsigned char* p, int n, Records* more, QString* out) {
    Cursor c(p, n, more);
    QByteArrayView bytes;
    if (!(version_ == 8 ? c.unicodeString(2, out)
                        : c.byteString(version_ == 2 ? 1 : 2, &bytes, &held_)))
        return damaged(QStringLiteral("a text is longer than its record"));
    if (c.continued() && c.left() != 0)
        return damaged(QStringLiteral("a text is shorter than its records"));
    if (version_ < 8) {
        const bool utf16 = book_.utf16();
        const XlsTextWay way = utf16 ? xlsTextWay(bytes) : XlsTextWay::Bytes;
        if (way == XlsTextWay::Untold)
            extent_->untold = true;
        else if (out)
            *out = utf16 ? xlsText(bytes, way)
                         : decoder_.decode(bytes.data(), static_cast<int>(bytes.size()));
    }
    if (out && out->contains(QChar(0))) return damaged(QStringLiteral("a text holds zero bytes"));
    return true;
}

bool SheetScan::sharedString(const Record& r) {
    if (r.length < 10) return cutShort();
    const unsigned char* b = r.body;
    const uint32_t row = le16(b), col = le16(b + 2), index = le32(b + 6);
    if (!xfThere(xfOf(b, version_))) return false;
    if (index >= book_.strings.cellCount())
        return damaged(QStringLiteral("a cell names a shared string that is not there"));
    if (index < book_.zeroInString.size() && book_.zeroInString[index])
        return damaged(QStringLiteral("a text holds zero bytes"));
    reach(row, col, col);
    putShared(row, col, index);
    return true;
}

bool SheetScan::number(const Record& r) {
    if (r.length < cellHead_ + 8) return cutShort();
    const uint32_t row = le16(r.body), col = le16(r.body + 2), xf = xfOf(r.body, version_);
    if (!xfThere(xf)) return false;
    reach(row, col, col);
    const XlsDateKind kind = numberKind(xf);
    if (!fill_) return true;
    const double d = doubleAt(r.body + cellHead_);
    putNumber(row, col, d, Value(d), kind);
    return true;
}

// BIFF2's whole number of 16 bits.
bool SheetScan::integer2(const Record& r) {
    if (r.length < 9) return cutShort();
    const uint32_t row = le16(r.body), col = le16(r.body + 2), n = le16(r.body + 7);
    const uint32_t xf = xfOf(r.body, version_);
    reach(row, col, col);
    const XlsDateKind kind = numberKind(xf);
    if (fill_) putNumber(row, col, n, Value(int64_t(n)), kind);
    return true;
}

bool SheetScan::rk(const Record& r) {
    if (r.length < 10) return cutShort();
    const uint32_t row = le16(r.body), col = le16(r.body + 2), xf = xfOf(r.body, version_);
    if (!xfThere(xf)) return false;
    reach(row, col, col);
    const XlsDateKind kind = numberKind(xf);
    if (!fill_) return true;
    double d = 0;
    Value v = rkValue(le32(r.body + 6), &d);
    putNumber(row, col, d, std::move(v), kind);
    return true;
}

// A row's cells of RK numbers, each with its XF (the record rules hold its shape).
bool SheetScan::mulRk(const Record& r) {
    const uint32_t row = le16(r.body), first = le16(r.body + 2);
    const int cells = std::max(0, (r.length - 6) / 6);
    for (int i = 0; i < cells; ++i) {
        const unsigned char* e = r.body + 4 + 6 * i;
        if (!xfThere(le16(e))) return false;
        const XlsDateKind kind = numberKind(le16(e));
        if (!fill_) continue;
        double d = 0;
        Value v = rkValue(le32(e + 2), &d);
        putNumber(row, first + i, d, std::move(v), kind);
    }
    return reach(row, first, first + cells - 1);
}

bool SheetScan::blank(const Record& r) {
    if (r.length < cellHead_) return cutShort();
    if (!xfThere(xfOf(r.body, version_))) return false;
    return reach(le16(r.body), le16(r.body + 2), le16(r.body + 2), false);
}

// A row's formatted blank cells, each with its XF (the record rules hold its shape).
bool SheetScan::mulBlank(const Record& r) {
    const int cells = std::max(0, (r.length - 6) / 2);
    for (int i = 0; i < cells; ++i)
        if (!xfThere(le16(r.body + 4 + 2 * i))) return false;
    return reach(le16(r.body), le16(r.body + 2), le16(r.body + 2) + cells - 1, false);
}

bool SheetScan::boolErr(const Record& r) {
    if (r.length < cellHead_ + 2) return cutShort();
    const uint32_t row = le16(r.body), col = le16(r.body + 2);
    if (!xfThere(xfOf(r.body, version_))) return false;
    reach(row, col, col);
    // An error value reads as null.
    if (!r.body[cellHead_ + 1]) put(row, col, Value(r.body[cellHead_] != 0), false);
    return true;
}

bool SheetScan::label(const Record& r) {
    if (r.length < cellHead_) return cutShort();
    const uint32_t row = le16(r.body), col = le16(r.body + 2);
    if (!xfThere(xfOf(r.body, version_))) return false;
    QString text;
    // Gnumeric's BIFF5 export goes on with a long LABEL's text in CONTINUE records.
    Records* more = version_ == 5 && r.type == XlsId::Label ? &records_ : nullptr;
    if (!readText(r.body + cellHead_, r.length - cellHead_, more, fill_ ? &text : nullptr))
        return false;
    reach(row, col, col);
    put(row, col, Value(std::move(text)), true);
    return true;
}

// Some writers keep the record id of an older version; the layout is the one of the stream's
// version whichever id the record has.
bool SheetScan::formula(const Record& r) {
    if (r.length < cellHead_ + 8) return cutShort();
    const uint32_t row = le16(r.body), col = le16(r.body + 2);
    const unsigned char* result = r.body + cellHead_;
    const uint32_t xf = xfOf(r.body, version_);
    if (!xfThere(xf)) return false;
    reach(row, col, col);
    if (le16(result + 6) != 0xFFFF) {
        const XlsDateKind kind = numberKind(xf);
        if (!fill_) return true;
        const double d = doubleAt(result);
        putNumber(row, col, d, Value(d), kind);
        return true;
    }
    switch (result[0]) {
        case 0:  // text, in the STRING record that follows
            pendingText_ = true;
            pendingRow_ = row;
            pendingCol_ = col;
            break;
        case 1:
            put(row, col, Value(result[2] != 0), false);
            break;
        case 3:  // empty text
            put(row, col, Value(QString(QLatin1String(""))), true);
            break;
        default:  // an error value, or nothing known
            break;
    }
    return true;
}

// A formula's text result follows its formula only (before BIFF5, a STRING after anything else
// is passed over).
bool SheetScan::formulaText(const Record& r) {
    if (!pendingText_) return true;
    pendingText_ = false;
    QString text;
    // Its text goes on in CONTINUE records where it is longer than a record (BIFF8, and
    // Gnumeric's BIFF5 export).
    if (!readText(r.body, r.length, version_ >= 5 ? &records_ : nullptr, fill_ ? &text : nullptr))
        return false;
    put(pendingRow_, pendingCol_, Value(std::move(text)), true);
    return true;
}

}  // namespace

bool XlsWorkbook::Book::scanSheet(const Sheet& sheet, int64_t end, Extent* extent, Fill* fill,
                                  ReadError* error) const {
    return SheetScan(*this, sheet, end, extent, fill, error).run();
}

// Whole substreams are charts or macro sheets that no entry names, BOF … EOF, of records that
// may stand there.
bool XlsWorkbook::Book::filledExactly(Records* records, int64_t until, After after, Last last,
                                      bool* worksheet) const {
    Record r;
    const char* why = nullptr;
    while (records->pos() < until) {
        if (after == After::Padding && zerosFrom(records->pos())) return true;
        XlsRecordRules rules(version, 0);
        if (!records->next(&r) || !xlsIsBof(r.type) || !rules.admit(r, &why)) return false;
        if (worksheet && opens(r, XlsSubstream::Worksheet)) *worksheet = true;
        for (int depth = 0;;) {
            if (last == Last::ReachesBound && records->pos() >= until) return true;
            if (!records->next(&r)) return false;
            // A record that runs over the bound is cut there: the bytes past it are the next
            // sheet's to judge, so its length is not held here.
            const bool cut = last == Last::ReachesBound && records->pos() > until;
            if (!(cut ? rules.admitCut(r, &why) : rules.admit(r, &why))) return false;
            if (xlsIsBof(r.type))
                ++depth;
            else if (r.type == XlsId::Eof && depth-- == 0)
                break;
        }
    }
    return true;
}

bool XlsWorkbook::Book::zerosFrom(int64_t at) const {
    char chunk[4096];
    while (at < stream->size()) {
        const int64_t n = std::min<int64_t>(sizeof chunk, stream->size() - at);
        if (stream->read(at, chunk, n) != n) return false;
        if (std::any_of(chunk, chunk + n, [](char c) { return c != 0; })) return false;
        at += n;
    }
    return true;
}

XlsWorkbook::XlsWorkbook() : book_(std::make_unique<Book>()) {}
XlsWorkbook::~XlsWorkbook() = default;

std::unique_ptr<XlsWorkbook> XlsWorkbook::open(const QString& path, ReadError* error) {
    auto file = std::make_unique<FileSource>(path);
    if (!file->isOpen()) {
        fail(error, ReadFailure::CannotRead,
             QStringLiteral("the workbook cannot be read: %1").arg(file->errorString()),
             file->openError());
        return nullptr;
    }
    std::unique_ptr<XlsWorkbook> wb = open(*file, error);
    if (wb) wb->book_->ownFile = std::move(file);
    return wb;
}

std::unique_ptr<XlsWorkbook> XlsWorkbook::open(ByteSource& file, ReadError* error) {
    std::unique_ptr<XlsWorkbook> wb(new XlsWorkbook());
    Book& book = *wb->book_;
    book.file = &file;
    book.stream = &file;
    file.clearReadError();
    if (!wb->openBook(error)) {
        book.readRefused(error);
        return nullptr;
    }
    if (book.readRefused(error)) return nullptr;
    for (const Sheet& sheet : book.sheets) wb->names_.append(sheet.name);
    return wb;
}

bool XlsWorkbook::openBook(ReadError* error) {
    Book& book = *book_;
    ByteSource& file = *book.file;
    QString streamName;
    if (CompoundFile::hasSignature(file)) {
        CompoundFile cf;
        ReadError why;
        if (!cf.open(file, &why)) {
            // The compound file's own words, as the workbook's damage; a file that is no
            // compound file despite its signature is still one this program cannot read.
            return fail(error, why.kind, damaged(why.detail));
        }
        const QStringList streams = cf.rootStreams();
        for (const char* name : {"Workbook", "Book"})
            for (const QString& s : streams)
                if (streamName.isEmpty() &&
                    s.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    streamName = s;
        if (streamName.isEmpty())
            return notSupported(
                error, QStringLiteral("not an Excel 95-2003 workbook (no workbook stream)"));
        if (!cf.openRootStream(streamName, &book.ownStream, &why))
            return fail(error, why.kind, damaged(why.detail));
        book.stream = book.ownStream.get();
    } else {
        // Excel 2.x-4.0 wrote a sheet as a bare record stream.
        const QByteArray head = file.bytes(0, 4);
        const int type =
            head.size() == 4 ? le16(reinterpret_cast<const unsigned char*>(head.constData())) : -1;
        if (type != XlsId::Bof2 && type != XlsId::Bof3 && type != XlsId::Bof4)
            return notSupported(error, QStringLiteral("not an Excel 95-2003 workbook"));
        book.bare = true;
    }
    return book.readGlobals(streamName, error);
}

TablePtr XlsWorkbook::readSheet(const QString& sheetName, ReadError* error) {
    int index = names_.indexOf(sheetName);
    for (int i = 0; i < names_.size() && index < 0; ++i)
        if (names_[i].compare(sheetName, Qt::CaseInsensitive) == 0) index = i;
    if (index < 0) {
        fail(error, ReadFailure::CannotRead,
             QStringLiteral("the workbook has no sheet %1").arg(sheetName));
        return nullptr;
    }
    book_->file->clearReadError();
    TablePtr table = readSheetAt(static_cast<size_t>(index), error);
    if (!table) {
        book_->readRefused(error);
        return nullptr;
    }
    return book_->readRefused(error) ? nullptr : table;
}

TablePtr XlsWorkbook::readSheetAt(size_t index, ReadError* error) {
    const Sheet& sheet = book_->sheets[index];
    QString why;
    int64_t end = -1;
    if (!book_->atItsPlace(sheet, &why, &end)) {
        failDamaged(error, QStringLiteral("%1 (sheet %2)").arg(why, sheet.name));
        if (error) error->sameName = sheet.nameShared;
        return nullptr;
    }
    auto table = std::make_shared<Table>();
    table->name = sheet.name;
    // Two passes over the sheet's records: the first finds the extent of its values, so the
    // table holds that rectangle and no more, however far a formatted blank cell or DIMENSIONS
    // reaches; the second fills it.
    Fill fill;
    if (!book_->scanSheet(sheet, end, &fill.extent, nullptr, error)) return nullptr;
    const uint32_t rows = fill.extent.rows, cols = fill.extent.cols;
    if (rows == 0 || cols == 0) return table;

    fill.table = table.get();
    fill.header.resize(cols);
    fill.textColumn.assign(cols, false);
    fill.anyValue.assign(cols, false);
    fill.shared.resize(book_->strings.cellCount());
    fill.written.resize((static_cast<size_t>(rows) * cols + 63) / 64);
    table->resizeCells(static_cast<size_t>(rows - 1) * cols);
    Extent again;
    if (!book_->scanSheet(sheet, end, &again, &fill, error)) return nullptr;
    table->columns.reserve(cols);
    for (uint32_t c = 0; c < cols; ++c) {
        QString name = valueToText(fill.header[c]);
        if (name.isEmpty()) name = QStringLiteral("F%1").arg(c + 1);
        const bool number = fill.anyValue[c] && !fill.textColumn[c];
        table->columns.push_back({name, number ? kNumberDefinedSize : kTextDefinedSize});
    }
    return table;
}

bool listXlsSheets(const QString& path, QStringList* names, ReadError* error) {
    const auto book = XlsWorkbook::open(path, error);
    if (!book) return false;
    *names = book->sheetNames();
    return true;
}

TablePtr readXlsSheet(const QString& path, const QString& sheet, ReadError* error) {
    const auto book = XlsWorkbook::open(path, error);
    return book ? book->readSheet(sheet, error) : nullptr;
}

}  // namespace platform::readers
