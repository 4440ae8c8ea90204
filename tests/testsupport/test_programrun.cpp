// The waits of the test support on a scripted clock: a program that a test waits for, and a test
// program itself under its watchdog, are ended and named once they stand still for the limit,
// and waited for while they work, however much longer than the limit that takes. The programs
// really sleep, stop or work; only the clock the watch goes by is scripted, so the limit passes
// in a few looks rather than in seconds.
#include "support/programrun.h"
#include "support/regexliteral.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

using testsupport::ProgramRun;
using testsupport::runProgram;

namespace {

constexpr int kLimit = 2;  // seconds on the scripted clock
// Each reading of the scripted clock is a quarter of the limit after the one before: a program
// is given up after four looks without progress, and a working one shows some between any four.
constexpr qint64 kStepMs = kLimit * 1000 / 4;
// A working program works until the watch's clock reads twice the limit.
constexpr qint64 kWorkMs = 2 * kLimit * 1000;

// A watch's scripted clock, read from the watch's thread and told from any. Once it reads
// kWorkMs, the working program of its row may stop: it creates `stopFile` (when given) and wakes
// whoever waits for it.
class ScriptedClock {
public:
    explicit ScriptedClock(QString stopFile = QString())
        : state_(std::make_shared<State>(std::move(stopFile))) {}

    testsupport::WatchClock clock() const {
        return [s = state_] {
            const qint64 now = s->now += kStepMs;
            if (now >= kWorkMs && !s->workDone.exchange(true)) {
                if (!s->stopFile.isEmpty()) QFile(s->stopFile).open(QIODevice::WriteOnly);
                std::lock_guard<std::mutex> lock(s->mutex);
                s->wake.notify_all();
            }
            return now;
        };
    }
    // The watch's clock has read twice the limit: it waited that long.
    bool workDone() const { return state_->workDone; }
    // Waits, using no processor, until it has.
    void waitForWorkDone() const {
        std::unique_lock<std::mutex> lock(state_->mutex);
        state_->wake.wait(lock, [this] { return workDone(); });
    }

private:
    struct State {
        explicit State(QString file) : stopFile(std::move(file)) {}
        const QString stopFile;
        std::atomic<qint64> now{0};
        std::atomic<bool> workDone{false};
        std::mutex mutex;
        std::condition_variable wake;
    };
    std::shared_ptr<State> state_;
};

// Uses the processor without a pause until `stopFile` exists. A watch that ignored its clock
// would never let it stop, so it stops by itself after two minutes, and its row then fails for a
// clock that never read the working time.
QString busyUntil(const QString& stopFile) {
    return QStringLiteral("while [ ! -e %1 ] && (( SECONDS < 120 )); do :; done").arg(stopFile);
}

}  // namespace

TEST(ProgramRun, AProgramStandingStillIsNamedAndOneThatWorksIsWaitedFor) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stop1 = dir.filePath(QStringLiteral("stop1"));
    const QString stop2 = dir.filePath(QStringLiteral("stop2"));
    const struct {
        const char* name;
        QString program;
        QStringList args;
        bool standsStill;
        QString stopFile;
    } rows[] = {
        // Without the limit, the sleep would end by itself (a wait that ignored the limit).
        {"sleeping", "sleep", {"30"}, true, {}},
        {"stopped", "sh", {"-c", "kill -STOP $$; exit 0"}, true, {}},
        {"working", "bash", {"-c", busyUntil(stop1)}, false, stop1},
        {"working in a program it started",
         "sh",
         {"-c", "bash -c '" + busyUntil(stop2) + "'; exit 0"},
         false,
         stop2},
    };
    // The rows run side by side, each waited for from a thread of its own on a clock of its own.
    std::vector<ScriptedClock> clocks;
    for (const auto& r : rows) clocks.emplace_back(r.stopFile);
    std::vector<ProgramRun> runs(std::size(rows));
    {
        std::vector<std::thread> waits;
        for (std::size_t i = 0; i < std::size(rows); ++i)
            waits.emplace_back([&, i] {
                runs[i] = runProgram(rows[i].program, rows[i].args, kLimit, clocks[i].clock());
            });
        for (std::thread& t : waits) t.join();
    }
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        const ProgramRun& run = runs[i];
        const QString what = QStringList(QStringList{r.program} + r.args).join(' ');
        if (!r.standsStill) {
            EXPECT_TRUE(run.ok()) << r.name << ": " << run.notFinished.toStdString();
            EXPECT_TRUE(clocks[i].workDone()) << r.name << ": not waited for past the limit";
            continue;
        }
        EXPECT_FALSE(run.ok()) << r.name;
        const QRegularExpressionMatch m =
            QRegularExpression(QRegularExpression::escape(what) +
                               QStringLiteral(" showed no progress for (\\d+) s"))
                .match(run.notFinished);
        ASSERT_TRUE(m.hasMatch()) << r.name << ": " << run.notFinished.toStdString();
        EXPECT_GE(m.captured(1).toInt(), kLimit) << r.name;
    }
}

TEST(TestProgramWatchdog, ATestProgramStandingStillIsEndedNamingItsTestAndOneThatWorksIsNot) {
    // Each case runs in a child run of this program, under a watchdog of its own with the small
    // limit on a scripted clock; the child ends with status 0 once that clock has read the
    // working time, unless the watchdog ended it first (status 1).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        std::function<void(const ScriptedClock&)> body;
        bool standsStill;
    } rows[] = {
        {"sleeping", [](const ScriptedClock&) { ::sleep(30); }, true},
        {"working",
         [](const ScriptedClock& clock) {
             // Bounded as busyUntil() is.
             QElapsedTimer t;
             t.start();
             while (!clock.workDone() && t.elapsed() < 120'000) {
             }
         },
         false},
        // The test itself waits without using the processor; the program it started works.
        {"waiting while a program it started works",
         [](const ScriptedClock& clock) {
             QProcess p;
             // Ended with this program, should its watchdog end it.
             p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
             p.start(
                 QStringLiteral("bash"),
                 {QStringLiteral("-c"), QStringLiteral("while (( SECONDS < 120 )); do :; done")});
             clock.waitForWorkDone();
             p.kill();
             p.waitForFinished(-1);
         },
         false},
    };
    const std::string stoodStill =
        "showed no progress for [0-9]+ s in " +
        testsupport::regexLiteral(
            "TestProgramWatchdog."
            "ATestProgramStandingStillIsEndedNamingItsTestAndOneThatWorksIsNot");
    for (const auto& r : rows) {
        EXPECT_EXIT(
            {
                const ScriptedClock clock;
                testsupport::TestProgramWatchdog watchdog(kLimit, clock.clock());
                r.body(clock);
                std::_Exit(clock.workDone() ? 0 : 2);
            },
            ::testing::ExitedWithCode(r.standsStill ? 1 : 0), r.standsStill ? stoodStill : "")
            << r.name;
    }
}
