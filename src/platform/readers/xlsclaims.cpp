#include "platform/readers/xlsclaims.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace platform::readers {

namespace {

constexpr uint32_t kMaxRegular = 0xFFFFFFFA;  // sector ids at or above this are markers
constexpr int kEntrySize = 128;

struct Run {
    int64_t offset;
    int64_t length;
};

struct Stream {
    std::vector<Run> runs;  // a stream in regular sectors
    QByteArray bytes;       // a small stream, read from the mini stream
};

class Compound {
  public:
    explicit Compound(ByteSource& file) : file_(file) {}

    bool open() {
        const QByteArray h = file_.bytes(0, 512);
        if (h.size() < 512) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(h.constData());
        static const unsigned char sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (!std::equal(sig, sig + 8, p)) return false;
        // From here on the file claims to be a compound file; anything inconsistent marks it
        // damaged, as FreeXL follows such values wherever they point.
        damaged_ = true;
        const int shift = le16(p + 0x1E);
        const int miniShift = le16(p + 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6) return false;
        sectorSize_ = 1 << shift;
        miniSize_ = 1 << miniShift;
        const int64_t dataBytes = file_.size() - sectorSize_;
        if (dataBytes <= 0) return false;
        sectors_ = static_cast<uint32_t>(
            std::min<int64_t>((dataBytes + sectorSize_ - 1) / sectorSize_, kMaxRegular));
        const uint32_t fatCount = le32(p + 0x2C);
        firstDir_ = le32(p + 0x30);
        miniCutoff_ = le32(p + 0x38);
        if (fatCount == 0 || fatCount > sectors_ || firstDir_ >= sectors_ || miniCutoff_ != 4096)
            return false;
        firstMiniFat_ = le32(p + 0x3C);
        uint32_t difat = le32(p + 0x44);
        const uint32_t difatCount = le32(p + 0x48);

        // FAT sector ids: 109 in the header, then the DIFAT chain.
        std::vector<uint32_t> fatSectors;
        const uint32_t wanted = std::min(fatCount, sectors_);
        for (int i = 0; i < 109 && fatSectors.size() < wanted; ++i)
            fatSectors.push_back(le32(p + 0x4C + 4 * i));
        const int perDifat = sectorSize_ / 4 - 1;
        for (uint32_t n = 0;
             n < difatCount && n < sectors_ && difat < sectors_ && fatSectors.size() < wanted;
             ++n) {
            const QByteArray s = sector(difat);
            if (s.size() < sectorSize_) break;
            const auto* q = reinterpret_cast<const unsigned char*>(s.constData());
            for (int i = 0; i < perDifat && fatSectors.size() < wanted; ++i)
                fatSectors.push_back(le32(q + 4 * i));
            difat = le32(q + 4 * perDifat);
        }
        if (fatSectors.size() < fatCount) return false;
        for (uint32_t id : fatSectors)
            if (id >= sectors_) return false;
        // Only entries for sectors that exist matter.
        fat_.reserve(std::min<size_t>(sectors_, fatSectors.size() * (sectorSize_ / 4)));
        for (uint32_t id : fatSectors) {
            if (fat_.size() >= sectors_) break;
            const QByteArray s = id < sectors_ ? sector(id) : QByteArray();
            const auto* q = reinterpret_cast<const unsigned char*>(s.constData());
            for (int i = 0; i < sectorSize_ / 4 && fat_.size() < sectors_; ++i)
                fat_.push_back(s.size() == sectorSize_ ? le32(q + 4 * i) : 0xFFFFFFFF);
        }
        damaged_ = false;
        return true;
    }

