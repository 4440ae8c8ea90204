// Test programs start one QApplication (offscreen unless a display is asked for), look for the
// system's printers as the program does, and run every GoogleTest case.
//
// A skipped test passes in the program's exit status, so each program also writes the tests it
// skipped, one a line as "reason<TAB>Suite.Test", to the file ENVLABELS_SKIP_LOG names (the
// build's tests/skipped/<program>.txt under ctest); `make test` ends by counting them by reason.
// Rows of a test's table that could not run (support/skippedrows.h) are written the same way, as
// "reason<TAB>Suite.Test [row]". The file is made empty as the program starts and each test's
// lines are added as it ends, so a program that stops early has still said what it skipped; a
// program that cannot write it fails. A test that failed is a failure, whatever else it did: it
// fails the program and is not counted as skipped.
//
// A death test in "threadsafe" style runs the program again to run its statement; that run
// (GoogleTest gives it --gtest_internal_run_death_test) neither empties the file nor adds to it:
// the program that started it writes the file.
//
// Reads of address files wait for no file to rest here (support/sourceclock.h).
//
// A program that shows no progress for kTestProgramStallSeconds (support/programrun.h) is ended
// by its watchdog, which names the test it stood in; one that works is let run however slow a
// busy machine makes it. A death test's child run is watched by the program that started it.
#include "support/programrun.h"
#include "support/skippedrows.h"
#include "support/sourceclock.h"
#include "widgets/qtprintercatalogue.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace {

class SkipLog : public ::testing::EmptyTestEventListener {
public:
    SkipLog(QString path, bool* written) : path_(std::move(path)), written_(written) {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        write(QIODevice::WriteOnly | QIODevice::Truncate, QString());
    }

    void OnTestEnd(const ::testing::TestInfo& test) override {
        const ::testing::TestResult& result = *test.result();
        const QString name = QString::fromUtf8(test.test_suite_name()) + QLatin1Char('.') +
                             QString::fromUtf8(test.name());
        QString lines;
        if (result.Skipped()) {
            QString reason;
            for (int i = 0; i < result.total_part_count() && reason.isEmpty(); ++i)
                if (result.GetTestPartResult(i).skipped())
                    reason = QString::fromUtf8(result.GetTestPartResult(i).message());
            lines += line(reason, name);
        }
        for (const auto& row : testsupport::takeSkippedRows())
            lines += line(row.second, name + QStringLiteral(" [") + row.first + QLatin1Char(']'));
        if (!lines.isEmpty()) write(QIODevice::Append, lines);
    }

private:
    // One line: tabs and line breaks in the reason and the name become blanks.
    static QString line(QString reason, const QString& name) {
        reason = reason.simplified();
        if (reason.isEmpty()) reason = QStringLiteral("no reason given");
        return reason + QLatin1Char('\t') + name.simplified() + QLatin1Char('\n');
    }

    void write(QIODevice::OpenMode mode, const QString& lines) {
        QFile f(path_);
        const bool ok = f.open(mode) && f.write(lines.toUtf8()) >= 0 && f.flush();
        if (!ok) {
            *written_ = false;
            std::fprintf(stderr, "cannot write the skipped tests to %s: %s\n", qPrintable(path_),
                         qPrintable(f.errorString()));
        }
    }

    QString path_;
    bool* written_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::installQtPrinterCatalogue();
    platform::SourceConnection::setClock(testsupport::napsTakeNoTime());
    ::testing::InitGoogleTest(&argc, argv);
    const QString skipLog = qEnvironmentVariable("ENVLABELS_SKIP_LOG");
    const bool deathTestChild = !GTEST_FLAG_GET(internal_run_death_test).empty();
    bool logWritten = true;
    if (!skipLog.isEmpty() && !deathTestChild)
        ::testing::UnitTest::GetInstance()->listeners().Append(new SkipLog(skipLog, &logWritten));
    std::unique_ptr<testsupport::TestProgramWatchdog> watchdog;
    if (!deathTestChild) watchdog = std::make_unique<testsupport::TestProgramWatchdog>();
    const int status = RUN_ALL_TESTS();
    return status != 0 || !logWritten ? 1 : 0;
}
