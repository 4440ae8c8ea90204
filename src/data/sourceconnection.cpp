#include "data/sourceconnection.h"

#include "data/readers/dbfreader.h"
#include "data/readers/mdbreader.h"
#include "data/readers/xlsreader.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace platform {

namespace {

bool isFoxProVersion(const QString& dbfPath) {
    readers::FileSource src(dbfPath);
    const QByteArray head = src.bytes(0, 1);
    if (head.isEmpty()) return false;
    const auto v = static_cast<unsigned char>(head[0]);
    return v == 0x30 || v == 0x31 || v == 0x32 || v == 0xF5 || v == 0xFB;
}

}  // namespace

QString SourceConnection::notARegularFile(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty()) return QStringLiteral("no file was given");
    if (info.isFile()) return QString();
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("%1 is a link to a file that does not exist").arg(path);
    if (!info.exists()) return QStringLiteral("the file %1 does not exist").arg(path);
    if (info.isDir()) return QStringLiteral("%1 is a folder, not a file").arg(path);
    return QStringLiteral("%1 is not a regular file (a device, a pipe or a socket)").arg(path);
}

bool SourceConnection::isSystemTableName(const QString& name) {
    return name.startsWith(QLatin1String("MSys"), Qt::CaseSensitive);
}

SourceConnection::Stamp SourceConnection::stampOf(const QString& file) {
    Stamp s;
    if (file.isEmpty()) return s;
    const QFileInfo info(file);
    if (!info.exists()) return s;
    s.size = info.size();
    s.modified = info.lastModified();
    return s;
}

std::shared_ptr<SourceConnection> SourceConnection::open(SourceKind kind, const QString& path) {
    auto c = std::shared_ptr<SourceConnection>(new SourceConnection());
    c->kind_ = kind;
    c->path_ = path;
    const QFileInfo info(path);
    c->error_ = notARegularFile(path);
    if (!c->error_.isEmpty()) return c;
    QStringList names;
    QString error;
    bool ok = false;
    switch (kind) {
        case SourceKind::Mdb:
            ok = readers::listMdbTables(path, &names, &error);
            names.erase(std::remove_if(names.begin(), names.end(), isSystemTableName), names.end());
            break;
        case SourceKind::Xls:
            c->workbook_ = readers::XlsWorkbook::open(path, &error);
            ok = c->workbook_ != nullptr;
            if (ok) {
                names = c->workbook_->sheetNames();
                c->workbookStamp_ = stampOf(path);
            }
            break;
        case SourceKind::Dbf: {
            readers::FileSource src(path);
            if (!src.isOpen()) {
                error = QStringLiteral("cannot read %1: %2").arg(path, src.errorString());
                break;
            }
            ok = readers::checkDbfHeader(src, &error);
            names = QStringList{info.completeBaseName()};
            break;
        }
    }
    c->open_ = ok;
    if (ok)
        c->names_ = names;
    else
        c->error_ = error;
    return c;
}

QStringList SourceConnection::tableNames() const {
    return open_ ? names_ : QStringList();
}

// The .dbf file of the connection's folder that a table name stands for: the connection's own
// file or another .dbf beside it, by the file name less its last extension, an exact match
// before one that differs only in case.
QString SourceConnection::dbfFileFor(const QString& stem) const {
    const QFileInfo own(path_);
    const QFileInfoList entries = own.dir().entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        if (own.completeBaseName().compare(stem, cs) == 0) return own.filePath();
        for (const QFileInfo& e : entries)
            if (e.suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0 &&
                e.completeBaseName().compare(stem, cs) == 0)
                return e.filePath();
    }
    return QString();
}

TablePtr SourceConnection::readTable(const QString& name, QString* error) {
    auto fail = [error](const QString& why) -> TablePtr {
        if (error) *error = why;
        return nullptr;
    };
    if (!open_) return fail(error_.isEmpty() ? QStringLiteral("the source is not open") : error_);

    QString file = path_;
    QString memoFile;
    if (kind_ == SourceKind::Dbf) {
        file = dbfFileFor(name);
        if (file.isEmpty()) return fail(QStringLiteral("no table %1 in the folder").arg(name));
        memoFile = readers::dbfMemoFile(file, isFoxProVersion(file), nullptr);
    }
    const Stamp stamp = stampOf(file);
    const Stamp memoStamp = stampOf(memoFile);
    auto it = cache_.find(name);
    if (it != cache_.end() && it->second.file == file && it->second.stamp == stamp &&
        it->second.memoStamp == memoStamp)
        return it->second.table;

    // A workbook's sheets are read one at a time: the sheet read last is let go before the
    // next is read, so the two are never held together here.
    if (kind_ == SourceKind::Xls) cache_.clear();
    QString why;
    TablePtr table;
    switch (kind_) {
        case SourceKind::Mdb:
            table = readers::readMdbTable(file, name, &why);
            break;
        case SourceKind::Xls:
            if (!workbook_ || !(workbookStamp_ == stamp)) {
                workbook_ = readers::XlsWorkbook::open(file, &why);
                workbookStamp_ = stamp;
            }
            if (workbook_) table = workbook_->readSheet(name, &why);
            break;
        case SourceKind::Dbf:
            table = readers::readDbfFile(file, name, &why);
            break;
    }
    if (!table) {
        cache_.erase(name);
        return fail(why);
    }
    cache_[name] = CacheEntry{table, file, stamp, memoStamp};
    return table;
}

}  // namespace platform
