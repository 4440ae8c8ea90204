#include "data/readers/compoundfile.h"

#include "data/readers/readfail.h"

#include <QSet>

#include <algorithm>

namespace platform::readers {

namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr int kEntrySize = 128;
constexpr int kHeaderFatIds = 109;
constexpr uint32_t kLastSector = 0xFFFFFFF9;  // the numbers above name no sector
constexpr uint64_t kWhole = UINT64_MAX;       // a chain's limit: all of it

bool damaged(ReadError* error, const QString& why) {
    return fail(error, ReadFailure::Damaged, why);
}

bool cutShort(ReadError* error) {
    return fail(error, ReadFailure::CutShort, QStringLiteral("the compound file is cut short"));
}

// An entry's name for a message: names such as "\x05SummaryInformation" start with a control
// character.
QString shown(QString name) {
    name.removeIf([](QChar c) { return c.unicode() < 0x20; });
    return name;
}

const unsigned char* bytesOf(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}

}  // namespace

bool CompoundFile::hasSignature(ByteSource& file) {
    static const char sig[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
    return file.bytes(0, 8) == QByteArray(sig, 8);
}

bool CompoundFile::pastTheEnd(uint32_t id, const QString& why, ReadError* error) const {
    if (partSector_ || (id <= kLastSector && id < fatCovers_)) return cutShort(error);
    return damaged(error, why);
}

QString CompoundFile::streamName(uint32_t entry) const {
    const Entry& e = entries_[entry];
    if (e.storage == 0) return QStringLiteral("the stream %1").arg(shown(e.name));
    return QStringLiteral("the stream %1 in the storage %2")
        .arg(shown(e.name), shown(entries_[e.storage].name));
}

QString CompoundFile::entryName(uint32_t entry) const {
    const Entry& e = entries_[entry];
    const QString name = shown(e.name);
    const QString what = name.isEmpty()
                             ? QStringLiteral("the unnamed directory entry %1").arg(entry)
                             : QStringLiteral("the directory entry %1").arg(name);
    if (e.storage == 0) return what;
    return QStringLiteral("%1 in the storage %2").arg(what, shown(entries_[e.storage].name));
}

QString CompoundFile::holderName(Hold hold) const {
    switch (hold.holder) {
        case Holder::Fat:
            return QStringLiteral("the sector table");
        case Holder::Difat:
            return QStringLiteral("the list of the sector table's sectors");
        case Holder::Directory:
            return QStringLiteral("the directory");
        case Holder::MiniFat:
            return QStringLiteral("the mini stream's sector table");
        case Holder::MiniStream:
            return QStringLiteral("the mini stream");
        case Holder::Stream:
            return streamName(hold.entry);
        case Holder::None:
            break;
    }
    return QString();
}

bool CompoundFile::open(ByteSource& file, ReadError* error) {
    file_ = &file;
    if (!hasSignature(file))
        return fail(error, ReadFailure::NotSupported, QStringLiteral("not a compound file"));
    const QByteArray head = file.bytes(0, 512);
    if (head.size() < 512) return cutShort(error);
    const unsigned char* h = bytesOf(head);
    const int shift = le16(h + 0x1E);
    const int miniShift = le16(h + 0x20);
    if ((shift != 9 && shift != 12) || miniShift < 4 || miniShift >= shift)
        return damaged(error, QStringLiteral("the compound file header is damaged"));
    sectorSize_ = 1 << shift;
    miniSize_ = 1 << miniShift;
    miniCutoff_ = le32(h + 0x38);
    // Sector n lies at (n + 1) * sector size; the header fills the place of sector -1.
    const int64_t dataBytes = file.size() - sectorSize_;
    if (dataBytes <= 0) return cutShort(error);
    sectors_ = static_cast<uint32_t>(
        std::min<int64_t>((dataBytes + sectorSize_ - 1) / sectorSize_, 0xFFFFFFF0));
    partSector_ = dataBytes % sectorSize_ != 0;
    holders_.assign(sectors_, Hold{});

    // The FAT sectors: the first 109 are named in the header, the rest in the DIFAT chain.
    // Only as many as the file's sectors need are read.
    const uint32_t perSector = static_cast<uint32_t>(sectorSize_ / 4);
    const uint32_t needed = (sectors_ + perSector - 1) / perSector;
    fatCovers_ = uint64_t(le32(h + 0x2C)) * perSector;
    const uint32_t fatCount = std::min(le32(h + 0x2C), needed);
    std::vector<uint32_t> fatSectors;
    fatSectors.reserve(fatCount);
    for (int i = 0; i < kHeaderFatIds && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(le32(h + 0x4C + 4 * i));
    uint32_t difat = le32(h + 0x44);
    while (fatSectors.size() < fatCount) {
        if (difat >= sectors_)
            return pastTheEnd(
                difat, QStringLiteral("the compound file's sector table is incomplete"), error);
        if (holders_[difat].holder != Holder::None)
            return damaged(error, QStringLiteral("a sector chain loops"));
        holders_[difat].holder = Holder::Difat;
        const QByteArray s = file.bytes((int64_t(difat) + 1) * sectorSize_, sectorSize_);
        if (s.size() < sectorSize_) return cutShort(error);
        for (uint32_t i = 0; i + 1 < perSector && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(le32(bytesOf(s) + 4 * i));
        difat = le32(bytesOf(s) + 4 * (perSector - 1));
    }
    // Entries of FAT sectors that are missing stay free, so a chain that needs them fails.
    fat_.assign(sectors_, kNoStream);
    for (uint32_t k = 0; k < fatSectors.size(); ++k) {
        const uint32_t id = fatSectors[k];
        if (id >= sectors_) continue;
        if (holders_[id].holder == Holder::Fat)
            return damaged(error, QStringLiteral("the sector table lists a sector twice"));
        if (holders_[id].holder != Holder::None)
            return damaged(error, QStringLiteral("%1 shares a sector with %2")
                                      .arg(holderName({Holder::Fat}), holderName(holders_[id])));
        holders_[id].holder = Holder::Fat;
        const QByteArray s = file.bytes((int64_t(id) + 1) * sectorSize_, sectorSize_);
        const uint32_t first = k * perSector;
        for (uint32_t i = 0; i < perSector && first + i < sectors_; ++i)
            if (4 * static_cast<int>(i) + 4 <= s.size()) fat_[first + i] = le32(bytesOf(s) + 4 * i);
    }

    // The directory is its whole chain; a version 4 header also counts its sectors.
    const bool version4 = shift == 12;
    const uint32_t dirSectors = version4 ? le32(h + 0x28) : 0;
    std::vector<Run> dirRuns;
    QByteArray dir;
    if (!runs(le32(h + 0x30), dirSectors ? uint64_t(dirSectors) * sectorSize_ : kWhole,
              dirSectors ? ChainEnd::AtLimit : ChainEnd::MayEndEarly, Hold{},
              holderName({Holder::Directory}), &dirRuns, error) ||
        !readRuns(dirRuns, &dir, error))
        return false;
    hold(dirRuns, Holder::Directory);
    const int count = dir.size() / kEntrySize;
    if (count == 0) return damaged(error, QStringLiteral("the compound file has no directory"));
    entries_.resize(static_cast<size_t>(count));
    for (int e = 0; e < count; ++e) {
        const unsigned char* d = bytesOf(dir) + e * kEntrySize;
        Entry& en = entries_[static_cast<size_t>(e)];
        en.type = d[66];
        // The name: UTF-16 in a 64-byte field, its length in bytes counting the final 0.
        if (en.type != 0 && le16(d + 64) > 64)
            return damaged(error, QStringLiteral("a directory entry is damaged"));
        int units = std::min<int>(le16(d + 64), 64) / 2;
        int terminated = 0;
        while (terminated < units && (d[2 * terminated] || d[2 * terminated + 1])) ++terminated;
        en.name.reserve(terminated);
        for (int i = 0; i < terminated; ++i) en.name.append(QChar(le16(d + 2 * i)));
        en.left = le32(d + 68);
        en.right = le32(d + 72);
        en.child = le32(d + 76);
        en.start = le32(d + 116);
        // Version 3 files keep only the low 32 bits of a size; the rest may be anything.
        en.size = version4 ? le64(d + 120) : le32(d + 120);
    }
    if (entries_[0].type != 5)
        return damaged(error, QStringLiteral("the compound file has no root storage"));

    // The mini FAT, as many sectors as the header counts, and the mini stream, the root
    // entry's chain for the root entry's size.
    // Where the mini stream is empty its FAT serves nothing, and its chain may end before its
    // count: the writer of 46904.xls, a public test workbook (a row of
    // tests/readers/test_compoundfile.cpp has its shape), counts one mini FAT sector and writes
    // none.
    const ChainEnd miniFatEnd = entries_[0].size == 0 ? ChainEnd::MayEndEarly : ChainEnd::AtLimit;
    std::vector<Run> miniFatRuns;
    QByteArray miniFatBytes;
    if (!runs(le32(h + 0x3C), uint64_t(le32(h + 0x40)) * sectorSize_, miniFatEnd, Hold{},
              holderName({Holder::MiniFat}), &miniFatRuns, error) ||
        !readRuns(miniFatRuns, &miniFatBytes, error))
        return false;
    hold(miniFatRuns, Holder::MiniFat);
    miniFat_.resize(static_cast<size_t>(miniFatBytes.size() / 4));
    for (size_t i = 0; i < miniFat_.size(); ++i) miniFat_[i] = le32(bytesOf(miniFatBytes) + 4 * i);
    if (!runs(entries_[0].start, entries_[0].size, ChainEnd::AtLimit, Hold{},
              holderName({Holder::MiniStream}), &miniStreamRuns_, error))
        return false;
    hold(miniStreamRuns_, Holder::MiniStream);
    return claimStreams(error);
}

bool CompoundFile::runs(uint32_t start, uint64_t limit, ChainEnd end, Hold own, const QString& what,
                        std::vector<Run>* out, ReadError* error) const {
    out->clear();
    std::vector<bool> seen(sectors_, false);
    uint64_t total = 0;
    uint32_t id = start;
    while (total < limit) {
        if (id == kEndOfChain) {
            if (end == ChainEnd::MayEndEarly) break;
            return damaged(error,
                           QStringLiteral("the sector chain of %1 ends before its size").arg(what));
        }
        if (id >= sectors_)
            return pastTheEnd(
                id, QStringLiteral("the sector chain of %1 leaves the file").arg(what), error);
        if (seen[id]) return damaged(error, QStringLiteral("a sector chain loops"));
        seen[id] = true;
        if (holders_[id].holder != Holder::None && holders_[id] != own)
            return damaged(
                error,
                QStringLiteral("%1 shares a sector with %2").arg(what, holderName(holders_[id])));
        const uint64_t want = std::min<uint64_t>(sectorSize_, limit - total);
        const int64_t offset = (int64_t(id) + 1) * sectorSize_;
        if (offset + static_cast<int64_t>(want) > file_->size()) return cutShort(error);
        if (!out->empty() && out->back().offset + out->back().length == offset)
            out->back().length += static_cast<int64_t>(want);
        else
            out->push_back({offset, static_cast<int64_t>(want)});
        total += want;
        id = fat_[id];
    }
    return true;
}

void CompoundFile::hold(const std::vector<Run>& chain, Holder holder) {
    for (const Run& r : chain)
        for (int64_t at = r.offset; at < r.offset + r.length; at += sectorSize_)
            holders_[static_cast<size_t>(at / sectorSize_ - 1)] = Hold{holder};
}

// The bytes of a chain of regular sectors, read a run at a time.
bool CompoundFile::readRuns(const std::vector<Run>& chain, QByteArray* out,
                            ReadError* error) const {
    out->clear();
    int64_t total = 0;
    for (const Run& r : chain) total += r.length;
    out->resize(static_cast<qsizetype>(total));
    int64_t at = 0;
    for (const Run& r : chain) {
        if (file_->read(r.offset, out->data() + at, r.length) < r.length) return cutShort(error);
        at += r.length;
    }
    return true;
}

// A stream of the mini stream: its mini chain holds the mini sectors its size needs.
bool CompoundFile::miniChain(uint32_t start, uint64_t size, const QString& what, QByteArray* out,
                             ReadError* error) const {
    if (!miniRead_) {
        miniRead_ = true;
        if (!readRuns(miniStreamRuns_, &miniStream_, &miniError_)) miniStream_.clear();
    }
    if (miniError_.failed()) {
        if (error) *error = miniError_;
        return false;
    }
    out->clear();
    const uint32_t count = static_cast<uint32_t>(miniStream_.size() / miniSize_ +
                                                 (miniStream_.size() % miniSize_ ? 1 : 0));
    std::vector<bool> seen(count, false);
    uint32_t id = start;
    while (static_cast<uint64_t>(out->size()) < size) {
        if (id == kEndOfChain)
            return damaged(
                error,
                QStringLiteral("the mini sector chain of %1 ends before its size").arg(what));
        if (id >= count)
            return damaged(
                error,
                QStringLiteral("the mini sector chain of %1 leaves the mini stream").arg(what));
        if (seen[id]) return damaged(error, QStringLiteral("a sector chain loops"));
        seen[id] = true;
        const int want = static_cast<int>(std::min<uint64_t>(miniSize_, size - out->size()));
        const QByteArray s = miniStream_.mid(static_cast<int>(id) * miniSize_, want);
        if (s.size() < want) return damaged(error, QStringLiteral("the mini stream is cut short"));
        out->append(s);
        id = id < miniFat_.size() ? miniFat_[id] : kNoStream;
    }
    return true;
}

bool CompoundFile::claimStreams(ReadError* error) {
    // The storages from the root down, each storage's entries found through its child and the
    // siblings of the child's tree. An entry reached again (a link back into a tree, or one
    // entry in the trees of two storages) leaves its place in doubt, so the file is refused.
    std::vector<bool> seen(entries_.size(), false);
    seen[0] = true;
    std::vector<uint32_t> storages{0}, streams;
    for (size_t s = 0; s < storages.size(); ++s) {
        const uint32_t storage = storages[s];
        std::vector<uint32_t> children;
        std::vector<uint32_t> todo{entries_[storage].child};
        while (!todo.empty()) {
            const uint32_t id = todo.back();
            todo.pop_back();
            if (id >= entries_.size()) continue;
            if (seen[id])
                return damaged(error, QStringLiteral("%1 is reached twice").arg(entryName(id)));
            seen[id] = true;
            entries_[id].storage = storage;
            children.push_back(id);
            todo.push_back(entries_[id].right);
            todo.push_back(entries_[id].left);
        }
        std::sort(children.begin(), children.end());
        // Names are looked up ignoring case: two that differ only in case could each be the
        // stream read.
        QSet<QString> names;
        for (uint32_t id : children) {
            const Entry& e = entries_[id];
            if (e.type != 1 && e.type != 2) continue;
            const QString folded = e.name.toCaseFolded();
            if (names.contains(folded))
                return damaged(error,
                               QStringLiteral("%1 holds two entries named %2")
                                   .arg(storage == 0 ? QStringLiteral("the root storage")
                                                     : QStringLiteral("the storage %1")
                                                           .arg(shown(entries_[storage].name)),
                                        shown(e.name)));
            names.insert(folded);
            (e.type == 1 ? storages : streams).push_back(id);
        }
        if (storage == 0) rootChildren_.assign(children.begin(), children.end());
    }
    // Every entry in use lies in a storage. One that no tree reaches tells of a damaged link,
    // which may have put another storage's entry (an embedded workbook's stream) in its place.
    // Types 3 and 4 (the lock bytes and property entries of early OLE) are held to that too,
    // though nothing here reads them; the root is entry 0 alone.
    for (uint32_t id = 1; id < entries_.size(); ++id) {
        const int type = entries_[id].type;
        if (type == 5)
            return damaged(error, QStringLiteral("%1 is a second root storage").arg(entryName(id)));
        if (type >= 1 && type <= 4 && !seen[id])
            return damaged(error, QStringLiteral("%1 is in no storage").arg(entryName(id)));
    }

    // Each stream claims the sectors, or mini sectors, its size needs.
    std::sort(streams.begin(), streams.end());
    const uint64_t miniSectors = (entries_[0].size + miniSize_ - 1) / miniSize_;
    std::vector<uint32_t> miniOwners(static_cast<size_t>(miniSectors), kNoStream);
    for (uint32_t id : streams) {
        if (!(entries_[id].size < miniCutoff_ ? claimMiniSectors(id, &miniOwners, error)
                                              : claimSectors(id, error)))
            return false;
    }
    return true;
}

// The stream opened follows its chain again and refuses it where it breaks; another stream is
// never read, so a break only ends its claim: the sectors before it stay claimed.
bool CompoundFile::claimSectors(uint32_t entry, ReadError* error) {
    const Hold own{Holder::Stream, entry};
    uint64_t left = entries_[entry].size;
    for (uint32_t id = entries_[entry].start; left > 0 && id < sectors_; id = fat_[id]) {
        if (holders_[id] == own) break;  // the chain loops
        if (holders_[id].holder != Holder::None)
            return damaged(error, QStringLiteral("%1 shares a sector with %2")
                                      .arg(streamName(entry), holderName(holders_[id])));
        holders_[id] = own;
        left -= std::min<uint64_t>(left, static_cast<uint64_t>(sectorSize_));
    }
    return true;
}

bool CompoundFile::claimMiniSectors(uint32_t entry, std::vector<uint32_t>* owners,
                                    ReadError* error) const {
    uint64_t left = entries_[entry].size;
    for (uint32_t id = entries_[entry].start; left > 0 && id < owners->size();
         id = id < miniFat_.size() ? miniFat_[id] : kNoStream) {
        uint32_t& owner = (*owners)[id];
        if (owner == entry) break;  // the chain loops
        if (owner != kNoStream)
            return damaged(error, QStringLiteral("%1 shares a mini sector with %2")
                                      .arg(streamName(entry), streamName(owner)));
        owner = entry;
        left -= std::min<uint64_t>(left, static_cast<uint64_t>(miniSize_));
    }
    return true;
}

QStringList CompoundFile::rootStreams() const {
    QStringList names;
    for (int i : rootChildren_)
        if (entries_[static_cast<size_t>(i)].type == 2)
            names << entries_[static_cast<size_t>(i)].name;
    return names;
}

namespace {

// A stream of regular sectors: its runs of sectors, read from the file as they are asked for.
class SectorStream : public ByteSource {
public:
    struct Piece {
        int64_t at, fileOffset, length;  // `at`: where the piece starts in the stream
    };
    SectorStream(ByteSource& file, std::vector<Piece> pieces)
        : file_(file), pieces_(std::move(pieces)) {
        size_ = pieces_.empty() ? 0 : pieces_.back().at + pieces_.back().length;
    }
    int64_t size() const override { return size_; }
    int readError() const override { return file_.readError(); }
    void clearReadError() override { file_.clearReadError(); }
    int64_t read(int64_t offset, char* out, int64_t length) override {
        if (offset < 0 || length <= 0 || offset >= size_) return 0;
        length = std::min(length, size_ - offset);
        // The piece that holds `offset`: the last one starting at or before it.
        auto it = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                                   [](int64_t o, const Piece& p) { return o < p.at; });
        --it;
        int64_t done = 0;
        for (; done < length && it != pieces_.end(); ++it) {
            const int64_t within = offset + done - it->at;
            const int64_t n = std::min(length - done, it->length - within);
            const int64_t got = file_.read(it->fileOffset + within, out + done, n);
            done += std::max<int64_t>(got, 0);
            if (got < n) break;
        }
        return done;
    }

private:
    ByteSource& file_;
    std::vector<Piece> pieces_;
    int64_t size_ = 0;
};

}  // namespace

bool CompoundFile::openRootStream(const QString& name, std::unique_ptr<ByteSource>* out,
                                  ReadError* error) const {
    for (int i : rootChildren_) {
        const Entry& e = entries_[static_cast<size_t>(i)];
        if (e.type != 2 || e.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        const QString what = streamName(static_cast<uint32_t>(i));
        if (e.size < miniCutoff_) {
            QByteArray bytes;
            if (!miniChain(e.start, e.size, what, &bytes, error)) return false;
            *out = std::make_unique<BufferSource>(std::move(bytes));
            return true;
        }
        std::vector<Run> sectors;
        if (!runs(e.start, e.size, ChainEnd::AtLimit,
                  Hold{Holder::Stream, static_cast<uint32_t>(i)}, what, &sectors, error))
            return false;
        std::vector<SectorStream::Piece> pieces;
        pieces.reserve(sectors.size());
        int64_t at = 0;
        for (const Run& r : sectors) {
            pieces.push_back({at, r.offset, r.length});
            at += r.length;
        }
        *out = std::make_unique<SectorStream>(*file_, std::move(pieces));
        return true;
    }
    return fail(error, ReadFailure::NotSupported,
                QStringLiteral("the compound file has no stream %1").arg(name));
}

}  // namespace platform::readers
