#include "data/sourceconnection.h"

#include "data/readers/dbfreader.h"
#include "data/readers/mdbreader.h"
#include "data/readers/readfail.h"
#include "data/readers/xlsreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace platform {

namespace {

bool isFoxProVersion(const QString& dbfPath) {
    readers::FileSource src(dbfPath);
    const QByteArray head = src.bytes(0, 1);
    if (head.isEmpty()) return false;
    const auto v = static_cast<unsigned char>(head[0]);
    return v == 0x30 || v == 0x31 || v == 0x32 || v == 0xF5 || v == 0xFB;
}

// The system's error number behind a path that is no regular file (0 for a device or pipe,
// which have none).
int systemErrorOf(const QString& path) {
    if (path.isEmpty()) return 0;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? EISDIR : 0;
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

SourceConnection::FileIdentity SourceConnection::identityOf(const QString& path) {
    FileIdentity id;
    id.path = path;
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return id;
    id.exists = true;
    id.size = static_cast<qint64>(st.st_size);
    id.modifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.device = static_cast<quint64>(st.st_dev);
    id.inode = static_cast<quint64>(st.st_ino);
    return id;
}

SourceConnection::Files SourceConnection::filesOf(const QString& file) const {
    Files files{identityOf(file)};
    if (kind_ == SourceKind::Dbf) {
        files.push_back(identityOf(readers::dbfMemoFile(file, isFoxProVersion(file), nullptr)));
        files.push_back(identityOf(readers::dbfCpgFile(file)));
    }
    return files;
}

bool SourceConnection::unchanged(const Files& then, const Files& now, ReadError* error) {
    for (size_t i = 0; i < then.size() && i < now.size(); ++i) {
        if (then[i] == now[i]) continue;
        const bool gone = now[i].path.isEmpty() || !now[i].exists;
        const QString file = now[i].path.isEmpty() ? then[i].path : now[i].path;
        return readers::fail(
            error, ReadFailure::Changed,
            gone ? QStringLiteral("the file %1 has been removed since it was opened").arg(file)
                 : QStringLiteral("the file %1 has changed since it was opened").arg(file));
    }
    return true;
}

std::shared_ptr<SourceConnection> SourceConnection::open(SourceKind kind, const QString& path) {
    auto c = std::shared_ptr<SourceConnection>(new SourceConnection());
    c->kind_ = kind;
    c->path_ = path;
    const QString notAFile = notARegularFile(path);
    if (!notAFile.isEmpty()) {
        readers::fail(&c->failure_, ReadFailure::CannotRead, notAFile, systemErrorOf(path));
        return c;
    }
    // Taken before the file is read, so that a change while it is read shows later.
    const Files files = c->filesOf(path);
    QStringList names;
    ReadError error;
    bool ok = false;
    switch (kind) {
        case SourceKind::Mdb:
            ok = readers::listMdbTables(path, &names, &error);
            names.erase(std::remove_if(names.begin(), names.end(), isSystemTableName), names.end());
            break;
        case SourceKind::Xls:
            c->workbook_ = readers::XlsWorkbook::open(path, &error);
            ok = c->workbook_ != nullptr;
            if (ok) names = c->workbook_->sheetNames();
            break;
        case SourceKind::Dbf: {
            readers::FileSource src(path);
            if (!src.isOpen()) {
                readers::fail(&error, ReadFailure::CannotRead,
                              QStringLiteral("cannot read %1: %2").arg(path, src.errorString()),
                              src.openError());
                break;
            }
            ok = readers::checkDbfHeader(src, &error);
            names = QStringList{QFileInfo(path).completeBaseName()};
            break;
        }
    }
    c->open_ = ok;
    if (ok) {
        c->names_ = names;
        c->known_[path] = files;
    } else {
        c->failure_ = error;
        c->workbook_.reset();
    }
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
    ReadError why;
    TablePtr table = readTable(name, &why);
    if (!table && error) *error = why.detail;
    return table;
}

TablePtr SourceConnection::readTable(const QString& name, ReadError* error) {
    auto refuse = [error](ReadFailure kind, const QString& why) -> TablePtr {
        readers::fail(error, kind, why);
        return nullptr;
    };
    if (!open_) {
        if (error) *error = failure_;
        return nullptr;
    }

    QString file = path_;
    if (kind_ == SourceKind::Dbf) {
        file = dbfFileFor(name);
        if (file.isEmpty()) {
            // A table of the folder read before that is gone now was removed, not never there.
            for (const auto& known : known_)
                if (QFileInfo(known.first).completeBaseName().compare(name, Qt::CaseInsensitive) ==
                    0) {
                    unchanged(known.second, {FileIdentity()}, error);
                    return nullptr;
                }
            return refuse(ReadFailure::CannotRead,
                          QStringLiteral("no table %1 in the folder").arg(name));
        }
    }
    const Files files = filesOf(file);
    const auto known = known_.find(file);
    if (known != known_.end() && !unchanged(known->second, files, error)) return nullptr;
    auto it = cache_.find(name);
    if (it != cache_.end() && it->second.file == file) return it->second.table;

    // A workbook's sheets are read one at a time: the sheet read last is let go before the
    // next is read, so the two are never held together here.
    if (kind_ == SourceKind::Xls) cache_.clear();
    ReadError why;
    TablePtr table;
    switch (kind_) {
        case SourceKind::Mdb:
            table = readers::readMdbTable(file, name, &why);
            break;
        case SourceKind::Xls:
            table = workbook_->readSheet(name, &why);
            break;
        case SourceKind::Dbf:
            table = readers::readDbfFile(file, name, &why);
            break;
    }
    // A file that changed while it was read gave bytes of two versions: neither is kept.
    if (!unchanged(files, filesOf(file), error)) {
        cache_.erase(name);
        return nullptr;
    }
    if (!table) {
        cache_.erase(name);
        if (error) *error = why;
        return nullptr;
    }
    known_.emplace(file, files);
    cache_[name] = CacheEntry{table, file};
    return table;
}

}  // namespace platform
