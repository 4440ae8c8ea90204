#include "data/owndb.h"

#include "basic/failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QVariant>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <thread>
#include <utility>

// The schema is a resource of the static library, which must be registered by hand.
static void initSchemaResource() {
    Q_INIT_RESOURCE(data);
}

namespace platform {

namespace {

QString quoted(const QString& identifier) {
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

enum class ColumnKind { Text, Integer, Boolean, Real };

struct ColumnInfo {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int definedSize = 0;
};

// The columns of a table; none, and *error, when the schema cannot be read.
std::vector<ColumnInfo> readColumns(const QSqlDatabase& db, const QString& table,
                                    QSqlError* error) {
    std::vector<ColumnInfo> out;
    QSqlQuery q(db);
    // The table name is one of the program's own constants, checked by the caller.
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)))) {
        *error = q.lastError();
        return out;
    }
    static const QRegularExpression sizeRe(QStringLiteral("\\((\\d+)\\)"));
    while (q.next()) {
        ColumnInfo c;
        c.name = q.value(1).toString();
        const QString type = q.value(2).toString().toUpper();
        if (type.startsWith(QLatin1String("BOOL"))) {
            c.kind = ColumnKind::Boolean;
            c.definedSize = 2;
        } else if (type.contains(QLatin1String("INT"))) {
            c.kind = ColumnKind::Integer;
            c.definedSize = 4;
        } else if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("DOUB")) ||
                   type.contains(QLatin1String("FLOA"))) {
            c.kind = ColumnKind::Real;
            c.definedSize = 8;
        } else {
            c.kind = ColumnKind::Text;
            const auto m = sizeRe.match(type);
            c.definedSize = m.hasMatch() ? m.captured(1).toInt() : 536870910;
        }
        out.push_back(c);
    }
    return out;
}

Value fromVariant(const QVariant& v, ColumnKind kind) {
    if (v.isNull()) return Value();
    // A text the column's type cannot hold (SQLite keeps it as written) stays that text, so
    // that a reader can refuse it instead of taking 0.
    if (kind != ColumnKind::Text && v.typeId() == QMetaType::QString) {
        bool number = false;
        v.toString().toDouble(&number);
        if (!number) return Value(v.toString());
    }
    switch (kind) {
        case ColumnKind::Boolean:
            return Value(v.toLongLong() != 0);
        case ColumnKind::Integer:
            return Value(static_cast<int64_t>(v.toLongLong()));
        case ColumnKind::Real:
            return Value(v.toDouble());
        case ColumnKind::Text:
            return Value(v.toString());
    }
    return Value();
}

QVariant toVariant(const Value& v) {
    if (v.isNull()) return QVariant();
    const auto& s = v.storage();
    if (auto b = std::get_if<bool>(&s)) return QVariant(static_cast<int>(*b ? 1 : 0));
    if (auto i = std::get_if<int64_t>(&s)) return QVariant(static_cast<qlonglong>(*i));
    if (auto d = std::get_if<double>(&s)) return QVariant(*d);
    if (std::holds_alternative<Single>(s) || std::holds_alternative<Currency>(s))
        return QVariant(v.toDouble());
    return QVariant(valueToText(v));
}

// Writes the edits of a recordset over one of the program's tables, through the store: nothing is
// written once the store is closed.
class OwnDbWriter : public RecordsetWriter {
public:
    OwnDbWriter(std::weak_ptr<OwnDb> db, QString table)
        : db_(std::move(db)), table_(std::move(table)) {}

    bool insertRow(const std::vector<Column>& columns, const std::vector<Value>& row,
                   int64_t* rowId) override {
        const std::shared_ptr<OwnDb> db = db_.lock();
        if (!db) return false;
        QStringList names, marks;
        for (const Column& c : columns) {
            names << quoted(c.name);
            marks << QStringLiteral("?");
        }
        // Keep the prepared statement while the columns stay the same (bulk appends).
        if (!insert_ || names != insertNames_) {
            insert_ = std::make_unique<QSqlQuery>(db->database());
            insertNames_ = names;
            if (db->prepare(*insert_, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(quoted(table_), names.join(QLatin1Char(',')),
                                               marks.join(QLatin1Char(','))))
                    .failed()) {
                insert_.reset();
                return false;
            }
        }
        for (size_t i = 0; i < row.size(); ++i)
            insert_->bindValue(static_cast<int>(i), toVariant(row[i]));
        if (db->exec(*insert_).failed()) return false;
        *rowId = insert_->lastInsertId().toLongLong();
        return true;
    }

