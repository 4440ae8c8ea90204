#include "data/readers/dbfreader.h"

#include "basic/encoding.h"
#include "data/readers/readfail.h"
#include "data/readers/textdecoder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace platform::readers {

namespace {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr int kMemoDefinedSize = 65535;

struct Field {
    QByteArray rawName;  // decoded once the table's code page is known
    QString name;
    char type = 'C';
    int offset = 0;  // from the start of the record (the deletion flag is byte 0)
    int length = 0;
    int decimals = 0;
    unsigned char flags = 0;
    int nullBit = -1;       // Visual FoxPro: bit in _NullFlags that marks the value null
    int varLengthBit = -1;  // Visual FoxPro V/Q: bit that says the last byte holds the length
    bool column = true;     // false for the system column _NullFlags
};

struct Header {
    unsigned char version = 0;
    unsigned char languageDriver = 0;  // 0: the table names no code page
    uint32_t recordCount = 0;
    int headerLength = 0;
    int recordLength = 0;
    bool visualFoxPro = false;
    std::vector<Field> fields;  // the fields that have bytes, in record order
    int nullFlagsField = -1;    // index into fields
    bool hasMemo = false;
};

bool knownVersion(unsigned char v) {
    switch (v) {
        case 0x02:  // FoxBASE
        case 0x03:  // dBase III / IV, FoxPro without memo
        case 0x30:  // Visual FoxPro
        case 0x31:  // Visual FoxPro with autoincrement
        case 0x32:  // Visual FoxPro with varchar/varbinary
        case 0x43:  // dBase IV SQL table
        case 0x63:  // dBase IV SQL system table
        case 0x7B:  // dBase IV with memo
        case 0x83:  // dBase III with memo
        case 0x8B:  // dBase IV with memo
        case 0x8E:  // dBase IV with SQL table
        case 0xCB:  // dBase IV SQL table with memo
        case 0xE5:  // Clipper SIX with memo
        case 0xF5:  // FoxPro 2 with memo
        case 0xFB:  // FoxBASE with memo
            return true;
        default:
            return false;
    }
}

bool isVisualFoxPro(unsigned char v) {
    return v == 0x30 || v == 0x31 || v == 0x32;
}

bool parseHeader(ByteSource& src, Header* h, ReadError* error) {
    auto refuse = [error](ReadFailure kind, const char* why) {
        return fail(error, kind, QString::fromLatin1(why));
    };
    auto damaged = [&](const char* why) { return refuse(ReadFailure::Damaged, why); };
    const QByteArray head = src.bytes(0, kHeaderSize);
    if (head.size() < kHeaderSize)
        return refuse(ReadFailure::NotSupported, "not a dBase table: the file is too short");
    const auto* p = reinterpret_cast<const unsigned char*>(head.constData());
    h->version = p[0];
    if (!knownVersion(h->version))
        return refuse(ReadFailure::NotSupported,
                      "not a dBase or FoxPro table (unknown version byte)");
    h->recordCount = le32(p + 4);
    h->headerLength = le16(p + 8);
    h->recordLength = le16(p + 10);
    h->languageDriver = p[29];
    h->visualFoxPro = isVisualFoxPro(h->version);
    if (h->headerLength < kHeaderSize + 1) return damaged("damaged dBase header (header length)");
    if (h->recordLength < 1) return damaged("damaged dBase header (record length)");

    const QByteArray desc = src.bytes(kHeaderSize, h->headerLength - kHeaderSize);
    const auto* d = reinterpret_cast<const unsigned char*>(desc.constData());
    const int descBytes = desc.size();
    std::vector<Field> all;
    int plainBytes = 1, longTextBytes = 1;  // byte 0 of a record is the deletion flag
    bool listEnds = false;                  // the list of fields has its end
    for (int pos = 0; pos + kDescriptorSize <= descBytes; pos += kDescriptorSize) {
        const unsigned char* fd = d + pos;
        if (fd[0] == 0x0D || fd[0] == 0x00) {
            listEnds = true;
            break;
        }
        Field f;
        int nameLen = 0;
        while (nameLen < 11 && fd[nameLen] != 0) ++nameLen;
        while (nameLen > 0 && fd[nameLen - 1] == ' ') --nameLen;
        f.rawName = QByteArray(reinterpret_cast<const char*>(fd), nameLen);
        f.type = static_cast<char>(std::toupper(fd[11]));
        f.length = fd[16];
        f.decimals = fd[17];
        f.flags = h->visualFoxPro ? fd[18] : 0;
        plainBytes += f.length;
        // Clipper and Harbour keep the high byte of a long text field's length where the
        // decimals would be.
        longTextBytes += f.type == 'C' && !h->visualFoxPro ? f.length + 256 * f.decimals : f.length;
        all.push_back(std::move(f));
    }
    // The fields fill the record exactly; anything else is a damaged header (a descriptor
    // lost or overwritten), whose records would be read from the wrong bytes.
    const bool longText = plainBytes != h->recordLength && longTextBytes == h->recordLength;
    if (!longText && plainBytes != h->recordLength) {
        // A list of fields without its end, in a file that ends inside the header: cut short.
        if (!listEnds && desc.size() < h->headerLength - kHeaderSize)
            return refuse(ReadFailure::CutShort,
                          "damaged dBase table (the file ends inside its header)");
        return damaged("damaged dBase header (the fields do not add up to the record length)");
    }

    int offset = 1;
    int nullBits = 0;
    for (Field& f : all) {
        if (longText && f.type == 'C') {
            f.length += 256 * f.decimals;
            f.decimals = 0;
        }
        f.offset = offset;
        offset += f.length;
        if (f.length == 0) continue;  // a field without bytes holds nothing
        if (f.type == '0' || (h->visualFoxPro && (f.flags & 0x01))) {
            f.column = false;
            if (f.type == '0' && h->nullFlagsField < 0)
                h->nullFlagsField = static_cast<int>(h->fields.size());
        }
        if (h->visualFoxPro && f.column) {
            // Varchar and varbinary take a length bit first, then nullable fields a null bit.
            if (f.type == 'V' || f.type == 'Q') f.varLengthBit = nullBits++;
            if (f.flags & 0x02) f.nullBit = nullBits++;
        }
        if (f.type == 'M') h->hasMemo = true;
        h->fields.push_back(std::move(f));
    }
    if (h->fields.empty()) return damaged("damaged dBase header (no fields)");
    // Every record the header counts must be in the file; only the end mark may be missing.
    const int64_t needed = h->headerLength + static_cast<int64_t>(h->recordCount) * h->recordLength;
    if (src.size() < needed)
        return refuse(ReadFailure::CutShort,
                      "damaged dBase table (the file ends before its last record)");
    return true;
}

// Memo blocks of a .dbt or .fpt file. The total read is held to about twice the file's size,
// so records that all point at one huge block cannot blow up memory.
class MemoReader {
public:
    MemoReader(ByteSource* src, MemoFormat format, unsigned char dbfVersion)
        : src_(src), format_(src ? format : MemoFormat::None) {
        if (format_ == MemoFormat::None) return;
        const QByteArray head = src_->bytes(0, 512);
        const auto* p = reinterpret_cast<const unsigned char*>(head.constData());
        if (format_ == MemoFormat::Fpt) {
            blockSize_ = head.size() >= 8 ? be16(p + 6) : 0;
        } else {
            blockSize_ = 512;
            const bool dBase4 = dbfVersion != 0x83;
            if (dBase4 && head.size() >= 22) {
                const int size = le16(p + 20);
                if (size >= 32 && size <= 32768) blockSize_ = size;
            }
        }
        if (blockSize_ <= 0) format_ = MemoFormat::None;
        budget_ = 2 * src_->size() + (16 << 20);
    }