    // Where a chain of regular sectors lies in the file, as runs of consecutive sectors (the
    // usual layout), at most `limit` bytes in all.
    std::vector<Run> runs(uint32_t start, uint64_t limit) const {
        limit = std::min<uint64_t>(limit, static_cast<uint64_t>(file_.size()));
        std::vector<Run> out;
        uint64_t total = 0;
        uint32_t id = start;
        for (uint32_t steps = 0; id < sectors_ && steps < sectors_ && total < limit; ++steps) {
            const int64_t offset = (static_cast<int64_t>(id) + 1) * sectorSize_;
            const int64_t length =
                static_cast<int64_t>(std::min<uint64_t>(sectorSize_, limit - total));
            if (!out.empty() && out.back().offset + out.back().length == offset)
                out.back().length += length;
            else
                out.push_back({offset, length});
            total += static_cast<uint64_t>(length);
            id = id < fat_.size() ? fat_[id] : 0xFFFFFFFE;
        }
        return out;
    }

    // The bytes of a chain of regular sectors, at most `limit` of them.
    QByteArray chain(uint32_t start, uint64_t limit) const {
        QByteArray out;
        for (const Run& run : runs(start, limit)) out += file_.bytes(run.offset, run.length);
        return out;
    }

    // Every stream named like the workbook: where it lies in the file, or (for a small
    // stream kept in the mini stream) its bytes.
    std::vector<Stream> workbookStreams(bool* damaged) const {
        std::vector<Stream> out;
        if (!chainEnds(firstDir_)) *damaged = true;
        const QByteArray dir = chain(firstDir_, static_cast<uint64_t>(file_.size()));
        const auto* d = reinterpret_cast<const unsigned char*>(dir.constData());
        const int entries = dir.size() / kEntrySize;
        QByteArray miniStream, miniFatBytes;
        bool miniRead = false;
        for (int e = 0; e < entries; ++e) {
            const unsigned char* en = d + e * kEntrySize;
            const int type = en[66];
            const uint32_t start = le32(en + 116);
            const uint64_t size = le32(en + 120);
            // FreeXL converts every name with the length the entry gives, from a 64-byte field.
            if (le16(en + 64) > 64) *damaged = true;
            if (e == 0) {  // the root entry, which also holds the mini stream
                if (type != 5) *damaged = true;
                rootStart_ = start;
                rootSize_ = size;
                continue;
            }
            if (type != 2) continue;
            // The name by its length field and by its terminating 0 (FreeXL goes by the
            // latter): a stream either way names the workbook is taken as one.
            const int nameBytes = std::min<int>(le16(en + 64), 64);
            int terminated = 0;
            while (terminated < 32 && (en[2 * terminated] || en[2 * terminated + 1])) ++terminated;
            auto isWorkbook = [](const QString& n) {
                return n.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0 ||
                       n.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0;
            };
            const auto* units = reinterpret_cast<const char16_t*>(en);
            if (!isWorkbook(QString::fromUtf16(units, std::max(0, nameBytes / 2 - 1))) &&
                !isWorkbook(QString::fromUtf16(units, terminated)))
                continue;
            // The workbook must be all there: FreeXL reads a cut stream past its buffers.
            if (size >= miniCutoff_) {
                Stream stream{runs(start, size), QByteArray()};
                uint64_t have = 0;
                for (const Run& r : stream.runs) have += static_cast<uint64_t>(r.length);
                if (have < size || size > static_cast<uint64_t>(file_.size())) *damaged = true;
                out.push_back(std::move(stream));
                continue;
            }
            if (!miniRead) {
                miniRead = true;
                miniStream = chain(rootStart_, rootSize_);
                miniFatBytes = chain(firstMiniFat_, static_cast<uint64_t>(file_.size()));
                if (static_cast<uint64_t>(miniStream.size()) < rootSize_) *damaged = true;
            }
            Stream stream{{}, miniChain(miniStream, miniFatBytes, start, size)};
            if (static_cast<uint64_t>(stream.bytes.size()) < size) *damaged = true;
            out.push_back(std::move(stream));
        }
        return out;
    }

    bool damaged() const { return damaged_; }

