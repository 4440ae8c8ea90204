// The connection to the user's source file: an Access database, an Excel workbook or a
// dBase/FoxPro table, opened read only through the readers in data/readers/. It lists the
// tables (sheets) and reads a whole table into memory; the table query and the print query
// select from that table by column name, so no query text is ever built.
//
// Every read takes the file as it is at that moment, as a database connection does: a file
// edited, replaced or rewritten since it was last read is read again. A read never gives
// bytes of two versions of a file: it starts only once the file's times show that it has
// rested for a while (a program saving it has finished), and it is made again when the file
// changed while it was read.
#pragma once

#include "basic/pointer.h"
#include "basic/readerror.h"
#include "data/table.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

namespace readers {
class XlsWorkbook;
}

enum class SourceKind { Mdb, Xls, Dbf };

class SourceConnection {
public:
    // Opens the file read-only and lists its tables. Always returns an object; isOpen() is
    // false and failure() says why when the file cannot be read (missing, not that format,
    // damaged, cut short, changing all the while). For Dbf, `path` is the .dbf file.
    static std::shared_ptr<SourceConnection> open(SourceKind kind, const QString& path);

    bool isOpen() const { return open_; }
    // Why the connection did not open: the kind of failure and the reader's words (kind None
    // when it is open). A path that is no regular file, or that the system would not open, is
    // ReadFailure::CannotRead, with the system's error number where there is one (ENOENT,
    // EISDIR, ELOOP, EACCES, ...).
    const ReadError& failure() const { return failure_; }
    // The reader's words alone: failure().detail.
    QString error() const { return failure_.detail; }
    SourceKind kind() const { return kind_; }
    QString path() const { return path_; }

    // The tables as listed when the connection opened. Mdb: table names in catalogue order,
    // skipping names whose first four characters are exactly "MSys" (case-sensitive:
    // "msysnotes" is listed). Xls: sheet names in workbook order (no "$"). Dbf: the one table,
    // named by the file name without its last extension.
    QStringList tableNames() const;

    // Reads a whole table (all columns in order with defined sizes, every row, nulls kept)
    // from the file as it is now; nullptr and *error set when it cannot be read. Names: Mdb
    // as listed; Xls the sheet name as listed; Dbf the stem: the file in the connection's
    // folder whose name less its last extension equals it, matched against the real directory
    // listing (case-insensitively), never a path built from the text.
    //
    // A file (for a .dbf also its memo and .cpg files) is the same as when it was last read
    // while its size, modification and status-change times, device and inode are: the parsed
    // table is then given again without a read. Otherwise the file is read again: a workbook's
    // globals and sheet list, an Access file's catalogue, a .dbf's header. A file written
    // within the settling time is waited for until it has rested that long (see restNeeded),
    // with the hourglass up from the wait to the read's end; a read during which the file
    // changed is thrown away and made again; a file that does not rest within kRestLimit is
    // refused with ReadFailure::Changed. A file that is gone is
    // ReadFailure::Removed; a table the file does not have (any more) ReadFailure::NoTable. Any
    // other failure is the reader's own. A workbook keeps only the sheet read last.
    TablePtr readTable(const QString& name, ReadError* error);
    // The same, with the reader's words alone.
    TablePtr readTable(const QString& name, QString* error = nullptr);

    // Test seam: runs in each read, after the file was looked at and before it is looked at
    // again to tell whether it changed meanwhile (another program writing it, for tests).
    void setWhileReading(std::function<void()> f) { whileReading_ = std::move(f); }

    // Why a path cannot be a source: empty, missing, a link to nothing, a folder, a device;
    // empty text for a regular file.
    static QString notARegularFile(const QString& path);

    // True when a name is hidden from the table list ("MSys" at its start, case-sensitive).
    static bool isSystemTableName(const QString& name);