    // The text bytes of the memo that starts at block `block`; empty when there is none.
    QByteArray read(uint64_t block) {
        if (format_ == MemoFormat::None || block == 0) return QByteArray();
        const uint64_t offset64 = block * static_cast<uint64_t>(blockSize_);
        if (offset64 >= static_cast<uint64_t>(src_->size())) return QByteArray();
        const auto offset = static_cast<int64_t>(offset64);
        const int64_t available = src_->size() - offset;
        if (format_ == MemoFormat::Fpt) {
            if (available < 8) return QByteArray();
            unsigned char h[8];
            if (src_->read(offset, reinterpret_cast<char*>(h), 8) != 8) return QByteArray();
            const int64_t length = std::min<int64_t>(be32(h + 4), available - 8);
            return take(offset + 8, length);
        }
        unsigned char h[8] = {};
        const int64_t got = src_->read(offset, reinterpret_cast<char*>(h), 8);
        if (got == 8 && h[0] == 0xFF && h[1] == 0xFF && h[2] == 0x08 && h[3] == 0x00) {
            const int64_t stored = le32(h + 4);  // the length counts the 8-byte block header
            return take(offset + 8,
                        std::min<int64_t>(std::max<int64_t>(stored - 8, 0), available - 8));
        }
        // dBase III: the text runs to the first end-of-file mark (0x1A).
        QByteArray text;
        char chunk[4096];
        int64_t pos = offset;
        while (pos < src_->size() && budget_ > 0) {
            const int64_t n = src_->read(pos, chunk, std::min<int64_t>(sizeof chunk, budget_));
            if (n <= 0) break;
            const void* end = std::memchr(chunk, 0x1A, static_cast<size_t>(n));
            const int64_t used = end ? static_cast<const char*>(end) - chunk : n;
            text.append(chunk, static_cast<int>(used));
            budget_ -= used;
            if (end) break;
            pos += n;
        }
        return text;
    }

private:
    QByteArray take(int64_t offset, int64_t length) {
        if (length <= 0 || budget_ <= 0) return QByteArray();
        length = std::min(length, budget_);
        budget_ -= length;
        return src_->bytes(offset, length);
    }