  private:
    // True when a chain runs through sectors of the file to its end mark.
    bool chainEnds(uint32_t id) const {
        for (uint32_t steps = 0; steps <= sectors_; ++steps) {
            if (id == 0xFFFFFFFE) return true;
            if (id >= sectors_ || id >= fat_.size()) return false;
            id = fat_[id];
        }
        return false;
    }

    QByteArray sector(uint32_t id) const {
        return file_.bytes((static_cast<int64_t>(id) + 1) * sectorSize_, sectorSize_);
    }

    QByteArray miniChain(const QByteArray& stream, const QByteArray& miniFat, uint32_t start,
                         uint64_t size) const {
        QByteArray out;
        const uint32_t count = static_cast<uint32_t>(stream.size() / miniSize_);
        const auto* f = reinterpret_cast<const unsigned char*>(miniFat.constData());
        const uint32_t fatEntries = static_cast<uint32_t>(miniFat.size() / 4);
        uint32_t id = start;
        for (uint32_t steps = 0;
             id < count && steps < count && static_cast<uint64_t>(out.size()) < size; ++steps) {
            out += stream.mid(static_cast<int>(id) * miniSize_, miniSize_);
            id = id < fatEntries ? le32(f + 4 * id) : 0xFFFFFFFE;
        }
        if (static_cast<uint64_t>(out.size()) > size) out.truncate(static_cast<int>(size));
        return out;
    }

    ByteSource& file_;
    int sectorSize_ = 512;
    int miniSize_ = 64;
    uint32_t sectors_ = 0;
    uint32_t firstDir_ = 0;
    uint32_t miniCutoff_ = 4096;
    uint32_t firstMiniFat_ = 0xFFFFFFFE;
    mutable uint32_t rootStart_ = 0xFFFFFFFE;
    mutable uint64_t rootSize_ = 0;
    std::vector<uint32_t> fat_;
    bool damaged_ = false;
};

// Reads a stream front to back through a buffer of 1 MB, so a large workbook takes a few
// reads and no copy of the whole stream.
class StreamReader {
  public:
    StreamReader(ByteSource& file, std::vector<Run> runs) : file_(file), runs_(std::move(runs)) {
        for (const Run& r : runs_) size_ += static_cast<uint64_t>(r.length);
    }
    uint64_t size() const { return size_; }

    // Copies `n` bytes from stream position `pos`; false when the stream ends first.
    bool read(uint64_t pos, unsigned char* out, int n) {
        if (pos + static_cast<uint64_t>(n) > size_) return false;
        if (pos < bufferStart_ || pos + n > bufferStart_ + buffer_.size()) fill(pos);
        if (pos + n > bufferStart_ + buffer_.size()) return false;
        std::copy_n(buffer_.begin() + static_cast<int64_t>(pos - bufferStart_), n, out);
        return true;
    }

  private:
    void fill(uint64_t pos) {
        buffer_.clear();
        bufferStart_ = pos;
        uint64_t runStart = 0;
        for (const Run& r : runs_) {
            const uint64_t runEnd = runStart + static_cast<uint64_t>(r.length);
            if (runEnd > pos && buffer_.size() < kBuffer) {
                const uint64_t from = std::max(pos, runStart) - runStart;
                const int64_t want = static_cast<int64_t>(
                    std::min<uint64_t>(runEnd - runStart - from, kBuffer - buffer_.size()));
                const size_t at = buffer_.size();
                buffer_.resize(at + static_cast<size_t>(want));
                const int64_t got = file_.read(r.offset + static_cast<int64_t>(from),
                                               reinterpret_cast<char*>(buffer_.data() + at), want);
                buffer_.resize(at + static_cast<size_t>(std::max<int64_t>(got, 0)));
                if (got < want) break;
            }
            runStart = runEnd;
        }
    }

