#include "data/readers/xlsreader.h"

#include "data/readers/compoundfile.h"
#include "data/readers/readfail.h"
#include "data/readers/textdecoder.h"
#include "data/readers/xlsformat.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace platform::readers {

namespace {

constexpr int kTextDefinedSize = 255;
constexpr int kNumberDefinedSize = 8;
constexpr uint32_t kColumns = 256;  // a sheet of any BIFF version has columns A to IV

// Record types.
enum : int {
    kBof2 = 0x0009,
    kBof3 = 0x0209,
    kBof4 = 0x0409,
    kBof = 0x0809,
    kEof = 0x000A,
    kFilePass = 0x002F,
    kCodePage = 0x0042,
    kDateMode = 0x0022,
    kFormat2 = 0x001E,  // BIFF2 and BIFF3
    kFormat = 0x041E,   // BIFF4 on
    kXf2 = 0x0043,
    kXf3 = 0x0243,
    kXf4 = 0x0443,
    kXf = 0x00E0,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kBlank2 = 0x0001,
    kInteger2 = 0x0002,
    kNumber2 = 0x0003,
    kLabel2 = 0x0004,
    kBoolErr2 = 0x0005,
    kFormula2 = 0x0006,  // also BIFF5 and BIFF8, with another layout
    kString2 = 0x0007,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kFormula3 = 0x0206,
    kFormula4 = 0x0406,
    kString = 0x0207,
    kRk = 0x027E,
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kLabelSst = 0x00FD,
    kRString = 0x00D6,
};

bool isBof(int type) {
    return type == kBof || type == kBof4 || type == kBof3 || type == kBof2;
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

struct Record {
    int type = 0;
    int length = 0;
    const unsigned char* body = nullptr;
};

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

    // A text of BIFF2-7: a count of `countBytes` bytes, then the bytes in the code page.
    bool byteString(int countBytes, const TextDecoder& decoder, QString* out) {
        uint32_t count = 0;
        if (!(countBytes == 1 ? u8(&count) : u16(&count))) return false;
        if (out) out->clear();
        if (count == 0) return true;
        if (atEnd()) return false;
        if (static_cast<uint32_t>(size_ - at_) < count) return false;
        if (out)
            *out = decoder.decode(reinterpret_cast<const char*>(p_ + at_), static_cast<int>(count));
        at_ += static_cast<int>(count);
        return true;
    }

private:
    // Moves on to the CONTINUE record that follows, if the records go on with one.
    bool nextPiece() {
        Record r;
        if (!more_ || more_->peek() != kContinue || !more_->next(&r)) return false;
        p_ = r.body;
        size_ = r.length;
        at_ = 0;
        return true;
    }

    const unsigned char* p_;
    int size_;
    int at_ = 0;
    Records* more_;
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
};

// A walk over a sheet's records from its BOF, record by record, only as far as it is asked;
// one walk goes on to later sheets with the same window.
struct Walk {
    int64_t from = -1;
    std::unique_ptr<Records> records;
    int depth = 0;       // of the charts embedded in it
    bool done = false;   // past its EOF, or at a record it cannot read: it reaches no further
    bool ended = false;  // past its EOF
    int64_t end = -1;    // where its EOF ends, once ended
    int64_t pos() const { return records->pos(); }
};

// How a sheet's records reach a place after its start: a record starts there, a record runs
// over it, or the sheet ends (or cannot be read on) before it.
enum class Reach { Lands, Spans, Before };

constexpr int64_t kNoBound = std::numeric_limits<int64_t>::max();

// What a place the sheet list gives is (see decide): no sheet's start, where the sheet before
// reads on; a sheet's start, where the sheet before ends; or a start the file cannot tell from
// bytes within the sheet before, where both sheets are refused.
enum class Verdict : unsigned char { NoStart, Start, Untold };

// Whether a sheet's records make a whole sheet; Unknown when finding out would take more
// walking than the workbook is allowed.
enum class Whole : unsigned char { Yes, No, Unknown };

// The rows and columns from A1 to the last row and column that a cell holding a value
// reaches. Formatted blank cells (BLANK, MULBLANK) reach nothing; text, numbers, logical and
// error values and formula results do, whatever they show.
struct Extent {
    uint32_t rows = 0;
    uint32_t cols = 0;
};

// Where a sheet's cells go when it is read: the table of its extent, found first. Each shared
// string the sheet uses is stored in the table once, whatever number of cells hold it.
struct Fill {
    Extent extent;
    std::vector<Value> header;
    Table* table = nullptr;
    std::vector<bool> textColumn, anyValue;
    std::vector<Table::SharedText> shared;  // by the shared string's number, once stored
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
    Table strings;  // the shared strings, one a row, held as compactly as any table's text
    std::vector<Sheet> sheets;
    int64_t globalsEnd = 0;
    // The globals' BOF: a sheet's BOF of the same writer has the same type, length and version.
    int bofType = 0, bofLength = 0, bofVersion = 0;
    // Where the sheets start: the rule and its outcomes are decide's. The place the sheet list
    // gives each of its sheets, worksheets, charts and macro sheets alike, in the list's order,
    // and the entries in the order of their places. The places each once, in the stream's order,
    // with the verdict on places[0 .. decided). Places are decided in the stream's order, as far
    // as a read needs them.
    std::vector<int64_t> entries;
    std::vector<size_t> byPlace;
    std::vector<int64_t> places;
    std::vector<Verdict> verdicts;
    size_t decided = 0;
    int64_t lastStart = -1;  // the last place decided to be a start; -1 while there is none
    // The records from lastStart (from the globals' end while there is none), as far as they
    // were walked, through the sheets no entry names that follow it; walkSheet is the start of
    // the sheet they are in.
    Walk walk;
    int64_t walkFrom = -2, walkSheet = -1;
    Walk ahead, own;                       // decide's walks past a place
    std::map<int64_t, Whole> sheetsWhole;  // wholeOf's answers by the sheet's start
    // For unlistedSheetLeft: the sheets no entry names and the entries that name no sheet by
    // their bytes, once counted; the entries of the places decided to be no start, or untold.
    int64_t unlisted = -1, misplaced = 0, misplacedDecided = 0;
    int64_t walkBudget = -1;  // the bytes wholeOf may still walk; set at its first walk