    ByteSource* src_;
    MemoFormat format_;
    int blockSize_ = 0;
    int64_t budget_ = 0;
};

bool allBlank(const unsigned char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] != ' ' && p[i] != 0) return false;
    return true;
}

// The bytes of a number field without surrounding blanks; empty when blank.
Value numberValue(const unsigned char* p, int n, int decimals) {
    int b = 0, e = n;
    while (b < e && (p[b] == ' ' || p[b] == 0)) ++b;
    while (e > b && (p[e - 1] == ' ' || p[e - 1] == 0)) --e;
    if (b == e) return Value();
    if (decimals == 0) {
        // Whole numbers: digits after an optional sign, up to 18 of them.
        int i = b;
        const bool negative = p[i] == '-';
        if (p[i] == '-' || p[i] == '+') ++i;
        int64_t whole = 0;
        const int digitsStart = i;
        while (i < e && p[i] >= '0' && p[i] <= '9' && i - digitsStart < 18)
            whole = whole * 10 + (p[i++] - '0');
        if (i == e && i > digitsStart) return Value(negative ? -whole : whole);
    }
    const QByteArray text(reinterpret_cast<const char*>(p + b), e - b);
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return Value();
    return Value(d);
}

Value dateValue(const unsigned char* p, int n) {
    if (n < 8 || allBlank(p, 8)) return Value();
    int digits[8];
    for (int i = 0; i < 8; ++i) {
        if (p[i] < '0' || p[i] > '9') return Value();
        digits[i] = p[i] - '0';
    }
    const int y = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const int m = digits[4] * 10 + digits[5];
    const int d = digits[6] * 10 + digits[7];
    const QDate date(y, m, d);
    if (!date.isValid() || y == 0) return Value();
    return Value(date);
}

Value logicalValue(unsigned char c) {
    switch (c) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return Value(true);
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return Value(false);
        default:
            return Value();  // '?' or blank: not set
    }
}

// Visual FoxPro date-time: Julian day number and milliseconds after midnight, rounded to
// whole seconds (stored values often lie a millisecond short of the second).
Value dateTimeValue(const unsigned char* p, int n) {
    if (n != 8) return Value();
    const uint32_t day = le32(p);
    const uint32_t ms = le32(p + 4);
    if (day == 0 || ms > 86400000u) return Value();
    QDate date = QDate::fromJulianDay(day);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999) return Value();
    int seconds = static_cast<int>((ms + 500) / 1000);
    if (seconds >= 86400) {
        seconds -= 86400;
        date = date.addDays(1);
    }
    return Value(QDateTime(date, QTime(0, 0).addSecs(seconds), Qt::UTC));
}

uint64_t memoBlock(const unsigned char* p, int n) {
    if (n == 4) return le32(p);
    uint64_t block = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] == ' ' || p[i] == 0) continue;
        if (p[i] < '0' || p[i] > '9') return 0;
        block = block * 10 + (p[i] - '0');
        if (block > (uint64_t(1) << 40)) return 0;
    }
    return block;
}