    static constexpr size_t kBuffer = 1 << 20;
    ByteSource& file_;
    std::vector<Run> runs_;
    uint64_t size_ = 0;
    std::vector<unsigned char> buffer_;
    uint64_t bufferStart_ = 0;
};

// True when the text a record holds at `at` (a count of `countBytes` bytes, in BIFF8 a flag
// byte saying whether characters take one byte or two, then the characters) ends inside
// the record. FreeXL copies such text by the count alone.
bool textFits(StreamReader& stream, uint64_t bodyPos, int length, int at, int countBytes,
              bool biff8) {
    unsigned char b[4] = {};
    if (at + countBytes + (biff8 ? 1 : 0) > length) return false;
    if (!stream.read(bodyPos + static_cast<uint64_t>(at), b, countBytes + (biff8 ? 1 : 0)))
        return false;
    const int count = countBytes == 1 ? b[0] : le16(b);
    const int width = biff8 && (b[countBytes] & 0x01) ? 2 : 1;
    return at + countBytes + (biff8 ? 1 : 0) + count * width <= length;
}

// The shared strings of an SST record and the CONTINUE records after it. A string's
// characters may run on into the next record, which then starts with a new flag byte
// (one or two bytes a character); its formatting runs and extension data may run on without.
// False when the records do not hold as many strings as the SST counts: FreeXL would take
// the rest from whatever lies beyond.
class SharedStrings {
  public:
    void add(QByteArray piece) { pieces_.push_back(std::move(piece)); }
    bool empty() const { return pieces_.empty(); }

    bool check(uint64_t count) {
        piece_ = 0;
        at_ = 8;  // after the two counts
        for (uint64_t i = 0; i < count; ++i) {
            unsigned char h[3];
            if (!take(h, 3)) return false;
            int remaining = le16(h);
            int width = (h[2] & 0x01) ? 2 : 1;
            uint32_t runs = 0, ext = 0;
            unsigned char b[4];
            if (h[2] & 0x08) {
                if (!take(b, 2)) return false;
                runs = le16(b);
            }
            if (h[2] & 0x04) {
                if (!take(b, 4)) return false;
                ext = le32(b);
            }
            while (remaining > 0) {
                const int left = pieces_[piece_].size() - at_;
                const int chars = std::min(remaining, left / width);
                at_ += chars * width;
                remaining -= chars;
                if (remaining == 0) break;
                if (at_ != pieces_[piece_].size() || !nextPiece()) return false;
                unsigned char flag;
                if (!take(&flag, 1)) return false;
                width = (flag & 0x01) ? 2 : 1;
            }
            if (!skip(static_cast<uint64_t>(runs) * 4 + ext)) return false;
        }
        return true;
    }

  private:
    bool nextPiece() {
        if (piece_ + 1 >= pieces_.size()) return false;
        ++piece_;
        at_ = 0;
        return true;
    }
    bool take(unsigned char* out, int n) {
        for (int i = 0; i < n; ++i) {
            while (at_ >= pieces_[piece_].size())
                if (!nextPiece()) return false;
            out[i] = static_cast<unsigned char>(pieces_[piece_][at_++]);
        }
        return true;
    }
    bool skip(uint64_t n) {
        while (n > 0) {
            const uint64_t left = static_cast<uint64_t>(pieces_[piece_].size() - at_);
            const uint64_t step = std::min(n, left);
            at_ += static_cast<int>(step);
            n -= step;
            if (n > 0 && !nextPiece()) return false;
        }
        return true;
    }

