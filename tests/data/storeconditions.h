// Conditions under which a test's child process sees the own database fail as it would on a
// user's machine: without root's rights, a full disk, a disk that has room for little more, a
// file-size limit (ulimit -f), another program writing the store, another program reading it, a
// store damaged while the program runs. Each holds for the rest of the process. The store's
// waits for another program take no time there, and are counted. And how such a child ends,
// showing the message boxes the program showed.
#pragma once

#include "basic/programfolder.h"
#include "core/appstate.h"
#include "data/owndb.h"
#include "widgets/scripteddialogs.h"

#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>

namespace storetest {

// The folder a test shares with the child processes of its death tests, which run the test
// again: the test makes it and names it to them in the environment variable `variable`; a
// child finds it there. The name is taken back when the test ends.
class SharedFolder {
public:
    enum Access { OwnerOnly, OpenToAll };  // OpenToAll: a child that gave up root's rights
    explicit SharedFolder(const char* variable, Access access = OwnerOnly)
        : variable_(variable), inChild_(qEnvironmentVariableIsSet(variable)) {
        if (inChild_) return;
        made_ = std::make_unique<QTemporaryDir>();
        if (!made_->isValid()) return;
        if (access == OpenToAll)
            QFile::setPermissions(made_->path(), QFileDevice::Permissions(0x7755));
        qputenv(variable, QFile::encodeName(made_->path()));
    }
    ~SharedFolder() {
        if (!inChild_) qunsetenv(variable_);
    }
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    bool inChild() const { return inChild_; }
    bool isValid() const { return inChild_ || made_->isValid(); }
    // The folder of the case `name` in it: made by the test, found by its child. Empty when it
    // could not be made.
    QString caseFolder(const char* name) const {
        const QString folder =
            QDir(qEnvironmentVariable(variable_)).filePath(QString::fromLatin1(name));
        return inChild_ || QDir().mkpath(folder) ? folder : QString();
    }

private:
    const char* variable_;
    bool inChild_;
    std::unique_ptr<QTemporaryDir> made_;
};

// Drops root's rights, so that the folders' and files' permissions hold.
inline bool giveUpRoot() {
    if (geteuid() != 0) return true;
    constexpr uid_t nobody = 65534;
    return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
}

// Every positioned write at `from` bytes into its file or beyond fails with ENOSPC, as SQLite's
// writes do on a disk that is full (from 0) or has room for little more than what is there.
inline bool refuseWritesAsAFullDisk(uint32_t from = 0) {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pwrite64, 0, 5),
        // The offset (the fourth argument): its high half, then its low half.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[3]) + 4),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[3])),
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, from, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSPC),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A file-size limit of `bytes`, as `ulimit -f` sets it; a write past it fails with EFBIG
// instead of ending the process, as the program has it.
inline bool limitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    limit.rlim_cur = bytes;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// The store's waits for another program holding it, from now on in the process: each takes no
// time (the store counts its naps as waited all the same) and is counted, with the naps the
// program took without showing the hourglass; `afterNap` runs after each nap.
struct StoreWaits {
    int begun = 0;
    int napsWithoutHourglass = 0;
};
inline StoreWaits& storeWaits() {
    static StoreWaits waits;
    return waits;
}
inline void countStoreWaits(std::function<void()> afterNap = {}) {
    platform::OwnDb::setBusyNap([afterNap](int, int waitedMs) {
        StoreWaits& waits = storeWaits();
        if (waitedMs == 0) ++waits.begun;
        const QCursor* shown = QGuiApplication::overrideCursor();
        if (!shown || shown->shape() != Qt::WaitCursor) ++waits.napsWithoutHourglass;
        if (afterNap) afterNap();
    });
}
// The waits so far, and whether a pointer is still shown, as a child shows them.
inline QString waitsShown() {
    const StoreWaits& waits = storeWaits();
    return QStringLiteral("waits: %1, naps without the hourglass: %2, pointer left: %3")
        .arg(waits.begun)
        .arg(waits.napsWithoutHourglass)
        .arg(QGuiApplication::overrideCursor() ? QStringLiteral("yes") : QStringLiteral("no"));
}

// Another program writing the store at `path` from now on: it holds the store, so that this
// program can neither read nor write it (each statement waits for it first).
inline bool holdAsAnotherProgram(const QString& path) {
    countStoreWaits();
    QSqlDatabase other =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("anotherProgram"));
    other.setDatabaseName(path);
    // The connection stays open, in its transaction, for the rest of the process.
    return other.open() && QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE"));
}
// The other program above lets the store go.
inline bool letGoAsAnotherProgram() {
    QSqlDatabase other = QSqlDatabase::database(QStringLiteral("anotherProgram"), false);
    return other.isOpen() && QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
}

