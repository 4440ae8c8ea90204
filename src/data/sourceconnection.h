// The connection to the user's source file: an Access database, an Excel workbook or a
// dBase/FoxPro table, opened read only through the readers in data/readers/. It lists the
// tables (sheets) and reads a whole table into memory; the table query and the print query
// select from that table by column name, so no query text is ever built.
#pragma once

#include "data/table.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace platform {

namespace readers {
class XlsWorkbook;
}

enum class SourceKind { Mdb, Xls, Dbf };

class SourceConnection {
public:
    // Opens the file read-only. Always returns an object; isOpen() is false and error() says
    // why when the file cannot be read (missing, not that format, corrupt). For Dbf, `path`
    // is the .dbf file.
    static std::shared_ptr<SourceConnection> open(SourceKind kind, const QString& path);

    bool isOpen() const { return open_; }
    QString error() const { return error_; }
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
    // never a path built from the text. Caches the parsed table per name and reuses it while
    // the file's size and modification time are unchanged; a workbook keeps only the sheet
    // read last.
    TablePtr readTable(const QString& name, QString* error = nullptr);

    // Why a path cannot be a source: empty, missing, a link to nothing, a folder, a device;
    // empty text for a regular file.
    static QString notARegularFile(const QString& path);

    // True when a name is hidden from the table list ("MSys" at its start, case-sensitive).
    static bool isSystemTableName(const QString& name);

private:
    struct Stamp {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp& o) const { return size == o.size && modified == o.modified; }
    };
    struct CacheEntry {
        TablePtr table;
        QString file;
        Stamp stamp;
        Stamp memoStamp;
    };
    static Stamp stampOf(const QString& file);
    QString dbfFileFor(const QString& stem) const;

    SourceKind kind_ = SourceKind::Mdb;
    QString path_;
    bool open_ = false;
    QString error_;
    QStringList names_;
    std::map<QString, CacheEntry> cache_;
    // A workbook stays open while the connection lasts and the file is unchanged, so the
    // sheet list and the sheet read come from one parse of its globals.
    std::shared_ptr<readers::XlsWorkbook> workbook_;
    Stamp workbookStamp_;
};

using SourceConnectionPtr = std::shared_ptr<SourceConnection>;

}  // namespace platform