    bool updateRow(const std::vector<Column>& columns, int64_t rowId,
                   const std::vector<Value>& row) override {
        const std::shared_ptr<OwnDb> db = db_.lock();
        if (!db) return false;
        QStringList sets;
        for (const Column& c : columns) sets << quoted(c.name) + QStringLiteral("=?");
        QSqlQuery q(db->database());
        if (db->prepare(q, QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?")
                               .arg(quoted(table_), sets.join(QLatin1Char(','))))
                .failed())
            return false;
        for (const Value& v : row) q.addBindValue(toVariant(v));
        q.addBindValue(static_cast<qlonglong>(rowId));
        return !db->exec(q).failed() && q.numRowsAffected() == 1;
    }

    bool deleteRow(int64_t rowId) override {
        const std::shared_ptr<OwnDb> db = db_.lock();
        if (!db) return false;
        QSqlQuery q(db->database());
        if (db->prepare(q, QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoted(table_)))
                .failed())
            return false;
        q.addBindValue(static_cast<qlonglong>(rowId));
        return !db->exec(q).failed() && q.numRowsAffected() == 1;
    }

private:
    std::weak_ptr<OwnDb> db_;
    QString table_;
    std::unique_ptr<QSqlQuery> insert_;
    QStringList insertNames_;
};