bool bitSet(const unsigned char* rec, const Field* flags, int bit) {
    if (!flags || bit < 0 || bit / 8 >= flags->length) return false;
    return (rec[flags->offset + bit / 8] >> (bit % 8)) & 1;
}

// The stored text of a C, V or Q field, without its trailing blanks and zero bytes. A Visual
// FoxPro varchar or varbinary whose length bit is set keeps its length in its last byte.
int textLength(const Field& f, const unsigned char* rec, const Field* nullFlags) {
    const unsigned char* p = rec + f.offset;
    int len = f.length;
    if (bitSet(rec, nullFlags, f.varLengthBit)) len = std::min<int>(p[f.length - 1], len - 1);
    while (len > 0 && (p[len - 1] == ' ' || p[len - 1] == 0)) --len;
    return len;
}

Value fieldValue(const Field& f, const unsigned char* rec, const Field* nullFlags, const Header& h,
                 MemoReader& memo, TextDecoder& text) {
    if (bitSet(rec, nullFlags, f.nullBit)) return Value();
    const unsigned char* p = rec + f.offset;
    const int n = f.length;
    switch (f.type) {
        case 'C':
        case 'V':
        case 'Q':  // varbinary: what an address file keeps there is text all the same
            return Value(
                text.decode(reinterpret_cast<const char*>(p), textLength(f, rec, nullFlags)));
        case 'N':
        case 'F':
            return numberValue(p, n, f.decimals);
        case 'D':
            return dateValue(p, n);
        case 'L':
            return logicalValue(p[0]);
        case 'M': {
            // A binary memo (no code page translation) still holds text.
            const QByteArray bytes = memo.read(memoBlock(p, n));
            return Value(text.decode(bytes.constData(), bytes.size()));
        }
        case 'I':
            if (n != 4) return Value();
            return Value(static_cast<int64_t>(static_cast<int32_t>(le32(p))));
        case 'B': {
            if (!h.visualFoxPro || n != 8) return Value();  // dBase 'B' is a binary memo
            const uint64_t bits = le64(p);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            if (!std::isfinite(d)) return Value();
            return Value(d);
        }
        case 'Y': {
            if (n != 8) return Value();
            return Value(Currency{static_cast<int64_t>(le64(p))});
        }
        case 'T':
            return dateTimeValue(p, n);
        case 'G':  // general (OLE object), picture and blob: nothing to print
        case 'P':
        case 'W':
            return Value(QString(QLatin1String("")));
        default:
            return Value();
    }
}

// Calls `each` with every record that is not deleted, reading the table a piece at a time;
// stops early when `each` returns false. False when the file gives fewer bytes than its
// records need (it changed or cannot be read).
template <typename Each>
bool forEachRecord(ByteSource& dbf, const Header& h, Each each) {
    const int64_t records = h.recordCount;
    const int64_t perChunk = std::max<int64_t>(1, (1 << 20) / h.recordLength);
    std::vector<char> chunk(static_cast<size_t>(std::min(perChunk, records) * h.recordLength));
    for (int64_t first = 0; first < records; first += perChunk) {
        const int64_t count = std::min(perChunk, records - first);
        const int64_t bytes = count * h.recordLength;
        if (dbf.read(h.headerLength + first * h.recordLength, chunk.data(), bytes) != bytes)
            return false;
        const auto* base = reinterpret_cast<const unsigned char*>(chunk.data());
        for (int64_t r = 0; r < count; ++r) {
            const unsigned char* rec = base + r * h.recordLength;
            if (rec[0] == '*') continue;  // deleted
            if (!each(rec)) return true;
        }
    }
    return true;
}

// Whether text bytes are UTF-8: every sequence complete and well formed (no overlong forms,
// surrogates or values past U+10FFFF), except that a piece may end inside a character, as a
// name or value cut to its field's width does. `multiByte` tells whether any character
// beyond ASCII was seen.
class Utf8Check {
public:
    bool valid() const { return valid_; }
    bool multiByte() const { return multiByte_; }