// Another program reading the store at `path` from now on: this program reads and writes it,
// but each commit waits for the reader to let go, then fails; nothing of the write is kept.
inline bool readAsAnotherProgram(const QString& path) {
    countStoreWaits();
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                   QStringLiteral("anotherProgramReading"));
    other.setDatabaseName(path);
    if (!other.open()) return false;
    // Its read keeps its hold on the store until its transaction ends: never in this process.
    QSqlQuery read(other);
    return read.exec(QStringLiteral("BEGIN")) &&
           read.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && read.next();
}

// The store at `path` damaged while the program runs: its header overwritten, as by another
// program writing over the file.
inline bool damageStore(const QString& path) {
    QFile store(path);
    const QByteArray damage = QByteArray("no longer a store ").repeated(5);
    return store.open(QIODevice::ReadWrite) && store.write(damage) == damage.size();
}

// Another program copies the store at `from` whole over the one at `to` (made when missing)
// through SQLite's backup API on connections of its own, as sqlite3's ".backup" and ".restore"
// do. False when it could not.
inline bool copyStoreAsAnotherProgram(const QString& from, const QString& to) {
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    bool copied = false;
    if (sqlite3_open_v2(QFile::encodeName(from).constData(), &source, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK &&
        sqlite3_open_v2(QFile::encodeName(to).constData(), &target,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        if (sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main")) {
            copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            copied = sqlite3_backup_finish(backup) == SQLITE_OK && copied;
        }
    }
    sqlite3_close(source);
    sqlite3_close(target);
    return copied;
}

// The conditions above by name, for tables of cases: each made for the store at `path`, then
// holding for the rest of the process. False when it could not be made.
enum class Condition {
    FileSizeLimit,  // the store can be written as it is, not grow much
    FullDisk,
    InUse,
    InUseBriefly,          // held, and let go during the first wait for it
    ReadByAnotherProgram,  // read and written, but every commit fails
    Damaged,
};
inline bool makeCondition(Condition condition, const QString& path) {
    switch (condition) {
        case Condition::FileSizeLimit:
            return limitFileSize(static_cast<rlim_t>(QFileInfo(path).size()) + 4096);
        case Condition::FullDisk:
            return refuseWritesAsAFullDisk();
        case Condition::InUse:
            return holdAsAnotherProgram(path);
        case Condition::InUseBriefly:
            if (!holdAsAnotherProgram(path)) return false;
            countStoreWaits([naps = 0]() mutable {
                if (++naps == 3) letGoAsAnotherProgram();
            });
            return true;
        case Condition::ReadByAnotherProgram:
            return readAsAnotherProgram(path);
        case Condition::Damaged:
            return damageStore(path);
    }
    return false;
}

// Ends the child process, showing on the error stream the message boxes shown (each as
// "[title] text") between "messages:" and "end", then `after`.
[[noreturn]] inline void endShowing(const platform::ScriptedDialogs& dialogs,
                                    const QString& after = QString()) {
    QString out = QStringLiteral("messages:\n");
    for (const auto& shown : dialogs.shown)
        if (shown.kind == QStringLiteral("message"))
            out += QStringLiteral("[%1] %2\n").arg(shown.title, shown.text);
    out += QStringLiteral("end\n") + after;
    std::fprintf(stderr, "%s\n", qPrintable(out));
    std::fflush(stderr);
    std::_Exit(0);
}

// In a child process: the program on the store of `caseFolder`, in place of the test's own,
// whose folder `testFolder` is let go (a store that cannot be opened ends the child, showing why).
inline void useStoreIn(const QString& caseFolder, std::unique_ptr<QTemporaryDir>& testFolder,
                       const platform::ScriptedDialogs& dialogs) {
    core::AppState& s = core::state();
    s.ownDbConnection.reset();
    testFolder.reset();
    platform::setProgramFolder(caseFolder);
    QString error;
    s.ownDbConnection = platform::OwnDb::open(caseFolder, &error);
    if (!s.ownDbConnection) endShowing(dialogs, error);
}

// Runs `event` as the program's event loop delivers an event (a click), and returns to that
// loop: the user's action ends there.
inline void deliver(const std::function<void()>& event) {
    QEventLoop loop;
    QMetaObject::invokeMethod(
        &loop,
        [&] {
            event();
            loop.quit();
        },
        Qt::QueuedConnection);
    loop.exec();
}

// The event loop of its own that a box runs while it is shown, for one turn.
inline void runBoxLoop() {
    QEventLoop own;
    QMetaObject::invokeMethod(&own, &QEventLoop::quit, Qt::QueuedConnection);
    own.exec();
}

}  // namespace storetest
