// The compound file that holds an Office 97-2003 document: a small FAT file system inside one
// file (header, FAT found through the DIFAT, directory, mini FAT and mini stream), read only.
// Every sector number, chain and size is checked against the file: a chain that loops or
// points outside the file gives an error, never a read outside the file or a hang, and
// nothing larger than the file is ever held. A stream in regular sectors is read from the file
// piece by piece, as its reader asks; only a stream of the mini stream is copied out.
//
// A chain holds the sectors its size needs: one that ends before is damaged, one that runs on
// is read for its size only. Each sector those sizes need has one holder: the FAT and DIFAT
// sectors, the directory, the mini FAT, the mini stream and the stream that is read; a sector
// two of them claim is damage. Other streams are neither read nor checked.
//
// A file that is not whole sectors, or whose chain names a sector past its end that its FAT
// covers, is cut short (ReadFailure::CutShort); any other chain that leaves the file, loops or
// is otherwise wrong is damaged.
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
        int type = 0;  // 1 storage, 2 stream, 5 root
        uint32_t left = 0, right = 0, child = 0;
        uint32_t start = 0;
        uint64_t size = 0;
    };

    // What a sector of the file holds, as far as the structures read here need it.
    enum class Holder : uint8_t { None, Fat, Difat, Directory, MiniFat, MiniStream };
    static QString holderName(Holder holder);

    // A chain of regular sectors as runs of neighbouring sectors.
    struct Run {
        int64_t offset, length;  // in the file
    };
    // The runs of the chain from `start`, up to `limit` bytes of it (it is not followed
    // further); `fill`: the chain must hold them all. `what` names the chain in errors.
    bool runs(uint32_t start, uint64_t limit, bool fill, const QString& what, std::vector<Run>* out,
              ReadError* error) const;
    // Marks the sectors of `chain` as held by `holder`.
    void hold(const std::vector<Run>& chain, Holder holder);
    bool readRuns(const std::vector<Run>& chain, QByteArray* out, ReadError* error) const;
    bool miniChain(uint32_t start, uint64_t size, const QString& what, QByteArray* out,
                   ReadError* error) const;
    std::vector<int> rootChildren() const;
    // The failure of a chain that names sector `id`, which the file does not hold.
    bool pastTheEnd(uint32_t id, ReadError* error) const;

    ByteSource* file_ = nullptr;
    int sectorSize_ = 512;
    int miniSize_ = 64;
    uint32_t miniCutoff_ = 4096;
    uint32_t sectors_ = 0;     // sectors the file holds, the last one possibly cut short
    bool partSector_ = false;  // the file ends inside a sector
    uint64_t fatCovers_ = 0;   // the sectors the FAT's sectors, as the header counts them, cover
    std::vector<uint32_t> fat_;
    std::vector<Holder> holders_;  // each sector's holder
    std::vector<Entry> entries_;
    std::vector<Run> miniFatRuns_, miniStreamRuns_;
    mutable bool miniRead_ = false;
    mutable QByteArray miniStream_;
    mutable std::vector<uint32_t> miniFat_;
    mutable ReadError miniError_;
};

}  // namespace platform::readers