    void feed(const unsigned char* p, int n) {
        int i = 0;
        while (valid_ && i < n) {
            // Runs of ASCII, eight bytes at a time.
            uint64_t word;
            while (i + 8 <= n) {
                std::memcpy(&word, p + i, 8);
                if (word & 0x8080808080808080ull) break;
                i += 8;
            }
            while (i < n && p[i] < 0x80) ++i;
            if (i >= n) return;
            const unsigned lead = p[i];
            int length;
            unsigned low = 0x80, high = 0xBF;  // allowed range of the second byte
            if (lead >= 0xC2 && lead <= 0xDF) {
                length = 2;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                length = 3;
                if (lead == 0xE0) low = 0xA0;
                if (lead == 0xED) high = 0x9F;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                length = 4;
                if (lead == 0xF0) low = 0x90;
                if (lead == 0xF4) high = 0x8F;
            } else {
                valid_ = false;
                return;
            }
            for (int k = 1; k < length; ++k) {
                if (i + k >= n) return;  // cut inside the last character
                const unsigned b = p[i + k];
                if (k == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) {
                    valid_ = false;
                    return;
                }
            }
            multiByte_ = true;
            i += length;
        }
    }

private:
    bool valid_ = true;
    bool multiByte_ = false;
};

// A table that names no code page holds UTF-8 when its field names and all its text (C, V
// and memo values of the records that are not deleted) are UTF-8 with at least one character
// beyond ASCII. The check stops at the first byte that rules UTF-8 out, which for a Chinese
// table in CP936 is its first character.
bool holdsUtf8(ByteSource& dbf, const Header& h, ByteSource* memoSource, MemoFormat memoFormat) {
    Utf8Check check;
    for (const Field& f : h.fields)
        check.feed(reinterpret_cast<const unsigned char*>(f.rawName.constData()), f.rawName.size());
    std::vector<const Field*> text, memos;
    for (const Field& f : h.fields) {
        if (!f.column) continue;
        if (f.type == 'C' || f.type == 'V') text.push_back(&f);
        if (f.type == 'M') memos.push_back(&f);
    }
    const Field* nullFlags = h.nullFlagsField >= 0 ? &h.fields[h.nullFlagsField] : nullptr;
    MemoReader memo(memos.empty() ? nullptr : memoSource, memoFormat, h.version);
    forEachRecord(dbf, h, [&](const unsigned char* rec) {
        for (const Field* f : text) {
            if (bitSet(rec, nullFlags, f->nullBit)) continue;
            check.feed(rec + f->offset, textLength(*f, rec, nullFlags));
        }
        for (const Field* f : memos) {
            if (bitSet(rec, nullFlags, f->nullBit)) continue;
            const QByteArray bytes = memo.read(memoBlock(rec + f->offset, f->length));
            check.feed(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
        }
        return check.valid();
    });
    return check.valid() && check.multiByte();
}

}  // namespace

int dbfCodePage(unsigned char id) {
    switch (id) {
        case 0x01:
            return 437;
        case 0x02:
            return 850;
        case 0x03:
            return 1252;
        case 0x04:
            return 10000;
        case 0x08:
            return 865;
        case 0x09:
            return 437;
        case 0x0A:
            return 850;
        case 0x0B:
            return 437;
        case 0x0D:
            return 437;
        case 0x0E:
            return 850;
        case 0x0F:
            return 437;
        case 0x10:
            return 850;
        case 0x11:
            return 437;
        case 0x12:
            return 850;
        case 0x13:
            return 932;
        case 0x14:
            return 850;
        case 0x15:
            return 437;
        case 0x16:
            return 850;
        case 0x17:
            return 865;
        case 0x18:
            return 437;
        case 0x19:
            return 437;
        case 0x1A:
            return 850;
        case 0x1B:
            return 437;
        case 0x1C:
            return 863;
        case 0x1D:
            return 850;
        case 0x1F:
            return 852;
        case 0x22:
            return 852;
        case 0x23:
            return 852;
        case 0x24:
            return 860;
        case 0x25:
            return 850;
        case 0x26:
            return 866;
        case 0x37:
            return 850;
        case 0x40:
            return 852;
        case 0x4D:
            return 936;
        case 0x4E:
            return 949;
        case 0x4F:
            return 950;
        case 0x50:
            return 874;
        case 0x57:
            // "Current ANSI": the code page of the Windows that wrote the table, which for
            // this program's users is the Chinese one.
            return 936;
        case 0x58:
            return 1252;
        case 0x59:
            return 1252;
        case 0x64:
            return 852;
        case 0x65:
            return 866;
        case 0x66:
            return 865;
        case 0x67:
            return 861;
        case 0x6A:
            return 737;
        case 0x6B:
            return 857;
        case 0x6C:
            return 863;
        case 0x78:
            return 950;
        case 0x79:
            return 949;
        case 0x7A:
            return 936;
        case 0x7B:
            return 932;
        case 0x7C:
            return 874;
        case 0x7D:
            return 1255;
        case 0x7E:
            return 1256;
        case 0x86:
            return 737;
        case 0x87:
            return 852;
        case 0x88:
            return 857;
        case 0xC8:
            return 1250;
        case 0xC9:
            return 1251;
        case 0xCA:
            return 1254;
        case 0xCB:
            return 1253;
        case 0xCC:
            return 1257;
        default:
            return 936;
    }
}