QStringList schemaStatements() {
    initSchemaResource();
    QFile f(QStringLiteral(":/data/CorvelBank.sql"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(f.readAll());
    // Drop comment lines, then split at the statement ends.
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--"))) lines << line;
    QStringList out;
    for (const QString& stmt : lines.join(QLatin1Char('\n')).split(QLatin1Char(';')))
        if (!stmt.trimmed().isEmpty()) out << stmt.trimmed();
    return out;
}

int connectionCounter = 0;

// SQLite's primary result codes (numbered as in sqlite3.h), which Qt's driver gives as an
// error's native code; an extended code keeps its primary code in the low byte.
enum SqliteCode {
    kSqlitePerm = 3,
    kSqliteBusy = 5,
    kSqliteLocked = 6,
    kSqliteNoMem = 7,
    kSqliteReadOnly = 8,
    kSqliteIoErr = 10,
    kSqliteCorrupt = 11,
    kSqliteFull = 13,
    kSqliteCantOpen = 14,
    kSqliteNotADb = 26,
    kSqliteIoErrWrite = kSqliteIoErr | 3 << 8,
    kSqliteIoErrTruncate = kSqliteIoErr | 6 << 8,
    kSqliteIoErrNoMem = kSqliteIoErr | 12 << 8,
};

// What kept the store from being opened or made.
struct StoreFault {
    enum Kind {
        System,      // the system refused: `error` is its errno
        InUse,       // another program holds the store
        Damaged,     // not an SQLite database, or a damaged one
        CannotOpen,  // SQLite could not open a file, and no cause was found
        Other,       // any other: SQLite's own words
    };
    Kind kind = Other;
    int error = 0;
    // The system refused a file rather than its folder: the store, or `file` beside it.
    bool onFile = false;
    QString file;
    QString databaseText;
};

StoreFault faultOfKind(StoreFault::Kind kind) {
    StoreFault f;
    f.kind = kind;
    return f;
}

StoreFault systemFault(int error) {
    StoreFault f = faultOfKind(StoreFault::System);
    f.error = error;
    return f;
}

// The first thing on the store's way that the system refuses: its folder missing, not a folder
// or not writable; the store or its journal there but a folder, or not writable. error 0 when
// nothing is refused.
StoreFault pathFault(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0) return systemFault(errno);
    if (!S_ISDIR(st.st_mode)) return systemFault(ENOTDIR);
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return systemFault(errno);
    for (const QString& file : {path, path + QStringLiteral("-journal")}) {
        const QByteArray name = QFile::encodeName(file);
        if (::stat(name.constData(), &st) != 0) continue;
        StoreFault f = systemFault(0);
        if (S_ISDIR(st.st_mode))
            f.error = EISDIR;
        else if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
            f.error = errno;
        if (f.error == 0) continue;
        f.onFile = true;
        if (file != path) f.file = file;
        return f;
    }
    return systemFault(0);
}

// The bytes a new store takes: the schema built in memory once, counted in pages.
qint64 newStoreBytes() {
    static const qint64 counted = [] {
        const QString name = QStringLiteral("ownDbSize%1").arg(++connectionCounter);
        qint64 bytes = 0;
        {
            QSqlDatabase memory = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            memory.setDatabaseName(QStringLiteral(":memory:"));
            if (memory.open()) {
                QSqlQuery q(memory);
                for (const QString& stmt : schemaStatements()) q.exec(stmt);
                if (q.exec(QStringLiteral("PRAGMA page_count")) && q.next())
                    bytes = q.value(0).toLongLong();
                if (q.exec(QStringLiteral("PRAGMA page_size")) && q.next())
                    bytes *= q.value(0).toLongLong();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return bytes;
    }();
    return counted;
}

// The process's file-size limit (ulimit -f) in bytes; 0 when there is none.
qint64 fileSizeLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    return static_cast<qint64>(limit.rlim_cur);
}

// The file-size limit when it is smaller than a new store, else 0: then no store can be
// written whole, whatever SQLite calls the failed write.
qint64 limitBelowStore() {
    const qint64 bytes = fileSizeLimit();
    return bytes > 0 && bytes < newStoreBytes() ? bytes : 0;
}

// Whether the disk of `folder` has less room left than a new store takes.
bool diskFull(const QString& folder) {
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0) return false;
    const qint64 blocks = geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    return blocks * static_cast<qint64>(disk.f_frsize) < newStoreBytes();
}

// The cause of a failure of the store at `path`, from SQLite's code and, where SQLite's code
// covers several, the process's file-size limit, the store's folder and the free disk.
StoreFault faultOf(const QSqlError& e, const QString& path) {
    bool known = false;
    const int code = e.nativeErrorCode().toInt(&known);
    switch (known ? code & 0xff : -1) {
        case kSqliteFull:
            // A write cut short: by the disk or by the file-size limit.
            return systemFault(limitBelowStore() > 0 ? EFBIG : ENOSPC);
        case kSqliteIoErr: {
            if (code == kSqliteIoErrNoMem) return systemFault(ENOMEM);
            if (limitBelowStore() > 0) return systemFault(EFBIG);
            // A write past the file-size limit fails with EFBIG, which SQLite calls an I/O error
            // of the write (it goes on after a short write, and a full disk is SQLITE_FULL):
            // with a limit in force, that is the limit.
            const bool writing =
                code == kSqliteIoErr || code == kSqliteIoErrWrite || code == kSqliteIoErrTruncate;
            if (writing && fileSizeLimit() > 0) return systemFault(EFBIG);
            const StoreFault refused = pathFault(path);
            if (refused.error != 0) return refused;
            return systemFault(diskFull(QFileInfo(path).absolutePath()) ? ENOSPC : EIO);
        }
        case kSqliteCantOpen: {
            const StoreFault refused = pathFault(path);
            if (refused.error != 0) return refused;
            return faultOfKind(StoreFault::CannotOpen);
        }
        case kSqliteReadOnly:
        case kSqlitePerm: {
            const StoreFault refused = pathFault(path);
            if (refused.error != 0) return refused;
            StoreFault f = systemFault(EACCES);
            f.onFile = true;
            return f;
        }
        case kSqliteNoMem:
            return systemFault(ENOMEM);
        case kSqliteBusy:
        case kSqliteLocked:
            return faultOfKind(StoreFault::InUse);
        case kSqliteCorrupt:
        case kSqliteNotADb:
            return faultOfKind(StoreFault::Damaged);
        default: {
            StoreFault f = faultOfKind(StoreFault::Other);
            f.databaseText = e.databaseText().isEmpty() ? e.text() : e.databaseText();
            return f;
        }
    }
}

// The reason as the user is told it.
QString reasonOf(const StoreFault& f) {
    switch (f.kind) {
        case StoreFault::System: {
            const QString reason = systemReason(f.error, FileUse::Write);
            if (f.file.isEmpty()) return reason;
            return QStringLiteral("%1：%2").arg(QFileInfo(f.file).fileName(), reason);
        }
        case StoreFault::InUse:
            return QStringLiteral("数据库正被另一个程序使用");
        case StoreFault::Damaged:
            return QStringLiteral("文件已损坏，或不是数据库");
        case StoreFault::CannotOpen:
            return QStringLiteral("无法打开文件");
        case StoreFault::Other:
            break;
    }
    return QStringLiteral("数据库出错：%1").arg(f.databaseText);
}

enum class Store { New, Existing };

// What helps against the cause, up to "然后重新启动本程序。". Empty where the cause lies in an
// existing store itself (it is moved away, and a new one made).
QString adviceFor(const StoreFault& f, Store store) {
    const QString general = store == Store::New
                                ? QStringLiteral("请确认这个文件夹可以写入、所在的磁盘有空间，")
                                : QString();
    if (f.kind == StoreFault::InUse)
        return QStringLiteral("请关闭正在使用它的程序（例如另一个正在运行的本程序），");
    if (f.kind != StoreFault::System) return general;
    switch (f.error) {
        case EACCES:
        case EPERM:
            if (!f.onFile) return QStringLiteral("请确认这个文件夹可以写入，");
            return f.file.isEmpty()
                       ? QStringLiteral("请确认这个文件可以写入（或把它移到别处），")
                       : QStringLiteral("请确认 %1 可以写入，").arg(QFileInfo(f.file).fileName());
        case EROFS:
            return QStringLiteral("请确认这个文件夹所在的磁盘可以写入，");
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
            return QStringLiteral("请确认这个文件夹存在并且可以写入，");
        case ENAMETOOLONG:
            return QStringLiteral("请把本程序放到路径短一些的文件夹中，");
        case EISDIR:
            return QStringLiteral("请把它移到别处（或改名），");
        case ENOSPC:
            return QStringLiteral("请在这个文件夹所在的磁盘上腾出空间，");
        case EDQUOT:
            return QStringLiteral("请删除一些不用的文件，或请管理员放宽您的磁盘配额，");
        case EFBIG: {
            const qint64 kb = 1024;
            return QStringLiteral(
                       "本程序的文件大小上限（ulimit -f）只有 %1 KB，而新建的数据库就需要 %2 KB"
                       "（使用中还会变大）：请放宽或取消这个上限（例如 ulimit -f unlimited），")
                .arg(fileSizeLimit() / kb)
                .arg((newStoreBytes() + kb - 1) / kb);
        }
        case EIO:
            return QStringLiteral("请检查这个文件夹所在的磁盘，");
        case ENOMEM:
        case ENFILE:
        case EMFILE:
            return QStringLiteral("请关闭一些程序，");
        default:
            return general;
    }
}

// What helps against a store that is damaged or not the program's: a new one in its place.
QString moveAwayAdvice() {
    return QStringLiteral(
        "请把这个文件移到别处（或改名），然后重新启动本程序：程序会新建一个空的数据库。");
}

// The store's full path as messages name it.
QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// What helps against a failure of the open store, as a whole sentence: the advice given at
// start-up, then trying again; or starting the program again, where the cause lasts as long as
// the program runs (the process's file-size limit, a store it could only open for reading, its
// folder gone). Empty for a statement the store refused.
QString runningAdvice(const StoreFault& f, const QString& path) {
    const QString again = QStringLiteral("然后再试一次。");
    const QString restart = QStringLiteral("然后重新启动本程序。");
    switch (f.kind) {
        case StoreFault::Damaged:
            return moveAwayAdvice();
        case StoreFault::CannotOpen:
            return adviceFor(f, Store::New) + again;
        case StoreFault::Other:
            return QString();
        case StoreFault::InUse:
        case StoreFault::System:
            break;
    }
    if (f.kind == StoreFault::System) {
        switch (f.error) {
            case EFBIG: {
                const qint64 kb = 1024;
                return QStringLiteral(
                           "本程序的文件大小上限（ulimit -f）只有 %1 KB，而本程序的数据库已有 %2 "
                           "KB（写入时还会变大）：请放宽或取消这个上限（例如 ulimit -f "
                           "unlimited），")
                           .arg(fileSizeLimit() / kb)
                           .arg((QFileInfo(path).size() + kb - 1) / kb) +
                       restart;
            }
            case EACCES:
            case EPERM:
                if (f.onFile && f.file.isEmpty())
                    return QStringLiteral("请确认这个文件可以写入，") + restart;
                break;
            case ENOENT:
            case ENOTDIR:
            case ELOOP:
                return adviceFor(f, Store::Existing) + restart;
            default:
                break;
        }
    }
    const QString advice = adviceFor(f, Store::Existing);
    return advice.isEmpty() ? QString() : advice + again;
}

// How the store naps while another program holds it; empty: the system's sleep.
OwnDb::BusyNap& busyNap() {
    static OwnDb::BusyNap nap;
    return nap;
}

}  // namespace

