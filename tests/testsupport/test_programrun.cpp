// The waits of the test support on a small stall limit: a program that a test waits for, and a
// test program itself under its watchdog, are ended and named once they stand still for the
// limit, and waited for while they work, however much longer than the limit that takes.
#include "support/programrun.h"
#include "support/regexliteral.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include <unistd.h>

using testsupport::ProgramRun;
using testsupport::runProgram;

namespace {

constexpr int kLimit = 2;  // seconds
// Uses the processor without a pause for 3 to 4 s, well past the limit.
const QString kBusy = QStringLiteral("while (( SECONDS < 4 )); do :; done");

}  // namespace

TEST(ProgramRun, AProgramStandingStillIsNamedAndOneThatWorksIsWaitedFor) {
    const struct {
        const char* name;
        QString program;
        QStringList args;
        bool standsStill;
    } rows[] = {
        // Without the limit, the sleep would end by itself (a wait that ignored the limit).
        {"sleeping", "sleep", {"30"}, true},
        {"stopped", "sh", {"-c", "kill -STOP $$; exit 0"}, true},
        {"working", "bash", {"-c", kBusy}, false},
        {"working in a program it started", "sh", {"-c", "bash -c '" + kBusy + "'; exit 0"}, false},
    };
    // The rows run side by side, each waited for from a thread of its own.
    std::vector<ProgramRun> runs(std::size(rows));
    {
        std::vector<std::thread> waits;
        for (std::size_t i = 0; i < std::size(rows); ++i)
            waits.emplace_back(
                [&, i] { runs[i] = runProgram(rows[i].program, rows[i].args, kLimit); });
        for (std::thread& t : waits) t.join();
    }
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        const ProgramRun& run = runs[i];
        const QString what = QStringList(QStringList{r.program} + r.args).join(' ');
        if (!r.standsStill) {
            EXPECT_TRUE(run.ok()) << r.name << ": " << run.notFinished.toStdString();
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
    // limit; the child ends with status 0 unless the watchdog ended it first.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        std::function<void()> body;
        bool standsStill;
    } rows[] = {
        {"sleeping", [] { ::sleep(30); }, true},
        {"working",
         [] {
             QElapsedTimer t;
             t.start();
             while (t.elapsed() < 4000) {
             }
         },
         false},
        // The test itself waits without using the processor; the program it started works.
        {"waiting for a program that works",
         [] {
             QProcess p;
             p.start(QStringLiteral("bash"), {QStringLiteral("-c"), kBusy});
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
                testsupport::TestProgramWatchdog watchdog(kLimit);
                r.body();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(r.standsStill ? 1 : 0), r.standsStill ? stoodStill : "")
            << r.name;
    }
}
