// Test programs start one QApplication (offscreen unless a display is asked for), look for the
// system's printers as the program does, and run every GoogleTest case.
//
// A skipped test passes in the program's exit status, so each program also writes the tests it
// skipped, one a line as "reason<TAB>Suite.Test", to the file ENVLABELS_SKIP_LOG names (the
// build's tests/skipped/<program>.txt under ctest); `make test` ends by counting them by reason.
// The file is written on every run, empty when nothing was skipped, and a program that cannot
// write it fails. A test that failed is a failure, whatever else it did: it fails the program
// and is not counted as skipped.
#include "widgets/qtprintercatalogue.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

class SkipLog : public ::testing::EmptyTestEventListener {
public:
    SkipLog(QString path, bool* written) : path_(std::move(path)), written_(written) {}

    void OnTestEnd(const ::testing::TestInfo& test) override {
        const ::testing::TestResult& result = *test.result();
        if (!result.Skipped()) return;
        QString reason;
        for (int i = 0; i < result.total_part_count() && reason.isEmpty(); ++i)
            if (result.GetTestPartResult(i).skipped())
                reason = QString::fromUtf8(result.GetTestPartResult(i).message());
        reason = reason.simplified();  // one line: tabs and line breaks become blanks
        if (reason.isEmpty()) reason = QStringLiteral("no reason given");
        lines_ += reason + QLatin1Char('\t') + QString::fromUtf8(test.test_suite_name()) +
                  QLatin1Char('.') + QString::fromUtf8(test.name()) + QLatin1Char('\n');
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        QFile f(path_);
        *written_ = f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    f.write(lines_.toUtf8()) >= 0 && f.flush();
        if (!*written_)
            std::fprintf(stderr, "cannot write the skipped tests to %s: %s\n", qPrintable(path_),
                         qPrintable(f.errorString()));
    }

private:
    QString path_;
    bool* written_;
    QString lines_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::installQtPrinterCatalogue();
    ::testing::InitGoogleTest(&argc, argv);
    const QString skipLog = qEnvironmentVariable("ENVLABELS_SKIP_LOG");
    bool logWritten = true;
    if (!skipLog.isEmpty())
        ::testing::UnitTest::GetInstance()->listeners().Append(new SkipLog(skipLog, &logWritten));
    const int status = RUN_ALL_TESTS();
    return status != 0 || !logWritten ? 1 : 0;
}