void OwnDb::setBusyNap(BusyNap nap) {
    busyNap() = std::move(nap);
}

class OwnDb::CallEnds {
public:
    explicit CallEnds(OwnDb& db) : db_(db) {}
    ~CallEnds() { db_.waitPointer_.reset(); }
    CallEnds(const CallEnds&) = delete;
    CallEnds& operator=(const CallEnds&) = delete;

private:
    OwnDb& db_;
};

int OwnDb::waitWhileHeld(void* store, int tries) {
    OwnDb& db = *static_cast<OwnDb*>(store);
    if (db.heldAction_ != 0 || db.failAtOnce_) return 0;
    if (tries == 0) db.waitedMs_ = 0;
    // Short naps first, as SQLite's own handler takes them, for a store let go at once.
    static constexpr int kNapsMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int nap = tries < static_cast<int>(std::size(kNapsMs)) ? kNapsMs[tries] : 100;
    const int ms = std::min(nap, kBusyLimitMs - db.waitedMs_);
    if (ms <= 0) {
        db.waitPointer_.reset();
        db.holdUntilTheActionEnds();
        return 0;
    }
    // The program answers nothing while it waits: it says so.
    if (!db.waitPointer_) db.waitPointer_.emplace(Pointer::Hourglass);
    if (const BusyNap& testNap = busyNap())
        testNap(ms, db.waitedMs_);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    db.waitedMs_ += ms;
    return 1;
}

