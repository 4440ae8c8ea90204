// The compound file that holds an Office 97-2003 document: a small FAT file system inside one
// file (header, FAT found through the DIFAT, directory, mini FAT and mini stream), read only.
// Every sector number, chain and size is checked against the file: a chain that loops or
// points outside the file gives an error, never a read outside the file or a hang, and
// nothing larger than the file is ever held. A stream in regular sectors is read from the file
// piece by piece, as its reader asks; only a stream of the mini stream is copied out.
//
// A chain holds the sectors its size needs: one that ends before is damaged, one that runs on
// is read for its size only. Each sector those sizes need has one holder: the FAT and DIFAT
// sectors, the directory, the mini FAT, the mini stream, or one stream of the directory (every
// stream of every storage reached from the root); each mini sector a stream's size needs has
// one stream. A sector two of them claim is damage, and so are two entries of one storage
// whose names differ only in case: either could make one stream read in place of another.
// Every directory entry in use (a storage or a stream) is reached from the root exactly once,
// through its storage's child and siblings: one left unreached or reached twice is damage, as a
// damaged link could otherwise show an embedded object's stream as the root's.
// The chain of a stream that is not opened is followed only to claim its sectors: where it
// breaks (ends before its size, loops, leaves the file) the sectors before the break stay
// claimed and the file still opens, as that stream is never read.
//
// The file may end inside its last sector (47245_test.xls, a real workbook, does) as long as
// no size needs the missing bytes. A chain that needs bytes past the file's end is cut short
// (ReadFailure::CutShort) where the file ends inside a sector or its FAT covers the sector
// named; any other chain that leaves the file, loops or is otherwise wrong is damaged.
#pragma once

#include "basic/readerror.h"
#include "data/readers/bytesource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::readers {

class CompoundFile {
public:
    // True when the file starts with the compound file signature.
    static bool hasSignature(ByteSource& file);

    // Reads the header, the FAT and the directory. False and *error when the file is no
    // compound file, is damaged or is cut short.
    bool open(ByteSource& file, ReadError* error);

    // Names of the streams that lie directly in the root storage, in directory order.
    QStringList rootStreams() const;

    // The stream of the root storage named `name` (compared ignoring case), as bytes read from
    // the file when asked for; the file must outlive it. Its chain is checked here: false and
    // *error when there is no such stream or its chain is damaged or leaves the file.
    bool openRootStream(const QString& name, std::unique_ptr<ByteSource>* out,
                        ReadError* error) const;

private:
    struct Entry {
        QString name;
        int type = 0;  // 0 free, 1 storage, 2 stream, 5 root
        uint32_t left = 0, right = 0, child = 0;
        uint32_t start = 0;
        uint64_t size = 0;
        uint32_t storage = 0;  // the storage it was reached from
    };

    // What a sector of the file holds, as far as the structures read here need it.
    enum class Holder : uint8_t { None, Fat, Difat, Directory, MiniFat, MiniStream, Stream };
    struct Hold {
        Holder holder = Holder::None;
        uint32_t entry = 0;  // the directory entry of a Stream
        bool operator==(const Hold& o) const { return holder == o.holder && entry == o.entry; }
        bool operator!=(const Hold& o) const { return !(*this == o); }
    };
    QString holderName(Hold hold) const;
    // "the directory entry NAME" (its number where it has no name), with the storage it was
    // reached in where that is not the root.
    QString entryName(uint32_t entry) const;
    // "the stream NAME", with the storage that holds it where that is not the root.
    QString streamName(uint32_t entry) const;

    // A chain of regular sectors as runs of neighbouring sectors.
    struct Run {
        int64_t offset, length;  // in the file
    };
    // Whether a chain must hold all of the limit it is followed for, or may end before.
    enum class ChainEnd { AtLimit, MayEndEarly };
    // The runs of the chain from `start`, up to `limit` bytes of it (it is not followed
    // further). Its sectors may be held by nobody or by `own`. `what` names it in errors.
    bool runs(uint32_t start, uint64_t limit, ChainEnd end, Hold own, const QString& what,
              std::vector<Run>* out, ReadError* error) const;
    // Marks the sectors of `chain` as held by `holder`.
    void hold(const std::vector<Run>& chain, Holder holder);
    bool readRuns(const std::vector<Run>& chain, QByteArray* out, ReadError* error) const;
    // Walks the storages from the root: every entry in use is reached exactly once, no storage
    // holds two entries of one name, and every stream claims its sectors (claimSectors) or mini
    // sectors (claimMiniSectors).
    bool claimStreams(ReadError* error);
    bool claimSectors(uint32_t entry, ReadError* error);
    bool claimMiniSectors(uint32_t entry, std::vector<uint32_t>* owners, ReadError* error) const;
    bool miniChain(uint32_t start, uint64_t size, const QString& what, QByteArray* out,
                   ReadError* error) const;
    // The failure of a chain that names sector `id`, which the file does not hold: cut short,
    // or damaged with `why`.
    bool pastTheEnd(uint32_t id, const QString& why, ReadError* error) const;

    ByteSource* file_ = nullptr;
    int sectorSize_ = 512;
    int miniSize_ = 64;
    uint32_t miniCutoff_ = 4096;
    uint32_t sectors_ = 0;     // sectors the file holds, the last one possibly cut short
    bool partSector_ = false;  // the file ends inside a sector
    uint64_t fatCovers_ = 0;   // the sectors the FAT's sectors, as the header counts them, cover
    std::vector<uint32_t> fat_;
    std::vector<Hold> holders_;  // each sector's holder
    std::vector<Entry> entries_;
    std::vector<int> rootChildren_;  // the entries of the root storage, in directory order
    std::vector<Run> miniStreamRuns_;
    std::vector<uint32_t> miniFat_;
    mutable bool miniRead_ = false;
    mutable QByteArray miniStream_;
    mutable ReadError miniError_;
};

}  // namespace platform::readers