    std::vector<QByteArray> pieces_;
    size_t piece_ = 0;
    int at_ = 0;
};

void scanRecords(StreamReader& stream, XlsClaims* claims) {
    unsigned char head[4], body[14];
    bool biff8 = false;
    bool sawBof = false;
    const uint64_t end = stream.size();
    SharedStrings sst;
    uint64_t sstCount = 0;
    bool inSst = false;
    for (uint64_t pos = 0; stream.read(pos, head, 4);) {
        const int type = le16(head);
        const int length = le16(head + 2);
        const uint64_t bodyPos = pos + 4;
        pos = bodyPos + static_cast<uint64_t>(length);
        // FreeXL copies each record whole into a buffer of the largest size BIFF allows,
        // and reads the fields it wants from there whatever the record's length.
        if (pos > end || length > (biff8 ? 8224 : 2080)) {
            claims->damaged = true;
            return;
        }
        if (inSst && type == 0x003C) {  // CONTINUE of the shared strings
            QByteArray piece(length, '\0');
            if (length > 0)
                stream.read(bodyPos, reinterpret_cast<unsigned char*>(piece.data()), length);
            sst.add(std::move(piece));
            continue;
        }
        if (inSst && !sst.check(sstCount)) claims->damaged = true;
        inSst = false;
        switch (type) {
            case 0x0809:  // BOF: the first one tells BIFF8 from BIFF5
                if (!sawBof && length >= 2 && stream.read(bodyPos, body, 2)) {
                    sawBof = true;
                    biff8 = le16(body) == 0x0600;
                }
                break;
            case 0x0200:  // DIMENSIONS: 32-bit rows in BIFF8, 16-bit before
                if (biff8 && length >= 12 && stream.read(bodyPos, body, 12))
                    claims->cells += static_cast<uint64_t>(le32(body + 4)) * le16(body + 10);
                else if (!biff8 && length >= 8 && stream.read(bodyPos, body, 8))
                    claims->cells += static_cast<uint64_t>(le16(body + 2)) * le16(body + 6);
                else
                    claims->damaged = true;
                break;
            case 0x0000:  // DIMENSIONS of BIFF2
                if (length == 8 && stream.read(bodyPos, body, 8))
                    claims->cells += static_cast<uint64_t>(le16(body + 2)) * le16(body + 6);
                break;
            case 0x00FC: {  // SST: one per workbook
                QByteArray piece(length, '\0');
                if (length < 8 || !sst.empty() ||
                    !stream.read(bodyPos, reinterpret_cast<unsigned char*>(piece.data()), length)) {
                    claims->damaged = true;
                    break;
                }
                sstCount = le32(reinterpret_cast<const unsigned char*>(piece.constData()) + 4);
                claims->strings = std::max<uint64_t>(claims->strings, sstCount);
                sst.add(std::move(piece));
                inSst = true;
                break;
            }
            case 0x0204:  // LABEL
            case 0x00D6:  // RSTRING
                if (!textFits(stream, bodyPos, length, 6, 2, biff8)) claims->damaged = true;
                break;
            case 0x0085:  // BOUNDSHEET
                if (!textFits(stream, bodyPos, length, 6, 1, biff8)) claims->damaged = true;
                break;
            case 0x041E:  // FORMAT
                if (!textFits(stream, bodyPos, length, 2, biff8 ? 2 : 1, biff8))
                    claims->damaged = true;
                break;
            case 0x0207:  // STRING (a formula's text result)
                if (!textFits(stream, bodyPos, length, 0, 2, biff8)) claims->damaged = true;
                break;
            default:
                break;
        }
    }
    if (inSst && !sst.check(sstCount)) claims->damaged = true;
}

}  // namespace

XlsClaims xlsClaims(ByteSource& file) {
    XlsClaims claims;
    Compound compound(file);
    if (!compound.open()) {
        claims.damaged = compound.damaged();
        return claims;
    }
    const std::vector<Stream> streams = compound.workbookStreams(&claims.damaged);
    // A compound file without a workbook stream is no workbook; FreeXL would go looking.
    if (streams.empty()) claims.damaged = true;
    for (const Stream& stream : streams) {
        claims.found = true;
        BufferSource small(stream.bytes);
        StreamReader reader(
            stream.runs.empty() ? static_cast<ByteSource&>(small) : file,
            stream.runs.empty() ? std::vector<Run>{{0, stream.bytes.size()}} : stream.runs);
        claims.streamBytes += reader.size();
        scanRecords(reader, &claims);
    }
    return claims;
}

}  // namespace platform::readers