void OwnDb::holdUntilTheActionEnds() {
    QCoreApplication* const app = QCoreApplication::instance();
    if (!app) return;
    const unsigned action = ++actions_;
    heldAction_ = action;
    // Qt deletes an object handed to deleteLater() once control is back in the event loop from
    // which it was handed over, never in a loop entered meanwhile (a box's): the action's end.
    auto* const end = new QObject(app);
    QObject::connect(end, &QObject::destroyed, [store = weak_from_this(), action] {
        if (const std::shared_ptr<OwnDb> db = store.lock(); db && db->heldAction_ == action)
            db->heldAction_ = 0;
    });
    end->deleteLater();
    // With no event loop running, the next turn of processEvents ends the action.
    QMetaObject::invokeMethod(
        app,
        [end = QPointer<QObject>(end)] {
            if (end && QThread::currentThread()->loopLevel() == 0) delete end.data();
        },
        Qt::QueuedConnection);
}

const QStringList& OwnDb::tableNames() {
    static const QStringList names = {QStringLiteral("empty_table"),
                                      QStringLiteral("structureTable1"),
                                      QStringLiteral("structureTable11"),
                                      QStringLiteral("structureTable3"),
                                      QStringLiteral("structureTable33"),
                                      QStringLiteral("aTable"),
                                      QStringLiteral("bTable"),
                                      QStringLiteral("cTable"),
                                      QStringLiteral("dTable")};
    return names;
}

bool OwnDb::isOwnTable(const QString& name) {
    return tableNames().contains(name);
}

