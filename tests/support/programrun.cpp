#include "support/programrun.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <utility>

#include <errno.h>
#include <unistd.h>

namespace testsupport {

namespace {

struct ProcessEntry {
    qint64 parent = 0;
    qint64 ticks = 0;  // processor time, its own and that of its ended children
};

QStringList processIds() {
    QStringList ids;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        name.toLongLong(&number);
        if (number) ids << name;
    }
    return ids;
}

// From /proc/<pid>/stat (a thread's: <pid> is "self/task/<id>"); false when it has gone.
bool readEntry(const QString& pid, ProcessEntry* entry) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray stat = f.readAll();
    // The fields after the program's name, which is in brackets and may hold anything: state,
    // parent, … utime, stime, cutime, cstime are the 12th to 15th of them.
    const int close = stat.lastIndexOf(')');
    if (close < 0) return false;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 15) return false;
    entry->parent = fields[1].toLongLong();
    entry->ticks = 0;
    for (int i = 11; i <= 14; ++i) entry->ticks += fields[i].toLongLong();
    return true;
}

// Bytes the process has read and written (through any file, pipe or socket) so far.
qint64 bytesMoved(const QString& pid) {
    QFile f(QStringLiteral("/proc/%1/io").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    qint64 sum = 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("rchar:") || line.startsWith("wchar:"))
            sum += line.mid(6).trimmed().toLongLong();
    return sum;
}

// The activity of `pid` and every process it started that still runs (of those only when
// `withItself` is false); -1 when `pid` has ended.
qint64 familyActivity(qint64 pid, bool withItself) {
    QHash<qint64, ProcessEntry> entries;
    for (const QString& id : processIds()) {
        ProcessEntry e;
        if (readEntry(id, &e)) entries.insert(id.toLongLong(), e);
    }
    if (!entries.contains(pid)) return -1;
    qint64 sum = 0;
    QList<qint64> family{pid};
    for (int i = 0; i < family.size(); ++i) {
        if (withItself || i > 0)
            sum += entries.value(family[i]).ticks + bytesMoved(QString::number(family[i]));
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            if (it.value().parent == family[i] && it.key() != pid) family << it.key();
    }
    return sum;
}

// The processor time of this program's threads besides the calling one.
qint64 otherThreadsTicks() {
    const QString self = QString::number(gettid());
    qint64 sum = 0;
    for (const QString& id :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ProcessEntry e;
        if (id != self && readEntry(QStringLiteral("self/task/") + id, &e)) sum += e.ticks;
    }
    return sum;
}

}  // namespace

qint64 processActivity(qint64 pid) {
    return familyActivity(pid, true);
}

qint64 activityOfProcessesWith(const QByteArray& entry) {
    qint64 sum = 0;
    for (const QString& id : processIds()) {
        if (id.toLongLong() == getpid()) continue;
        QFile env(QStringLiteral("/proc/%1/environ").arg(id));
        if (!env.open(QIODevice::ReadOnly) || !env.readAll().split('\0').contains(entry)) continue;
        ProcessEntry e;
        if (readEntry(id, &e)) sum += e.ticks + bytesMoved(id);
    }
    return sum;
}

WatchClock systemClock() {
    return [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
}

ProgressWatch::ProgressWatch(int stallSeconds, WatchClock clock)
    : stallSeconds_(stallSeconds), clock_(std::move(clock)) {
    start_ = changed_ = lastNote_ = clock_();
}

bool ProgressWatch::note(const QByteArray& sign) {
    lastNote_ = clock_();
    if (sign != sign_) {
        sign_ = sign;
        changed_ = lastNote_;
    }
    return lastNote_ - changed_ < qint64(stallSeconds_) * 1000;
}

bool waitForProgram(QProcess& p, const QString& what, QString* why, int stallSeconds,
                    const WatchClock& clock) {
    ProgressWatch watch(stallSeconds, clock);
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(250) &&
           p.state() != QProcess::NotRunning) {
        const qint64 pid = p.processId();
        if (watch.note(QByteArray::number(pid > 0 ? processActivity(pid) : -1))) continue;
        p.kill();
        p.waitForFinished(30000);
        *why = QStringLiteral(
                   "%1 showed no progress for %2 s (it and the programs it started used no "
                   "processor time and read and wrote nothing); it was ended after %3 s")
                   .arg(what)
                   .arg(watch.secondsStill())
                   .arg(watch.secondsWaited());
        return false;
    }
    if (p.error() == QProcess::FailedToStart) {
        *why = QStringLiteral("%1 could not be started: %2").arg(what, p.errorString());
        return false;
    }
    return true;
}

ProgramRun runProgram(const QString& program, const QStringList& args, int stallSeconds,
                      const WatchClock& clock) {
    ProgramRun run;
    QProcess p;
    p.start(program, args);
    const QString what = QStringList(QStringList{program} + args).join(QLatin1Char(' '));
    const bool ended = waitForProgram(p, what, &run.notFinished, stallSeconds, clock);
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    if (ended) {
        run.crashed = p.exitStatus() == QProcess::CrashExit;
        run.exitCode = p.exitCode();
    }
    return run;
}

TestProgramWatchdog::TestProgramWatchdog(int stallSeconds, WatchClock clock)
    : stallSeconds_(stallSeconds), clock_(std::move(clock)), thread_([this] { watch(); }) {}

TestProgramWatchdog::~TestProgramWatchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TestProgramWatchdog::watch() {
    // A look about ten times per limit, at most every 5 s: the look at the programs started
    // reads every process's entry, which costs a few milliseconds on a busy machine.
    const auto pause = std::chrono::milliseconds(std::clamp(stallSeconds_ * 100, 100, 5000));
    ProgressWatch watch(stallSeconds_, clock_);
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, pause, [this] { return stop_; })) {
        // This thread's own time and reads are left out: looking is no progress.
        if (watch.note(QByteArray::number(otherThreadsTicks()) + ' ' +
                       QByteArray::number(familyActivity(getpid(), false))))
            continue;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString where = test ? QStringLiteral("in %1.%2")
                                         .arg(QString::fromUtf8(test->test_suite_name()),
                                              QString::fromUtf8(test->name()))
                                   : QStringLiteral("outside the tests");
        const QByteArray message =
            QStringLiteral(
                "\n%1 showed no progress for %2 s %3 (it and the programs it started "
                "used no processor time and read and wrote nothing); it is ended "
                "after %4 s\n")
                .arg(QString::fromLocal8Bit(program_invocation_short_name))
                .arg(watch.secondsStill())
                .arg(where)
                .arg(watch.secondsWaited())
                .toUtf8();
        // Written straight to the descriptor: a thread that stands still may hold the lock of
        // the standard streams.
        for (qint64 done = 0; done < message.size();) {
            const ssize_t n =
                ::write(STDERR_FILENO, message.constData() + done, size_t(message.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += n;
        }
        ::_exit(1);
    }
}

}  // namespace testsupport