    bool isStart(size_t i);
    void decide(size_t i);
    Verdict overrun(size_t i);
    size_t placeIndex(int64_t place) const {
        return static_cast<size_t>(std::lower_bound(places.begin(), places.end(), place) -
                                   places.begin());
    }
    bool listed(int64_t at) const { return std::binary_search(places.begin(), places.end(), at); }
    struct PlaceOf {
        const std::vector<int64_t>* entries;
        bool operator()(size_t k, int64_t place) const { return (*entries)[k] < place; }
        bool operator()(int64_t place, size_t k) const { return place < (*entries)[k]; }
    };
    // How many entries name `place`.
    std::ptrdiff_t namedBy(int64_t place) const {
        const auto range =
            std::equal_range(byPlace.begin(), byPlace.end(), place, PlaceOf{&entries});
        return range.second - range.first;
    }
    // Starts `w` at the sheet at `from`, or at its record `at` within charts `depth` deep; moves
    // it over its next record, which must end by `bound` (false when it cannot: it is done
    // then); or on until it reaches `place` (asked in the stream's order), into a sheet that no
    // entry names where one follows the EOF (walkSheet is then its start).
    void beginWalk(Walk& w, int64_t from) const;
    void resumeWalk(Walk& w, int64_t at, int depth) const;
    bool step(Walk& w, int64_t bound) const;
    Reach reach(Walk& w, int64_t place);
    // The record type at `at`, -1 past the stream.
    int typeAt(int64_t at) const;
    // Whether a BOF of the workbook's kind lies at `at`: the type, length and version of the
    // globals' BOF.
    bool bofOfKindAt(int64_t at) const;
    // Whether what lies at `at` may follow a sheet's EOF: the stream's end, zeros to its end, or
    // a BOF of the workbook's kind.
    bool endsASheet(int64_t at);
    int64_t zerosFrom = -1;  // where the zeros that end the stream begin, once known
    // Whether the records of the sheet at `from` make a whole sheet: they reach its EOF, which
    // ends where endsASheet says. Unknown once the walks this needs have taken the budget.
    Whole wholeOf(int64_t from);
    // Whether the stream holds more sheets that no entry names than entries that name no
    // sheet: a sheet whose entry lost its place, to an entry that no misplacement explains.
    bool unlistedSheetLeft();
    // Where a sheet's records end: the next start after its own, else (-1) the end of the
    // stream.
    int64_t sheetEnd(int64_t offset);
    // The first pass over a sheet at a start, when it can decide the next place too: that
    // place holds a BOF and is the next to decide, so the pass walks the very records deciding
    // it would. A sheet that ends by then leaves the place to the next sheet (*end); else
    // (false) nothing is decided and the pass is made again once it is.
    bool scanToNextStart(const Sheet& sheet, Extent* extent, int64_t* end);
    // Whether `sheet` is read at its place; else *why says why not.
    bool atItsPlace(const Sheet& sheet, QString* why);

