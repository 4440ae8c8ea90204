#include "support/programrun.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>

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

// From /proc/<pid>/stat; false when the process has gone.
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

}  // namespace

qint64 processActivity(qint64 pid) {
    QHash<qint64, ProcessEntry> entries;
    for (const QString& id : processIds()) {
        ProcessEntry e;
        if (readEntry(id, &e)) entries.insert(id.toLongLong(), e);
    }
    if (!entries.contains(pid)) return -1;
    qint64 sum = 0;
    QList<qint64> family{pid};
    for (int i = 0; i < family.size(); ++i) {
        sum += entries.value(family[i]).ticks + bytesMoved(QString::number(family[i]));
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            if (it.value().parent == family[i] && it.key() != pid) family << it.key();
    }
    return sum;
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

ProgressWatch::ProgressWatch() {
    sinceStart_.start();
    sinceChange_.start();
}

bool ProgressWatch::note(const QByteArray& sign) {
    if (sign != sign_) {
        sign_ = sign;
        sinceChange_.restart();
    }
    return sinceChange_.elapsed() < qint64(kStallSeconds) * 1000;
}

bool waitForProgram(QProcess& p, const QString& what, QString* why) {
    ProgressWatch watch;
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

ProgramRun runProgram(const QString& program, const QStringList& args) {
    ProgramRun run;
    QProcess p;
    p.start(program, args);
    const QString what = QStringList(QStringList{program} + args).join(QLatin1Char(' '));
    const bool ended = waitForProgram(p, what, &run.notFinished);
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    if (ended) {
        run.crashed = p.exitStatus() == QProcess::CrashExit;
        run.exitCode = p.exitCode();
    }
    return run;
}

}  // namespace testsupport
