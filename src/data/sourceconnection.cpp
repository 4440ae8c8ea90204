#include "data/sourceconnection.h"

#include "data/readers/dbfreader.h"
#include "data/readers/mdbreader.h"
#include "data/readers/readfail.h"
#include "data/readers/xlsreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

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

qint64 nanoseconds(const struct timespec& t) {
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// How often a read is made again while the file changes under it.
constexpr int kAttempts = 4;
constexpr qint64 kSecondNs = 1000LL * 1000 * 1000;
// A file's times come from the system's coarse clock, which may lag a write by a tick.
constexpr qint64 kCoarseTickNs = 10LL * 1000 * 1000;

SourceConnection::Clock systemClock() {
    SourceConnection::Clock c;
    c.now = [] {
        struct timespec ts {};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        return nanoseconds(ts);
    };
    c.nap = [](qint64 ns) { std::this_thread::sleep_for(std::chrono::nanoseconds(ns)); };
    c.look = &SourceConnection::identityOf;
    return c;
}

SourceConnection::Clock& activeClock() {
    static SourceConnection::Clock c = systemClock();
    return c;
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
    id.modifiedNs = nanoseconds(st.st_mtim);
    id.statusChangedNs = nanoseconds(st.st_ctim);
    id.device = static_cast<quint64>(st.st_dev);
    id.inode = static_cast<quint64>(st.st_ino);
    return id;
}

SourceConnection::Clock SourceConnection::setClock(Clock c) {
    const Clock system = systemClock();
    if (!c.now) c.now = system.now;
    if (!c.nap) c.nap = system.nap;
    if (!c.look) c.look = system.look;
    std::swap(activeClock(), c);
    return c;
}

qint64 SourceConnection::restNeeded(const Files& files, qint64 nowNs) {
    qint64 need = 0;
    for (const FileIdentity& f : files) {
        if (!f.exists) continue;
        for (const qint64 stamp : {f.modifiedNs, f.statusChangedNs}) {
            if (stamp > nowNs + kSecondNs) continue;
            const qint64 lag = stamp % kSecondNs == 0 ? 2 * kSecondNs : kCoarseTickNs;
            need = std::max(need, stamp + lag + kSettlingNs - nowNs);
        }
    }
    return need;
}

SourceConnection::Files SourceConnection::filesOf(const QString& file) const {
    const Clock& c = activeClock();
    Files files{c.look(file)};
    if (kind_ == SourceKind::Dbf) {
        files.push_back(c.look(readers::dbfMemoFile(file, isFoxProVersion(file), nullptr)));
        files.push_back(c.look(readers::dbfCpgFile(file)));
    }
    return files;
}

bool SourceConnection::restedFilesOf(const QString& file, Files* files, qint64* waited,
                                     std::optional<PointerGuard>* hourglass) const {
    const Clock& c = activeClock();
    for (;;) {
        *files = filesOf(file);
        const qint64 need = restNeeded(*files, c.now());
        if (need <= 0) return true;
        // A file that cannot have rested before the limit is refused now, not at the limit.
        if (*waited + need > kRestLimitNs) return false;
        // The program answers nothing while it waits: it says so.
        if (!*hourglass) hourglass->emplace(Pointer::Hourglass);
        c.nap(need);
        *waited += need;
    }
}

template <class Read>
bool SourceConnection::readWhole(const QString& file, Read read, ReadError* error) const {
    qint64 waited = 0;
    // Up from the first wait for the file to rest until the read ends, whichever way.
    std::optional<PointerGuard> hourglass;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Files before;
        if (!restedFilesOf(file, &before, &waited, &hourglass)) break;
        ReadError why;
        const bool ok = read(before, &why);
        if (whileReading_) whileReading_();
        // A file that changed while it was read gave bytes of two versions: read it again.
        if (filesOf(file) != before) continue;
        if (!ok && error) *error = why;
        return ok;
    }
    return readers::fail(error, ReadFailure::Changed,
                         QStringLiteral("the file %1 kept changing while it was read").arg(file));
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
    QStringList names;
    ReadError error;
    const bool ok = c->readWhole(
        path,
        [&](const Files& files, ReadError* why) {
            switch (kind) {
                case SourceKind::Mdb:
                    if (!readers::listMdbTables(path, &names, why)) return false;
                    names.erase(std::remove_if(names.begin(), names.end(), isSystemTableName),
                                names.end());
                    return true;
                case SourceKind::Xls:
                    c->workbook_ = readers::XlsWorkbook::open(path, why);
                    c->workbookFiles_ = files;
                    if (!c->workbook_) return false;
                    names = c->workbook_->sheetNames();
                    return true;
                case SourceKind::Dbf: {
                    readers::FileSource src(path);
                    if (!src.isOpen())
                        return readers::fail(
                            why, ReadFailure::CannotRead,
                            QStringLiteral("cannot read %1: %2").arg(path, src.errorString()),
                            src.openError());
                    names = QStringList{QFileInfo(path).completeBaseName()};
                    return readers::checkDbfHeader(src, why);
                }
            }
            return false;
        },
        &error);
    c->open_ = ok;
    if (ok) {
        c->names_ = names;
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
        if (own.completeBaseName().compare(stem, cs) == 0 && own.exists()) return own.filePath();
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

TablePtr SourceConnection::readFrom(const QString& name, const QString& file, const Files& files,
                                    ReadError* error) {
    if (!files.front().exists) {
        readers::fail(error, ReadFailure::Removed,
                      QStringLiteral("the file %1 has been removed since it was opened").arg(file));
        return nullptr;
    }
    const auto kept = cache_.find(name);
    if (kept != cache_.end() && kept->second.file == file && kept->second.files == files)
        return kept->second.table;
    switch (kind_) {
        case SourceKind::Mdb:
            return readers::readMdbTable(file, name, error);
        case SourceKind::Dbf:
            return readers::readDbfFile(file, name, error);
        case SourceKind::Xls:
            break;
    }
    // A workbook's sheets are read one at a time: the sheet read last is let go before the
    // next is read, so the two are never held together here.
    cache_.clear();
    if (!workbook_ || workbookFiles_ != files) {
        // The file changed since its globals were parsed: they, and the sheet list, are parsed
        // again.
        workbook_.reset();
        workbook_ = readers::XlsWorkbook::open(file, error);
        workbookFiles_ = files;
        if (!workbook_) return nullptr;
    }
    const QStringList& sheets = workbook_->sheetNames();
    if (!sheets.contains(name, Qt::CaseInsensitive)) {
        readers::fail(error, ReadFailure::NoTable,
                      QStringLiteral("the workbook has no sheet %1").arg(name));
        return nullptr;
    }
    return workbook_->readSheet(name, error);
}

TablePtr SourceConnection::readTable(const QString& name, ReadError* error) {
    if (!open_) {
        if (error) *error = failure_;
        return nullptr;
    }
    QString file = path_;
    if (kind_ == SourceKind::Dbf) {
        file = dbfFileFor(name);
        if (file.isEmpty()) {
            // A table of the folder read before that is gone now was removed, not never there.
            const auto read = dbfFilesRead_.find(name.toLower());
            if (read != dbfFilesRead_.end())
                file = read->second;
            else if (QFileInfo(path_).completeBaseName().compare(name, Qt::CaseInsensitive) == 0)
                file = path_;
            else {
                readers::fail(error, ReadFailure::NoTable,
                              QStringLiteral("no table %1 in the folder").arg(name));
                return nullptr;
            }
        }
    }
    TablePtr table;
    Files files;
    const bool ok = readWhole(
        file,
        [&](const Files& now, ReadError* why) {
            files = now;
            table = readFrom(name, file, now, why);
            return table != nullptr;
        },
        error);
    if (!ok) {
        cache_.erase(name);
        return nullptr;
    }
    cache_[name] = CacheEntry{table, file, files};
    if (kind_ == SourceKind::Dbf) dbfFilesRead_[name.toLower()] = file;
    return table;
}

}  // namespace platform
