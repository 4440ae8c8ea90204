// The connection to the user's source file: an Access database, an Excel workbook or a
// dBase/FoxPro table, opened read only through the readers in data/readers/. It lists the
// tables (sheets) and reads a whole table into memory; the table query and the print query
// select from that table by column name, so no query text is ever built.
#pragma once

#include "basic/readerror.h"
#include "data/table.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace platform {

namespace readers {
class XlsWorkbook;
}

enum class SourceKind { Mdb, Xls, Dbf };

class SourceConnection {
public:
    // Opens the file read-only. Always returns an object; isOpen() is false and failure() says
    // why when the file cannot be read (missing, not that format, damaged, cut short). For
    // Dbf, `path` is the .dbf file. The connection remembers the file as it finds it here (its
    // size, modification time and inode; for a .dbf also its memo and .cpg files as found).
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

    // Mdb: table names in catalogue order, skipping names whose first four characters are
    // exactly "MSys" (case-sensitive: "msysnotes" is listed). Xls: sheet names in workbook
    // order (no "$"). Dbf: the one table, named by the file name without its last extension.
    QStringList tableNames() const;

    // Reads a whole table (all columns in order with defined sizes, every row, nulls kept);
    // nullptr and *error set when it cannot be read. Names: Mdb as listed; Xls the sheet name
    // as listed; Dbf the stem: the file in the connection's folder whose name less its last
    // extension equals it, matched against the real directory listing (case-insensitively),
    // never a path built from the text.
    //
    // The file must be as it was when the connection opened it (another .dbf of the folder:
    // as when it was first read): a file, memo file or .cpg file changed, replaced, removed
    // or added since is refused with ReadFailure::Changed ("the file … has changed since it
    // was opened"), never read again; so is one that changes while the table is read. A name
    // the source does not have is ReadFailure::CannotRead without a system error number, its
    // detail saying so ("the workbook has no sheet …", "the database has no table …", "no
    // table … in the folder"). Any other failure is the reader's own.
    //
    // The parsed table is kept per name and given again while the file is unchanged; a
    // workbook keeps only the sheet read last.
    TablePtr readTable(const QString& name, ReadError* error);
    // The same, with the reader's words alone.
    TablePtr readTable(const QString& name, QString* error = nullptr);

    // Why a path cannot be a source: empty, missing, a link to nothing, a folder, a device;
    // empty text for a regular file.
    static QString notARegularFile(const QString& path);

    // True when a name is hidden from the table list ("MSys" at its start, case-sensitive).
    static bool isSystemTableName(const QString& name);

private:
    // A file as the connection found it. An empty path stands for no file (a .dbf without a
    // memo file).
    struct FileIdentity {
        QString path;
        bool exists = false;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        quint64 device = 0, inode = 0;
        bool operator==(const FileIdentity& o) const {
            return path == o.path && exists == o.exists && size == o.size &&
                   modifiedNs == o.modifiedNs && device == o.device && inode == o.inode;
        }
        bool operator!=(const FileIdentity& o) const { return !(*this == o); }
    };
    using Files = std::vector<FileIdentity>;
    static FileIdentity identityOf(const QString& path);
    // The files a table's read depends on: the file itself; for a .dbf also its memo and
    // .cpg files as they are found now.
    Files filesOf(const QString& file) const;
    // False with *error saying what changed when `now` is not `then`.
    static bool unchanged(const Files& then, const Files& now, ReadError* error);
    QString dbfFileFor(const QString& stem) const;

    SourceKind kind_ = SourceKind::Mdb;
    QString path_;
    bool open_ = false;
    ReadError failure_;
    QStringList names_;
    // The files as the connection first found them, by the file a table is read from.
    std::map<QString, Files> known_;
    struct CacheEntry {
        TablePtr table;
        QString file;
    };
    std::map<QString, CacheEntry> cache_;
    // A workbook stays open while the connection lasts, so the sheet list and the sheet read
    // come from one parse of its globals.
    std::shared_ptr<readers::XlsWorkbook> workbook_;
};

using SourceConnectionPtr = std::shared_ptr<SourceConnection>;

}  // namespace platform
