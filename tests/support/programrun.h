// Waiting on the programs and services the tests start (pdftotext, pdftoppm, mutool, gs,
// cups-config, the print system's commands, the private print scheduler) on a machine that may
// be busy. Nothing is given a fixed time: a program is waited for as long as it shows progress
// (it, or a program it started, uses the processor, reads or writes), and given up only after
// kStallSeconds without any; the wait then says which program did not answer and how long it
// was waited for. The test programs themselves are watched the same way (TestProgramWatchdog).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QProcess;

namespace testsupport {

// How long a program or service may show no progress at all before a test gives it up. Long:
// even on a machine at load 60 a working program gets the processor many times a second.
constexpr int kStallSeconds = 120;

// How long a test program may show no progress before its watchdog ends it: longer than any wait
// of the helpers here, so that a program or service a test waits for is named by that wait.
constexpr int kTestProgramStallSeconds = 300;

// A sum of the processor time (clock ticks) and of the bytes read and written by process
// `pid` and every process it started that still runs; it changes while any of them works.
// -1 when the process has ended.
qint64 processActivity(qint64 pid);

// The same for the processes whose environment holds `entry` (as "NAME=value").
qint64 activityOfProcessesWith(const QByteArray& entry);

// The time a watch goes by: milliseconds from a moment of the clock's own. The system's
// monotonic clock unless a test hands a watch a scripted one, on which the stall limit passes in
// a few looks while what is watched still really works or stands still.
using WatchClock = std::function<qint64()>;
WatchClock systemClock();

// Tells whether what is watched still moves: note() is given a sign of its state (anything
// that changes while it works) from time to time, and says false once the sign has stayed the
// same for `stallSeconds` on `clock`. The clock is read once at the start and once a note.
class ProgressWatch {
public:
    explicit ProgressWatch(int stallSeconds = kStallSeconds, WatchClock clock = systemClock());
    bool note(const QByteArray& sign);
    // Seconds from the watch's start, and from the sign's last change, to the last note.
    qint64 secondsWaited() const { return (lastNote_ - start_) / 1000; }
    qint64 secondsStill() const { return (lastNote_ - changed_) / 1000; }

private:
    const int stallSeconds_;
    WatchClock clock_;
    qint64 start_, changed_, lastNote_;
    QByteArray sign_;
};

// Waits for the started program `p` to end while it shows progress, giving it up after
// `stallSeconds` without any (on `clock`). False when it could not be started or was given up
// (it is then ended); `why` says so, naming the program `what` and how long it was waited for.
bool waitForProgram(QProcess& p, const QString& what, QString* why,
                    int stallSeconds = kStallSeconds, const WatchClock& clock = systemClock());

struct ProgramRun {
    QByteArray out, err;
    int exitCode = -1;
    bool crashed = false;
    // Set when the program did not run to its end: it could not be started, or it showed no
    // progress for the stall limit and was ended. Says which program and how long it ran.
    QString notFinished;
    // It ran to its end and exited with 0.
    bool ok() const { return notFinished.isEmpty() && !crashed && exitCode == 0; }
};

// Runs `program` with `args` to its end, as waitForProgram() waits.
ProgramRun runProgram(const QString& program, const QStringList& args,
                      int stallSeconds = kStallSeconds, const WatchClock& clock = systemClock());

// Watches the test program it lives in from a thread of its own, so that a test that hangs ends
// its program rather than holding it until ctest's limit, however slow a busy machine makes the
// run. Progress is the processor time of the program's other threads and the activity of the
// programs it started (processActivity). After `stallSeconds` without any (on `clock`, which
// its thread reads) it writes which test was running (and for how long the program was watched)
// to the standard error and ends the program with status 1.
class TestProgramWatchdog {
public:
    explicit TestProgramWatchdog(int stallSeconds = kTestProgramStallSeconds,
                                 WatchClock clock = systemClock());
    ~TestProgramWatchdog();
    TestProgramWatchdog(const TestProgramWatchdog&) = delete;
    TestProgramWatchdog& operator=(const TestProgramWatchdog&) = delete;

private:
    void watch();

    const int stallSeconds_;
    const WatchClock clock_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace testsupport