QString dbfMemoFile(const QString& dbfPath, bool preferFpt, MemoFormat* format) {
    const QFileInfo info(dbfPath);
    const QString stem = info.completeBaseName();
    const QFileInfoList entries = info.dir().entryInfoList(QDir::Files | QDir::Hidden);
    // Exact name first, then ignoring case; the preferred kind before the other.
    const MemoFormat order[2] = {preferFpt ? MemoFormat::Fpt : MemoFormat::Dbt,
                                 preferFpt ? MemoFormat::Dbt : MemoFormat::Fpt};
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (MemoFormat kind : order) {
            const QString ext =
                kind == MemoFormat::Fpt ? QStringLiteral("fpt") : QStringLiteral("dbt");
            for (const QFileInfo& e : entries) {
                if (e.suffix().compare(ext, Qt::CaseInsensitive) != 0) continue;
                if (e.completeBaseName().compare(stem, cs) != 0) continue;
                if (format) *format = kind;
                return e.filePath();
            }
        }
    }
    if (format) *format = MemoFormat::None;
    return QString();
}

namespace {

// True, with *error set, when the system refused a read of `source` (`what` names it).
bool readRefused(const ByteSource* source, const char* what, ReadError* error) {
    const int e = source ? source->readError() : 0;
    if (!e) return false;
    fail(error, ReadFailure::CannotRead,
         QStringLiteral("%1 cannot be read: %2").arg(QLatin1String(what), systemErrorText(e)), e);
    return true;
}

}  // namespace

bool checkDbfHeader(ByteSource& dbf, ReadError* error) {
    Header h;
    dbf.clearReadError();
    const bool ok = parseHeader(dbf, &h, error);
    return !readRefused(&dbf, "the table", error) && ok;
}

namespace {

TablePtr readTable(ByteSource& dbf, ByteSource* memoSource, MemoFormat memoFormat,
                   const QString& tableName, ReadError* error, int cpgCodePage) {
    Header h;
    if (!parseHeader(dbf, &h, error)) return nullptr;
    if (!h.hasMemo) memoSource = nullptr;

    // The code page: the .cpg file's, else the one the header names, else UTF-8 when the text
    // is UTF-8 and CP936 otherwise.
    int codePage = cpgCodePage;
    if (codePage <= 0)
        codePage = h.languageDriver != 0                       ? dbfCodePage(h.languageDriver)
                   : holdsUtf8(dbf, h, memoSource, memoFormat) ? 65001
                                                               : 936;
    TextDecoder text(codePage);

    auto table = std::make_shared<Table>();
    table->name = tableName;
    std::vector<const Field*> columns;
    for (Field& f : h.fields) {
        if (!f.column) continue;
        f.name = text.decode(f.rawName.constData(), f.rawName.size());
        columns.push_back(&f);
        table->columns.push_back({f.name, f.type == 'M' ? kMemoDefinedSize : f.length});
    }
    if (columns.empty()) {
        fail(error, ReadFailure::Damaged, QStringLiteral("damaged dBase header (no fields)"));
        return nullptr;
    }
    const Field* nullFlags = h.nullFlagsField >= 0 ? &h.fields[h.nullFlagsField] : nullptr;
    table->reserveRows(static_cast<int>(h.recordCount));

    MemoReader memo(memoSource, memoFormat, h.version);
    const bool whole = forEachRecord(dbf, h, [&](const unsigned char* rec) {
        for (const Field* f : columns) table->append(fieldValue(*f, rec, nullFlags, h, memo, text));
        return true;
    });
    if (!whole) {
        // The header said they are there: the file became shorter while it was read.
        fail(error, ReadFailure::CutShort,
             QStringLiteral("damaged dBase table (the records cannot be read)"));
        return nullptr;
    }
    return table;
}

}  // namespace