    // A file as found on disk, by what tells one version of it from another. An empty path
    // stands for no file (a .dbf without a memo file).
    struct FileIdentity {
        QString path;
        bool exists = false;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        qint64 statusChangedNs = 0;  // st_ctim: no program can set it back
        quint64 device = 0, inode = 0;
        bool operator==(const FileIdentity& o) const {
            return path == o.path && exists == o.exists && size == o.size &&
                   modifiedNs == o.modifiedNs && statusChangedNs == o.statusChangedNs &&
                   device == o.device && inode == o.inode;
        }
        bool operator!=(const FileIdentity& o) const { return !(*this == o); }
    };
    using Files = std::vector<FileIdentity>;
    // A file as the system shows it now.
    static FileIdentity identityOf(const QString& path);

    // A save is seldom one write: programs write a file in pieces, and a busy machine can pause
    // a writer between them (or inside one) for hundreds of milliseconds, leaving the file half
    // old, half new with the times of its first pieces. A file is read only once its times
    // show it has rested for the settling time, longer than those pauses; a file that does not
    // rest within the limit is refused as being changed. The limit outlasts the settling time
    // after a whole-second time stamp, so a file saved once is always read.
    static constexpr qint64 kSettlingNs = 1500LL * 1000 * 1000;
    static constexpr qint64 kRestLimitNs = 5000LL * 1000 * 1000;
    // How long the files must still rest, in nanoseconds, before a read may start at `nowNs`
    // (wall-clock time, as files are stamped); 0 when they have rested the settling time. A
    // time in whole seconds stands for a file system that keeps its times to the second or two
    // (FAT, older ext3): the write may have come up to 2 s after it. A time more than a second
    // ahead of the clock (a file server's clock) cannot be waited for and is left out.
    static qint64 restNeeded(const Files& files, qint64 nowNs);

    // How reads tell the time, wait and look at files: the system's, unless a test puts in its
    // own (for every connection; an empty member stands for the system's). Gives back the
    // clock it replaces, so that it can be put back.
    struct Clock {
        std::function<qint64()> now;                       // wall clock, in nanoseconds
        std::function<void(qint64)> nap;                   // waits that many nanoseconds
        std::function<FileIdentity(const QString&)> look;  // a file's identity now
    };
    static Clock setClock(Clock clock);

private:
    // The files a read of `file` depends on: the file itself; for a .dbf also its memo and
    // .cpg files as they are found now.
    Files filesOf(const QString& file) const;
    // The files of `file` once they have rested for the settling time, so that what is read
    // is one whole version and a write after this moment shows as a change; false when they
    // did not rest before `*waited` (the nanoseconds waited so far in this read) reached the
    // limit. A wait puts up the hourglass in *hourglass, which the read keeps up to its end.
    bool restedFilesOf(const QString& file, Files* files, qint64* waited,
                       std::optional<PointerGuard>* hourglass) const;
    // Runs `read` on the file as it is, again while the file changes under it; false with
    // *error saying so when it keeps changing.
    template <class Read>
    bool readWhole(const QString& file, Read read, ReadError* error) const;
    QString dbfFileFor(const QString& stem) const;
    // One read of a table from `file`, whose files are `files` now.
    TablePtr readFrom(const QString& name, const QString& file, const Files& files,
                      ReadError* error);

    SourceKind kind_ = SourceKind::Mdb;
    QString path_;
    bool open_ = false;
    ReadError failure_;
    QStringList names_;
    // The .dbf files of the folder read so far, by their stem in lower case: a table that was
    // read and is gone now was removed, not never there.
    std::map<QString, QString> dbfFilesRead_;
    struct CacheEntry {
        TablePtr table;
        QString file;
        Files files;
    };
    std::map<QString, CacheEntry> cache_;
    // A workbook stays open while the file is unchanged, so the sheet list and the sheets
    // read come from one parse of its globals; a changed file is parsed again.
    std::shared_ptr<readers::XlsWorkbook> workbook_;
    Files workbookFiles_;
    std::function<void()> whileReading_;
};

using SourceConnectionPtr = std::shared_ptr<SourceConnection>;

}  // namespace platform