std::shared_ptr<OwnDb> OwnDb::open(const QString& folder, QString* error) {
    std::shared_ptr<OwnDb> db(new OwnDb());
    db->path_ = QDir(folder).filePath(QString::fromLatin1(kFileName));
    db->connectionName_ = QStringLiteral("ownDb%1").arg(++connectionCounter);
    const QString shown = shownPath(db->path_);
    const QString restart = QStringLiteral("然后重新启动本程序。");
    // A store that is there but cannot be used: its full path, what is wrong and what to do
    // (most often moving it away, so that a new one is made).
    auto unusable = [&](const QString& why,
                        const QString& advice = QString()) -> std::shared_ptr<OwnDb> {
        if (error)
            *error = QStringLiteral("本程序的数据库 %1 %2。\n%3")
                         .arg(shown, why, advice.isEmpty() ? moveAwayAdvice() : advice + restart);
        return nullptr;
    };
    auto unusableFor = [&](const QString& why, const QSqlError& e) {
        const StoreFault fault = faultOf(e, db->path_);
        if (fault.kind == StoreFault::Damaged)
            return unusable(QStringLiteral("已损坏，或不是本程序的数据库"));
        if (fault.kind == StoreFault::CannotOpen) return unusable(why);
        return unusable(QStringLiteral("%1（%2）").arg(why, reasonOf(fault)),
                        adviceFor(fault, Store::Existing));
    };
    // A store that cannot be made: the reason and what helps against it.
    auto cannotCreate = [&](const StoreFault& fault) -> std::shared_ptr<OwnDb> {
        if (error)
            *error = QStringLiteral("无法新建本程序的数据库 %1（%2）。\n%3")
                         .arg(shown, reasonOf(fault), adviceFor(fault, Store::New) + restart);
        return nullptr;
    };
    const QFileInfo info(db->path_);
    const bool existed = info.exists() || info.isSymLink();
    if (existed && !info.isFile()) return unusable(QStringLiteral("不是一个文件"));
    if (existed && !info.isReadable()) return unusable(QStringLiteral("无法读取"));
    // A file of 0 bytes is an empty store: it gets its tables like a new one.
    const bool create = !existed || info.size() == 0;

    QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), db->connectionName_);
    sql.setDatabaseName(db->path_);
    if (!sql.open()) {
        return existed ? unusableFor(QStringLiteral("无法打开"), sql.lastError())
                       : cannotCreate(faultOf(sql.lastError(), db->path_));
    }
    // The store waits for another program holding it itself (waitWhileHeld); with a driver
    // that does not give its SQLite, SQLite's own wait stays. A double-quoted name is only ever
    // a name: one the table lacks (a column another program dropped) fails its statement,
    // rather than being read as a text of its own letters, SQLite's legacy reading.
    const QVariant handle = sql.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        if (sqlite3* const connection = *static_cast<sqlite3* const*>(handle.constData())) {
            sqlite3_busy_handler(connection, &OwnDb::waitWhileHeld, db.get());
            sqlite3_db_config(connection, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
            sqlite3_db_config(connection, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        }
    }
    const CallEnds ends(*db);
    if (create) {
        // A store that cannot be made whole (a full disk, a file-size limit) leaves nothing
        // behind: a missing file stays missing, an empty one stays empty. The reason is found
        // while the failed files are still there.
        auto abandon = [&](const QSqlError& why) {
            const StoreFault fault = faultOf(why, db->path_);
            sql.rollback();
            sql.close();
            if (existed) {
                QFile::resize(db->path_, 0);
            } else {
                QFile::remove(db->path_);
                QFile::remove(db->path_ + QStringLiteral("-journal"));
            }
            return cannotCreate(fault);
        };
        // The transaction's statements run as queries, whose errors keep SQLite's code.
        QSqlQuery q(sql);
        if (!q.exec(QStringLiteral("BEGIN"))) return abandon(q.lastError());
        for (const QString& stmt : schemaStatements())
            if (!q.exec(stmt)) return abandon(q.lastError());
        if (!q.exec(QStringLiteral("COMMIT"))) return abandon(q.lastError());
    }
    // Every table the program uses must be there; an existing store is never altered.
    QSqlQuery check(sql);
    if (!check.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'")))
        return unusableFor(QStringLiteral("无法读取"), check.lastError());
    QStringList present;
    while (check.next()) present << check.value(0).toString();
    QStringList missing;
    for (const QString& t : tableNames())
        if (!present.contains(t)) missing << t;
    if (!missing.isEmpty())
        return unusable(QStringLiteral("缺少数据表：%1").arg(missing.join(QStringLiteral("，"))));
    return db;
}

OwnDb::~OwnDb() {
    {
        QSqlDatabase sql = QSqlDatabase::database(connectionName_, false);
        if (sql.isOpen()) sql.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase OwnDb::database() const {
    return QSqlDatabase::database(connectionName_);
}

struct OwnDb::Columns {
    std::vector<ColumnInfo> list;
};

const OwnDb::Columns* OwnDb::columnsOf(const QString& table, StoreError* error) {
    auto& kept = columns_[table];
    if (!kept || kept->list.empty()) {
        QSqlError failed;
        kept = std::make_shared<const Columns>(Columns{readColumns(database(), table, &failed)});
        if (failed.isValid()) {
            *error = failureOf(failed, Access::Read);
            return nullptr;
        }
    }
    return kept.get();
}

StoreError StoreError::refused(const QString& reason) {
    StoreError e;
    e.kind_ = Kind::Refused;
    e.reason_ = reason;
    return e;
}

StoreError StoreError::missingTable(const QString& table) {
    StoreError e = refused(QStringLiteral("缺少数据表：") + table);
    e.tableMissing_ = true;
    return e;
}

QString StoreError::failureMessage(const QString& what) const {
    switch (kind_) {
        case Kind::None:
            return QString();
        case Kind::Refused:
            return QStringLiteral("%1：%2").arg(what, reason_);
        case Kind::Store:
            break;
    }
    QString message = QStringLiteral("%1：%2").arg(what, store_);
    if (!advice_.isEmpty()) message += QLatin1Char('\n') + advice_;
    return message;
}

StoreError OwnDb::failureOf(const QSqlError& error, Access access) {
    const StoreFault fault = faultOf(error, path_);
    if (fault.kind == StoreFault::Other) return StoreError::refused(reasonOf(fault));
    StoreError f;
    f.kind_ = StoreError::Kind::Store;
    f.inUse_ = fault.kind == StoreFault::InUse;
    f.reason_ = reasonOf(fault);
    f.store_ = fault.kind == StoreFault::Damaged
                   ? QStringLiteral("本程序的数据库 %1 已损坏，或不是本程序的数据库。")
                         .arg(shownPath(path_))
                   : QStringLiteral("本程序的数据库 %1 %2（%3）。")
                         .arg(shownPath(path_),
                              access == Access::Read ? QStringLiteral("无法读取")
                                                     : QStringLiteral("无法写入"),
                              f.reason_);
    f.advice_ = runningAdvice(fault, path_);
    if (transactionDepth_ > 0 && !ended_) {
        // SQLite may have rolled the transaction back already; what is left of it goes too, so
        // that no later write of it lands outside a transaction.
        QSqlQuery(database()).exec(QStringLiteral("ROLLBACK"));
        ended_ = f;
    }
    return f;
}

StoreError OwnDb::control(const QString& statement) {
    // As a query, whose error keeps SQLite's code (the driver's commit drops it).
    QSqlQuery q(database());
    if (q.exec(statement)) return StoreError();
    return failureOf(q.lastError(), Access::Write);
}

RecordsetPtr OwnDb::openTable(const QString& table, StoreError* error, IfHeld ifHeld) {
    const CallEnds ends(*this);
    const bool before = std::exchange(failAtOnce_, ifHeld == IfHeld::FailAtOnce);
    const auto restore = qScopeGuard([this, before] { failAtOnce_ = before; });
    StoreError ignored;
    if (!error) error = &ignored;
    *error = StoreError();
    if (!isOwnTable(table)) return std::make_shared<Recordset>();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    const Columns* columns = nullptr;
    // The columns are read anew at every read of the table: since the last one, another program
    // may have dropped the table or a column of it, or put them back (a store restored whole
    // from a backup), and a statement on the columns kept fails only where one of them is gone.
    // A column dropped between the two statements fails the second (a double-quoted name is
    // never text here); the table is then read once more.
    for (int reading = 1;; ++reading) {
        columns_.erase(table);
        columns = columnsOf(table, error);
        if (!columns) return std::make_shared<Recordset>();
        if (columns->list.empty()) {
            *error = StoreError::missingTable(table);
            return std::make_shared<Recordset>();
        }
        QStringList names;
        for (const ColumnInfo& c : columns->list) names << quoted(c.name);
        if (q.exec(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                       .arg(names.join(QLatin1Char(',')), quoted(table))))
            break;
        *error = failureOf(q.lastError(), Access::Read);
        if (error->ofStore() || reading == 2) return std::make_shared<Recordset>();
        *error = StoreError();
    }
    const std::vector<ColumnInfo>& cols = columns->list;
    auto t = std::make_shared<Table>();
    t->name = table;
    for (const ColumnInfo& c : cols) t->columns.push_back({c.name, c.definedSize});
    while (q.next()) {
        t->rowIds.push_back(q.value(0).toLongLong());
        for (size_t i = 0; i < cols.size(); ++i)
            t->append(fromVariant(q.value(static_cast<int>(i) + 1), cols[i].kind));
    }
    return Recordset::open(t, table, std::make_shared<OwnDbWriter>(weak_from_this(), table));
}

StoreError OwnDb::clearTable(const QString& table) {
    const CallEnds ends(*this);
    if (!isOwnTable(table))
        return StoreError::refused(QStringLiteral("%1 不是本程序的数据表").arg(table));
    if (ended_) return *ended_;
    QSqlQuery q(database());
    if (q.exec(QStringLiteral("DELETE FROM %1").arg(quoted(table)))) return StoreError();
    return failureOf(q.lastError(), Access::Write);
}

StoreError OwnDb::restoreTable(const QString& table) {
    const CallEnds ends(*this);
    if (!isOwnTable(table))
        return StoreError::refused(QStringLiteral("%1 不是本程序的数据表").arg(table));
    if (ended_) return *ended_;
    // The table's own statement of the schema: its quoted name, then its columns.
    const QString create = QStringLiteral("CREATE TABLE ");
    const QString named = quoted(table) + QStringLiteral(" (");
    for (const QString& statement : schemaStatements()) {
        if (!statement.startsWith(create + named)) continue;
        QSqlQuery q(database());
        if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + statement.mid(create.size())))
            return failureOf(q.lastError(), Access::Write);
        // Its columns are read anew at its next use.
        columns_.erase(table);
        return StoreError();
    }
    return StoreError::refused(QStringLiteral("本程序的数据表中没有 %1").arg(table));
}

StoreError OwnDb::prepare(QSqlQuery& query, const QString& statement) {
    const CallEnds ends(*this);
    if (query.prepare(statement)) return StoreError();
    return failureOf(query.lastError(), Access::Write);
}

StoreError OwnDb::exec(QSqlQuery& query) {
    const CallEnds ends(*this);
    if (ended_) return *ended_;
    if (query.exec()) return StoreError();
    return failureOf(query.lastError(), Access::Write);
}

namespace {

// A value as an element of a JSON array: null, or its text as a JSON string.
void appendJson(QString& out, const Value& value) {
    if (value.isNull()) {
        out += QLatin1String("null");
        return;
    }
    out += QLatin1Char('"');
    for (const QChar ch : valueToText(value)) {
        const char16_t u = ch.unicode();
        if (u == u'"' || u == u'\\') {
            out += QLatin1Char('\\');
            out += ch;
        } else if (u < 0x20) {
            out += QStringLiteral("\\u%1").arg(static_cast<int>(u), 4, 16, QLatin1Char('0'));
        } else {
            out += ch;
        }
    }
    out += QLatin1Char('"');
}

}  // namespace

StoreError OwnDb::appendRows(const QString& table, const QStringList& columns,
                             const std::vector<Value>& cells) {
    const CallEnds ends(*this);
    const int width = static_cast<int>(columns.size());
    if (!isOwnTable(table) || width == 0 || cells.size() % width != 0)
        return StoreError::refused(QStringLiteral("数据表 %1 的行不完整").arg(table));
    StoreError error;
    const Columns* ownColumns = columnsOf(table, &error);
    if (!ownColumns) return error;
    const std::vector<ColumnInfo>& own = ownColumns->list;
    QStringList names, picks;
    for (int c = 0; c < width; ++c) {
        const bool known = std::any_of(own.begin(), own.end(),
                                       [&](const ColumnInfo& o) { return o.name == columns[c]; });
        if (!known)
            return StoreError::refused(
                QStringLiteral("数据表 %1 中没有列“%2”").arg(table, columns[c]));
        names << quoted(columns[c]);
        picks << QStringLiteral("json_extract(value,'$[%1]')").arg(c);
    }
    if (cells.empty()) return StoreError();
    if (ended_) return *ended_;
    // The rows travel as one bound JSON array of row arrays; each takes the key after the
    // table's last row, in their order.
    QString rows;
    rows.reserve(static_cast<qsizetype>(cells.size()) * 24);
    rows += QLatin1Char('[');
    for (size_t i = 0; i < cells.size(); ++i) {
        const bool rowStart = i % width == 0;
        if (rowStart && i > 0) rows += QLatin1String("],");
        rows += rowStart ? QLatin1Char('[') : QLatin1Char(',');
        appendJson(rows, cells[i]);
    }
    rows += QLatin1String("]]");
    QSqlQuery last(database());
    if (!last.exec(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM %1").arg(quoted(table))) ||
        !last.next())
        return failureOf(last.lastError(), Access::Write);
    QSqlQuery q(database());
    error = prepare(
        q, QStringLiteral("INSERT INTO %1 (rowid,%2) SELECT ?+1+key,%3 FROM json_each(?)")
               .arg(quoted(table), names.join(QLatin1Char(',')), picks.join(QLatin1Char(','))));
    if (error.failed()) return error;
    q.addBindValue(last.value(0).toLongLong());
    q.addBindValue(rows);
    return exec(q);
}

StoreError OwnDb::beginTransaction() {
    const CallEnds ends(*this);
    if (ended_) return *ended_;
    const StoreError error = control(
        transactionDepth_ == 0 ? QStringLiteral("BEGIN")
                               : QStringLiteral("SAVEPOINT nested%1").arg(transactionDepth_));
    if (!error.failed()) ++transactionDepth_;
    return error;
}

StoreError OwnDb::commit() {
    const CallEnds ends(*this);
    if (transactionDepth_ == 0) return StoreError::refused(QStringLiteral("没有可以提交的事务"));
    const int level = --transactionDepth_;
    if (ended_) {
        const StoreError ended = *ended_;
        if (level == 0) ended_.reset();
        return ended;
    }
    if (level == 0) {
        const StoreError error = control(QStringLiteral("COMMIT"));
        // Whatever the failure, the transaction ends here with nothing of it kept (SQLite has
        // rolled it back already after a failure of the store).
        if (error.failed()) QSqlQuery(database()).exec(QStringLiteral("ROLLBACK"));
        return error;
    }
    const QString name = QStringLiteral("nested%1").arg(level);
    const StoreError error = control(QStringLiteral("RELEASE ") + name);
    if (error.failed() && !ended_) {
        QSqlQuery q(database());
        q.exec(QStringLiteral("ROLLBACK TO ") + name);
        q.exec(QStringLiteral("RELEASE ") + name);
    }
    return error;
}

StoreError OwnDb::rollback() {
    const CallEnds ends(*this);
    if (transactionDepth_ == 0) return StoreError();
    const int level = --transactionDepth_;
    if (ended_) {
        // Undone already, when the failure ended it.
        if (level == 0) ended_.reset();
        return StoreError();
    }
    if (level == 0) return control(QStringLiteral("ROLLBACK"));
    const QString name = QStringLiteral("nested%1").arg(level);
    const StoreError error = control(QStringLiteral("ROLLBACK TO ") + name);
    if (error.failed()) return error;
    return control(QStringLiteral("RELEASE ") + name);
}

}  // namespace platform