// A read the system refused, of the table or of its memo file, makes the whole read fail as
// bytes that could not be read (a memo file that cannot be opened at all leaves memos empty).
TablePtr readDbf(ByteSource& dbf, ByteSource* memo, MemoFormat memoFormat, const QString& tableName,
                 ReadError* error, int cpgCodePage) {
    dbf.clearReadError();
    if (memo) memo->clearReadError();
    TablePtr table = readTable(dbf, memo, memoFormat, tableName, error, cpgCodePage);
    if (readRefused(&dbf, "the table", error) || readRefused(memo, "its memo file", error))
        return nullptr;
    return table;
}

int cpgCodePage(const QByteArray& contents) {
    // Letters and digits only, in capitals: "UTF-8", "utf8" and " UTF_8\r\n" are one name.
    QByteArray name;
    for (char c : contents.left(64))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const struct {
        const char* name;
        int codePage;
    } names[] = {
        {"UTF8", 65001},  {"GBK", 936},       {"GB2312", 936},    {"GB18030", 936}, {"EUCCN", 936},
        {"BIG5", 950},    {"BIG5HKSCS", 950}, {"SHIFTJIS", 932},  {"SJIS", 932},    {"EUCKR", 949},
        {"KSC5601", 949}, {"LATIN1", 1252},   {"ISO88591", 1252}, {"88591", 1252},  {"28591", 1252},
        {"54936", 936},   {"20936", 936},
    };
    for (const auto& n : names)
        if (name == n.name) return n.codePage;
    // A code page number, perhaps after "ANSI", "OEM", "CP", "MS" or "WINDOWS".
    for (const char* prefix : {"ANSI", "OEM", "WINDOWS", "CP", "MS"})
        if (name.startsWith(prefix)) {
            name = name.mid(static_cast<int>(std::strlen(prefix)));
            break;
        }
    bool ok = false;
    const int number = name.toInt(&ok);
    return ok && *codePageName(number) ? number : 0;
}

QString dbfCpgFile(const QString& dbfPath) {
    const QFileInfo info(dbfPath);
    const QString stem = info.completeBaseName();
    const QFileInfoList entries = info.dir().entryInfoList(QDir::Files | QDir::Hidden);
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
        for (const QFileInfo& e : entries)
            if (e.suffix().compare(QLatin1String("cpg"), Qt::CaseInsensitive) == 0 &&
                e.completeBaseName().compare(stem, cs) == 0)
                return e.filePath();
    return QString();
}

TablePtr readDbfFile(const QString& dbfPath, const QString& tableName, ReadError* error) {
    FileSource dbf(dbfPath);
    if (!dbf.isOpen()) {
        fail(error, ReadFailure::CannotRead,
             QStringLiteral("cannot read %1: %2").arg(dbfPath, dbf.errorString()), dbf.openError());
        return nullptr;
    }
    const QByteArray head = dbf.bytes(0, 1);
    const bool preferFpt =
        !head.isEmpty() && (isVisualFoxPro(static_cast<unsigned char>(head[0])) ||
                            static_cast<unsigned char>(head[0]) == 0xF5 ||
                            static_cast<unsigned char>(head[0]) == 0xFB);
    MemoFormat format = MemoFormat::None;
    const QString memoPath = dbfMemoFile(dbfPath, preferFpt, &format);
    std::unique_ptr<FileSource> memo;
    if (!memoPath.isEmpty()) {
        memo = std::make_unique<FileSource>(memoPath);
        if (!memo->isOpen()) memo.reset();
    }
    // A .cpg file beside the table (as shapefile tables have) names its code page; one that
    // cannot be read or names none this program knows is passed over.
    int codePage = 0;
    const QString cpgPath = dbfCpgFile(dbfPath);
    if (!cpgPath.isEmpty()) {
        FileSource cpg(cpgPath);
        if (cpg.isOpen()) codePage = cpgCodePage(cpg.bytes(0, 64));
    }
    return readDbf(dbf, memo.get(), memo ? format : MemoFormat::None, tableName, error, codePage);
}

}  // namespace platform::readers