    bool readGlobals(const QString& streamName, ReadError* error);
    // Reads a sheet's records once, up to `end` (see sheetEnd), checking each; *extent is what
    // they reach and, with `fill`, the cells within fill->extent go to its table. *endedAt is
    // where its EOF ends.
    bool scanSheet(const Sheet& sheet, int64_t end, Extent* extent, Fill* fill, ReadError* error,
                   int64_t* endedAt = nullptr) const;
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
// names none (or names UTF-16, which only BIFF8 uses) is read as CP936.
int decoderCodePage(uint32_t named) {
    switch (named) {
        case 0:
        case 1200:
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
    Record r;
    if (!records.next(&r) || !isBof(r.type) || r.length < 4)
        return notSupported(error, QStringLiteral("not an Excel 95-2003 workbook"));
    const uint32_t bofVersion = le16(r.body);
    const uint32_t bofKind = le16(r.body + 2);
    bofType = r.type;
    bofLength = r.length;
    this->bofVersion = static_cast<int>(bofVersion);
    switch (r.type) {
        case kBof:
            version = bofVersion == 0x0600                                                      ? 8
                      : bofVersion == 0x0500                                                    ? 5
                      : streamName.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0 ? 8
                                                                                                : 5;
            if (bofKind != 0x0005)
                return notSupported(error, QStringLiteral("not an Excel 95-2003 workbook"));
            break;
        case kBof4:
            version = 4;
            break;
        case kBof3:
            version = 3;
            break;
        default:
            version = 2;
            break;
    }
    if (version <= 4 && bofKind != 0x0010) {
        return notSupported(error, bofKind == 0x0100
                                       ? QStringLiteral("an Excel 4.0 workbook of several sheets "
                                                        "cannot be read")
                                       : QStringLiteral("the file holds no worksheet"));
    }

    // Globals come first in BIFF5 and BIFF8; BIFF2-4 files mix them with the one sheet's cells.
    std::map<uint32_t, QByteArray> formats;  // format number -> its text, still in the code page
    std::map<uint32_t, QString> unicodeFormats;
    std::vector<uint32_t> xfFormats;
    struct Bound {
        int64_t offset;
        QByteArray rawName;
        QString name;
    };
    std::vector<Bound> bounds;
    uint32_t namedCodePage = 0;
    uint32_t formatCount = 0;
    bool sawSst = false, sawEof = false;
    int depth = 0;
    while (records.pos() < records.size()) {
        if (!records.next(&r))
            return endsEarly(error, QStringLiteral("a record runs past the end of the stream"));
        if (isBof(r.type)) {
            ++depth;
            continue;
        }
        if (r.type == kEof) {
            if (depth-- > 0) continue;
            sawEof = true;
            globalsEnd = records.pos();
            break;
        }
        if (depth > 0) continue;
        Cursor c(r.body, r.length);
        switch (r.type) {
            case kFilePass:
                return notSupported(error,
                                    QStringLiteral("the workbook is protected by a password"));
            case kCodePage:
                if (r.length >= 2) namedCodePage = le16(r.body);
                break;
            case kDateMode:
                if (r.length >= 2) date1904 = le16(r.body) == 1;
                break;
            case kFormat:
            case kFormat2: {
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
            case kXf:
                if (version >= 5 && r.length >= 4) xfFormats.push_back(le16(r.body + 2));
                break;
            case kXf4:
            case kXf3:
                if (r.length >= 2) xfFormats.push_back(r.body[1]);
                break;
            case kXf2:
                if (r.length >= 3) xfFormats.push_back(r.body[2] & 0x3F);
                break;
            case kBoundSheet: {
                if (version < 5) break;
                if (r.length < 7)
                    return failDamaged(error, QStringLiteral("a sheet entry is cut short"));
                const int64_t offset = le32(r.body);
                entries.push_back(offset);
                const int kind = r.body[5];
                Bound b{offset, QByteArray(), QString()};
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
                if (kind == 0) bounds.push_back(std::move(b));
                break;
            }
            case kSst: {
                if (version != 8) break;
                if (sawSst) return failDamaged(error, QStringLiteral("two shared string tables"));
                sawSst = true;
                // The strings run on in the CONTINUE records after it, read as they come.
                Cursor sst(r.body, r.length, &records);
                uint32_t total = 0, unique = 0;
                if (!sst.u32(&total) || !sst.u32(&unique))
                    return failDamaged(error,
                                       QStringLiteral("the shared string table is cut short"));
                strings.columns = {Column{QString(), kTextDefinedSize}};
                // Each string takes at least 3 bytes: a count far beyond that is no count.
                strings.reserveRows(static_cast<int>(
                    std::min<int64_t>({unique, (records.size() - records.pos()) / 3,
                                       std::numeric_limits<int>::max()})));
                for (uint32_t i = 0; i < unique && !sst.atEnd(); ++i) {
                    QString s;
                    if (!sst.unicodeString(2, &s))
                        return failDamaged(
                            error, QStringLiteral("a shared string is longer than its records"));
                    strings.append(Value(std::move(s)));
                }
                break;
            }
            default:
                break;
        }
    }
    if (!sawEof) return endsEarly(error, QStringLiteral("the workbook globals have no end"));

    if (version < 8) codePage = decoderCodePage(namedCodePage);
    const TextDecoder decoder(codePage);
    std::map<uint32_t, XlsDateKind> kinds;
    for (const auto& f : formats)
        kinds[f.first] = xlsFormatKind(decoder.decode(f.second.constData(), f.second.size()));
    for (const auto& f : unicodeFormats) kinds[f.first] = xlsFormatKind(f.second);
    xfKinds.reserve(xfFormats.size());
    for (uint32_t f : xfFormats) {
        const auto it = kinds.find(f);
        xfKinds.push_back(it != kinds.end() ? it->second
                          : version >= 5    ? xlsBuiltinFormatKind(static_cast<int>(f))
                                            : XlsDateKind::None);
    }
    // BIFF2 cells name their format directly: keep the kinds by format number there.
    if (version == 2) {
        xfKinds.assign(64, XlsDateKind::None);
        for (const auto& k : kinds)
            if (k.first < 64) xfKinds[k.first] = k.second;
    }

    if (version <= 4) {
        sheets.push_back({QStringLiteral("Sheet1"), 0});
    } else {
        byPlace.resize(entries.size());
        for (size_t k = 0; k < entries.size(); ++k) byPlace[k] = k;
        std::stable_sort(byPlace.begin(), byPlace.end(),
                         [&](size_t x, size_t y) { return entries[x] < entries[y]; });
        for (size_t k : byPlace)
            if (places.empty() || places.back() != entries[k]) places.push_back(entries[k]);
        verdicts.assign(places.size(), Verdict::NoStart);
        for (Bound& b : bounds) {
            if (version < 8) b.name = decoder.decode(b.rawName.constData(), b.rawName.size());
            sheets.push_back({b.name, b.offset});
        }
    }
    return true;
}

bool XlsWorkbook::Book::isStart(size_t i) {
    while (decided <= i) {
        decide(decided);
        if (file->readError()) {
            walk = Walk();
            return true;  // bytes the system refused: the read is refused for them, nothing kept
        }
        const int64_t place = places[decided];
        if (verdicts[decided] != Verdict::NoStart) lastStart = place;
        // An entry whose place holds a BOF but is no start, or may be none, may have lost its
        // own (the entries of places holding none are counted by their bytes).
        if (verdicts[decided] != Verdict::Start && place >= globalsEnd && isBof(typeAt(place)))
            ++misplacedDecided;
        ++decided;
    }
    return verdicts[i] != Verdict::NoStart;
}

// Where the sheets start. Each place the sheet list gives is judged once, in the stream's order,
// from the file's bytes and records alone: neither the order in which the list names the sheets
// nor whether the sheet before is itself sound changes a verdict. The sheet before a place is the
// one whose records lie before it: the last start before it (before the first, the sheet right
// after the globals), or a sheet that no entry names where one follows that sheet's EOF.
//
//  - Verdict::NoStart: the place lies within the globals or past the stream, or holds no BOF, or
//    lies within a record of the sheet before (below). The sheet given it is refused ("not where
//    the workbook says"), and the sheet before reads on over it to its own end.
//  - Verdict::Start: a BOF lies at the place and the sheet before leaves its bytes alone: its
//    records land on the place, or end (or cannot be read on) before it. The sheet before ends
//    there, so the records from the place are never read as its own: one of its records that
//    runs over the place, or an EOF it lacks there, refuses it.
//  - Verdict::Untold: a start whose own sheet is refused ("the sheet before it runs over its
//    place") as well as the sheet before (which runs over it): the file cannot tell which of
//    the two is damaged, and neither is shown with the other's records.
//
// Where a record of the sheet before runs over a BOF at the place, either the place lies within
// that record (a cell whose bytes spell a BOF, an entry misplaced there) or the record is damaged
// (an EOF made another record, a length that steps over the sheet's end). overrun() tells them
// apart:
//  - bytes that make no whole BOF of the workbook's kind (the globals' BOF type, length and
//    version) are the record's: NoStart. A number's 8 bytes never hold one;
//  - the records from the place and the sheet before, read on past its record, are followed side
//    by side as far as the next place. Where they meet they are one run of records either way,
//    and only the sheet list tells: Start (the record over the place is the damage), unless the
//    stream holds a sheet that no entry names beyond what misplaced entries explain, which may be
//    the one this place's entry lost: Untold;
//  - where they do not meet, the sheet before read on tells: one that makes a whole sheet (its
//    EOF followed by the stream's end, zeros to that end, or a BOF of the workbook's kind) is
//    sound, so the place lies within it (NoStart), unless the records from the place make a whole
//    sheet too (Untold); one that makes none is damaged anyway: Start, and the records from the
//    place are judged as their sheet's own when it is read. (Damaged sheets may run on over
//    many others: past a few times the stream's length of such walking, nothing is told, and
//    the place is Untold.)
// A place that several entries name is decided the same way, and every sheet listed there is
// refused (atItsPlace): the list may name the sheets in any order, so nothing in the file tells
// which entry lost its own place.
void XlsWorkbook::Book::decide(size_t i) {
    const int64_t place = places[i];
    verdicts[i] = Verdict::NoStart;
    if (place < globalsEnd || !isBof(typeAt(place))) return;
    if (walkFrom != lastStart) {
        walkFrom = lastStart;
        walkSheet = lastStart >= 0 ? lastStart : globalsEnd;
        beginWalk(walk, walkSheet);
    }
    verdicts[i] = reach(walk, place) != Reach::Spans ? Verdict::Start : overrun(i);
}

Verdict XlsWorkbook::Book::overrun(size_t i) {
    const int64_t place = places[i];
    if (!bofOfKindAt(place)) return Verdict::NoStart;
    const int64_t limit =
        i + 1 < places.size() ? std::min(places[i + 1], stream->size()) : stream->size();
    // The sheet before, from its record over the place, and the records from the place, side by
    // side, so that a record either reaches is seen by both.
    Walk& before = ahead;
    resumeWalk(before, walk.pos(), walk.depth);
    step(before, kNoBound);
    beginWalk(own, place);
    while (!own.done) {
        if (!before.done && before.pos() == own.pos())
            return unlistedSheetLeft() ? Verdict::Untold : Verdict::Start;
        if (!before.done && before.pos() < own.pos())
            step(before, limit);
        else
            step(own, limit);
    }
    const bool ownWhole = own.ended && endsASheet(own.end);
    switch (wholeOf(walkSheet)) {
        case Whole::Yes:
            return ownWhole ? Verdict::Untold : Verdict::NoStart;
        case Whole::No:
            return Verdict::Start;
        case Whole::Unknown:
            break;
    }
    return Verdict::Untold;
}

int XlsWorkbook::Book::typeAt(int64_t at) const {
    unsigned char b[2];
    if (at < 0 || at > stream->size() - 2 || stream->read(at, reinterpret_cast<char*>(b), 2) != 2)
        return -1;
    return le16(b);
}

bool XlsWorkbook::Book::bofOfKindAt(int64_t at) const {
    unsigned char b[6];
    if (at < 0 || at > stream->size() - 6 || stream->read(at, reinterpret_cast<char*>(b), 6) != 6)
        return false;
    return le16(b) == bofType && le16(b + 2) == bofLength && le16(b + 4) == bofVersion;
}

bool XlsWorkbook::Book::endsASheet(int64_t at) {
    if (at >= stream->size() || bofOfKindAt(at)) return true;
    if (zerosFrom < 0) {
        // The zeros that pad the stream, read back from its end.
        zerosFrom = stream->size();
        char b[4096];
        for (bool zeros = true; zeros && zerosFrom > 0;) {
            const int64_t n = std::min<int64_t>(sizeof b, zerosFrom);
            if (stream->read(zerosFrom - n, b, n) != n) break;
            int64_t k = n;
            while (k > 0 && b[k - 1] == 0) --k;
            zeros = k == 0;
            zerosFrom -= n - k;
        }
    }
    return at >= zerosFrom;
}

Whole XlsWorkbook::Book::wholeOf(int64_t from) {
    const auto known = sheetsWhole.find(from);
    if (known != sheetsWhole.end()) return known->second;
    // Each sheet is walked once, but damaged sheets may run on over the next ones: the walks
    // together go no further than a few times the stream, and past that nothing is told.
    if (walkBudget < 0) walkBudget = 4 * stream->size() + (int64_t(1) << 20);
    Walk w;
    beginWalk(w, from);
    while (!w.done && walkBudget > 0) {
        const int64_t pos = w.pos();
        if (step(w, kNoBound)) walkBudget -= w.pos() - pos;
    }
    const Whole whole = !w.done                        ? Whole::Unknown
                        : w.ended && endsASheet(w.end) ? Whole::Yes
                                                       : Whole::No;
    sheetsWhole.emplace(from, whole);
    return whole;
}

bool XlsWorkbook::Book::unlistedSheetLeft() {
    if (unlisted < 0) {
        // Entries that name no sheet by their bytes: all but one of the entries that name each
        // place, and that one too where the place lies within the globals or past the stream, or
        // holds no BOF.
        misplaced = static_cast<int64_t>(entries.size() - places.size());
        for (int64_t at : places)
            if (at < globalsEnd || !isBof(typeAt(at))) ++misplaced;
        // Sheets that no entry names: a BOF of the workbook's kind right after the globals, or
        // after the EOF of a sheet, where no place is listed; followed sheet after sheet from the
        // globals' end and from every place, as far as the next place.
        unlisted = 0;
        Walk w;
        auto from = std::lower_bound(places.begin(), places.end(), globalsEnd);
        for (int64_t at = globalsEnd; at < stream->size();) {
            const auto next = std::upper_bound(from, places.end(), at);
            const int64_t bound =
                next != places.end() ? std::min(*next, stream->size()) : stream->size();
            if (!listed(at) && bofOfKindAt(at)) ++unlisted;
            for (;;) {
                beginWalk(w, at);
                while (step(w, bound)) {
                }
                if (!w.ended || w.end >= bound || !bofOfKindAt(w.end)) break;
                ++unlisted;
                at = w.end;
            }
            if (next == places.end()) break;
            at = *next;
            from = next;
        }
    }
    return unlisted > misplaced + misplacedDecided;
}

void XlsWorkbook::Book::beginWalk(Walk& w, int64_t from) const {
    resumeWalk(w, from, -1);  // its own BOF, still to be walked over, makes the depth 0
    // A sheet whose first record is no BOF of a BOF's length is damaged from its start: no
    // record of it is taken to reach anywhere.
    int type = 0, length = 0;
    w.done = !w.records->head(&type, &length) || !isBof(type) || length < 4 || length > 20;
}

void XlsWorkbook::Book::resumeWalk(Walk& w, int64_t at, int depth) const {
    if (w.records)
        w.records->seek(at);
    else
        w.records = std::make_unique<Records>(*stream, at);
    w.from = at;
    w.depth = depth;
    w.done = w.ended = false;
    w.end = -1;
}

bool XlsWorkbook::Book::step(Walk& w, int64_t bound) const {
    if (w.done) return false;
    const int64_t pos = w.pos();
    int type = 0, length = 0;
    Record r;
    if (pos >= bound || !w.records->head(&type, &length) || pos + 4 + length > bound ||
        !w.records->next(&r)) {
        w.done = true;
        return false;
    }
    if (isBof(type)) {
        ++w.depth;
    } else if (type == kEof && w.depth-- == 0) {
        w.done = w.ended = true;
        w.end = w.pos();
    }
    return true;
}

Reach XlsWorkbook::Book::reach(Walk& w, int64_t place) {
    int type = 0, length = 0;
    for (;;) {
        const int64_t pos = w.pos();
        if (pos == place) return Reach::Lands;
        // A sheet that no entry names may follow the sheet's EOF: its records are the sheet
        // before the place then.
        if (w.ended && pos < place && bofOfKindAt(pos)) {
            beginWalk(w, pos);
            walkSheet = pos;
            continue;
        }
        if (w.done || pos > place) return Reach::Before;
        // A record that runs past the stream is damage, not a record over the place.
        if (w.records->head(&type, &length) && pos + 4 + length <= w.records->size() &&
            pos + 4 + length > place)
            return Reach::Spans;
        step(w, kNoBound);
    }
}

// A sheet's records end where the next sheet starts, whatever its kind, so that records
// running over its end are never read as its own; a chart embedded in a sheet lies within it.
int64_t XlsWorkbook::Book::sheetEnd(int64_t offset) {
    const auto after = std::upper_bound(places.begin(), places.end(), offset);
    for (size_t i = static_cast<size_t>(after - places.begin()); i < places.size(); ++i)
        if (isStart(i)) return places[i];
    return -1;
}

bool XlsWorkbook::Book::scanToNextStart(const Sheet& sheet, Extent* extent, int64_t* end) {
    if (version <= 4) return false;
    const size_t i = placeIndex(sheet.offset) + 1;
    if (decided != i || i >= places.size() || places[i] >= stream->size() ||
        !isBof(typeAt(places[i])))
        return false;
    ReadError ignored;
    int64_t ended = -1;
    if (!scanSheet(sheet, places[i], extent, nullptr, &ignored, &ended) || ended != places[i] ||
        file->readError())
        return false;
    verdicts[i] = Verdict::Start;
    lastStart = *end = places[i];
    ++decided;
    return true;
}

bool XlsWorkbook::Book::atItsPlace(const Sheet& sheet, QString* why) {
    if (version <= 4) return true;
    const size_t i = placeIndex(sheet.offset);
    if (!isStart(i)) {
        *why = QStringLiteral("a sheet is not where the workbook says");
        return false;
    }
    if (file->readError()) return true;  // the read is refused for the bytes
    if (verdicts[i] == Verdict::Untold) {
        *why = QStringLiteral("the sheet before it runs over its place");
        return false;
    }
    if (namedBy(sheet.offset) > 1) {
        *why = QStringLiteral("another sheet is listed at its place");
        return false;
    }
    return true;
}

bool XlsWorkbook::Book::scanSheet(const Sheet& sheet, int64_t end, Extent* extent, Fill* fill,
                                  ReadError* error, int64_t* endedAt) const {
    const QString where = QStringLiteral(" (sheet %1)").arg(sheet.name);
    const bool nextSheet = end >= 0 && end < stream->size();
    Records records(*stream, sheet.offset, end);
    Record r;
    int type = 0, length = 0;
    if (!records.head(&type, &length) || !isBof(type))
        return failDamaged(error, QStringLiteral("a sheet is not where the workbook says") + where);
    // A BOF record holds 4 to 20 bytes in every version.
    if (length < 4 || length > 20 || !records.next(&r))
        return failDamaged(error, QStringLiteral("the sheet's first record is damaged") + where);
    const TextDecoder decoder(codePage);
    // The extent comes from the cells themselves. DIMENSIONS is not trusted for it: writers
    // leave it far beyond the cells.
    *extent = Extent();
    bool beyondLastColumn = false;
    bool pendingText = false;  // a formula's text result comes in the next STRING record
    uint32_t pendingRow = 0, pendingCol = 0;
    int depth = 0;
    const bool biff2 = version == 2;
    const int cellHead = biff2 ? 7 : 6;  // row, column and XF (BIFF2: three attribute bytes)

    auto put = [&](uint32_t row, uint32_t col, Value&& v, bool text) {
        if (!fill || row >= fill->extent.rows || col >= fill->extent.cols) return;
        if (row == 0) {
            fill->header[col] = std::move(v);
            return;
        }
        if (text) fill->textColumn[col] = true;
        if (!v.isNull()) fill->anyValue[col] = true;
        fill->table->setCellAt(static_cast<size_t>(row - 1) * fill->extent.cols + col, v);
    };
    auto putShared = [&](uint32_t row, uint32_t col, uint32_t index) {
        if (!fill || row >= fill->extent.rows || col >= fill->extent.cols) return;
        if (row == 0) {
            fill->header[col] = strings.cellAt(index);
            return;
        }
        fill->textColumn[col] = true;
        fill->anyValue[col] = true;
        Table::SharedText& text = fill->shared[index];
        if (!text.held()) text = fill->table->keepText(valueToText(strings.cellAt(index)));
        fill->table->setCellAt(static_cast<size_t>(row - 1) * fill->extent.cols + col, text);
    };
    // A cell record of a row whose last cell is in `lastCol`; a blank one only needs to lie
    // within the sheet's columns.
    auto reach = [&](uint32_t row, uint32_t lastCol, bool holdsValue = true) {
        if (lastCol >= kColumns) {
            beyondLastColumn = true;
        } else if (holdsValue) {
            extent->rows = std::max(extent->rows, row + 1);
            extent->cols = std::max(extent->cols, lastCol + 1);
        }
    };
    auto kindOf = [&](const unsigned char* body) {
        return biff2 ? xfKind(body[5] & 0x3F) : xfKind(le16(body + 4));
    };
    auto tooShort = [&]() {
        return failDamaged(error, QStringLiteral("a cell record is cut short") + where);
    };
    auto tooLong = [&]() {
        return failDamaged(error, QStringLiteral("a text is longer than its record") + where);
    };

    for (;;) {
        if (records.pos() >= records.size()) {
            if (nextSheet)
                return failDamaged(error,
                                   QStringLiteral("a sheet reaches the next sheet without its "
                                                  "end") +
                                       where);
            return endsEarly(error, QStringLiteral("a sheet has no end") + where);
        }
        if (!records.next(&r)) {
            if (nextSheet)
                return failDamaged(error,
                                   QStringLiteral("a record runs into the next sheet") + where);
            return endsEarly(error,
                             QStringLiteral("a record runs past the end of the stream") + where);
        }
        if (isBof(r.type)) {
            ++depth;
            continue;
        }
        if (r.type == kEof) {
            if (depth-- > 0) continue;
            break;
        }
        if (depth > 0) continue;
        const unsigned char* b = r.body;
        const int len = r.length;
        switch (r.type) {
            case kLabelSst: {
                if (version != 8) break;
                if (len < 10) return tooShort();
                const uint32_t row = le16(b), col = le16(b + 2), index = le32(b + 6);
                if (index >= strings.cellCount())
                    return failDamaged(error,
                                       QStringLiteral("a cell names a shared string that is not "
                                                      "there") +
                                           where);
                reach(row, col);
                pendingText = false;
                putShared(row, col, index);
                break;
            }
            case kNumber:
            case kNumber2: {
                if ((r.type == kNumber2) != biff2) break;
                if (len < cellHead + 8) return tooShort();
                const uint32_t row = le16(b), col = le16(b + 2);
                reach(row, col);
                pendingText = false;
                if (fill) {
                    bool text = false;
                    Value v = number(doubleAt(b + cellHead), kindOf(b), &text);
                    put(row, col, std::move(v), text);
                }
                break;
            }
            case kInteger2: {
                if (!biff2) break;
                if (len < 9) return tooShort();
                const uint32_t row = le16(b), col = le16(b + 2);
                reach(row, col);
                pendingText = false;
                if (fill) {
                    const XlsDateKind kind = kindOf(b);
                    bool text = false;
                    Value v = kind == XlsDateKind::None ? Value(int64_t(le16(b + 7)))
                                                        : number(le16(b + 7), kind, &text);
                    put(row, col, std::move(v), text);
                }
                break;
            }
            case kRk: {
                if (biff2) break;
                if (len < 10) return tooShort();
                const uint32_t row = le16(b), col = le16(b + 2);
                reach(row, col);
                pendingText = false;
                if (fill) {
                    double d = 0;
                    Value v = rkValue(le32(b + 6), &d);
                    const XlsDateKind kind = kindOf(b);
                    bool text = false;
                    if (kind != XlsDateKind::None) v = number(d, kind, &text);
                    put(row, col, std::move(v), text);
                }
                break;
            }
            case kMulRk: {
                if (version < 5) break;
                if (len < 12 || (len - 6) % 6 != 0) return tooShort();
                const uint32_t row = le16(b), first = le16(b + 2);
                const int n = (len - 6) / 6;
                reach(row, first + n - 1);
                pendingText = false;
                if (fill)
                    for (int i = 0; i < n; ++i) {
                        const unsigned char* e = b + 4 + 6 * i;
                        double d = 0;
                        Value v = rkValue(le32(e + 2), &d);
                        const XlsDateKind kind = xfKind(le16(e));
                        bool text = false;
                        if (kind != XlsDateKind::None) v = number(d, kind, &text);
                        put(row, first + i, std::move(v), text);
                    }
                break;
            }
            case kBlank:
            case kBlank2:
                if ((r.type == kBlank2) != biff2) break;
                if (len < cellHead) return tooShort();
                reach(le16(b), le16(b + 2), false);
                pendingText = false;
                break;
            case kMulBlank: {
                if (version < 5) break;
                if (len < 8 || len % 2 != 0) return tooShort();
                reach(le16(b), le16(b + 2) + (len - 6) / 2 - 1, false);
                pendingText = false;
                break;
            }
            case kBoolErr:
            case kBoolErr2: {
                if ((r.type == kBoolErr2) != biff2) break;
                if (len < cellHead + 2) return tooShort();
                const uint32_t row = le16(b), col = le16(b + 2);
                reach(row, col);
                pendingText = false;
                // An error value reads as null.
                if (!b[cellHead + 1]) put(row, col, Value(b[cellHead] != 0), false);
                break;
            }
            case kLabel:
            case kLabel2:
            case kRString: {
                if ((r.type == kLabel2) != biff2) break;
                if (len < cellHead) return tooShort();
                const uint32_t row = le16(b), col = le16(b + 2);
                Cursor c(b + cellHead, len - cellHead);
                QString text;
                QString* out = fill ? &text : nullptr;
                const bool ok = version == 8 ? c.unicodeString(2, out)
                                             : c.byteString(biff2 ? 1 : 2, decoder, out);
                if (!ok) return tooLong();
                reach(row, col);
                pendingText = false;
                put(row, col, Value(std::move(text)), true);
                break;
            }
            case kFormula2:
            case kFormula3:
            case kFormula4: {
                // Some writers keep the record number of an older version; the layout is
                // the one of the stream's version whichever number the record has.
                if (len < cellHead + 8) return tooShort();
                const uint32_t row = le16(b), col = le16(b + 2);
                const unsigned char* result = b + cellHead;
                reach(row, col);
                pendingText = false;
                if (le16(result + 6) != 0xFFFF) {
                    bool text = false;
                    Value v = number(doubleAt(result), kindOf(b), &text);
                    put(row, col, std::move(v), text);
                    break;
                }
                switch (result[0]) {
                    case 0:  // text, in the STRING record that follows
                        pendingText = true;
                        pendingRow = row;
                        pendingCol = col;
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
                break;
            }
            case kString:
            case kString2: {
                if (!pendingText) break;
                pendingText = false;
                Cursor c(b, len, version == 8 ? &records : nullptr);
                QString text;
                QString* out = fill ? &text : nullptr;
                const bool ok = version == 8 ? c.unicodeString(2, out)
                                             : c.byteString(biff2 ? 1 : 2, decoder, out);
                if (!ok) return tooLong();
                put(pendingRow, pendingCol, Value(std::move(text)), true);
                break;
            }
            default:
                break;
        }
    }
    if (beyondLastColumn)
        return failDamaged(error, QStringLiteral("a cell lies beyond the last column") + where);
    if (endedAt) *endedAt = records.pos();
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
        if (type != kBof2 && type != kBof3 && type != kBof4)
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
    if (!book_->atItsPlace(sheet, &why)) {
        failDamaged(error, QStringLiteral("%1 (sheet %2)").arg(why, sheet.name));
        return nullptr;
    }
    auto table = std::make_shared<Table>();
    table->name = sheet.name;
    // Two passes over the sheet's records: the first finds the extent of its values, so the
    // table holds that rectangle and no more, however far a formatted blank cell or DIMENSIONS
    // reaches; the second fills it.
    Fill fill;
    int64_t end = -1;
    if (!book_->scanToNextStart(sheet, &fill.extent, &end)) {
        end = book_->sheetEnd(sheet.offset);
        if (!book_->scanSheet(sheet, end, &fill.extent, nullptr, error)) return nullptr;
    }
    const uint32_t rows = fill.extent.rows, cols = fill.extent.cols;
    if (rows == 0 || cols == 0) return table;

    fill.table = table.get();
    fill.header.resize(cols);
    fill.textColumn.assign(cols, false);
    fill.anyValue.assign(cols, false);
    fill.shared.resize(book_->strings.cellCount());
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
