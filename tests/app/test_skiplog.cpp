// The list of skipped tests a test program writes (support/test_main.cpp) survives its death
// tests: a death test in "threadsafe" style runs the program again, and that run leaves the
// list as the program has written it so far.
#include "data/storeconditions.h"

#include <gtest/gtest.h>
#include <QFile>

#include <cstdlib>

namespace {

// The child run finds the folder of the list, made by the test itself, through this variable.
constexpr char kFolderVariable[] = "ENVLABELS_TEST_SKIPLOG_FOLDER";

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(cannot be read)");
}

}  // namespace

TEST(SkipLog, ADeathTestsChildRunLeavesTheListAsWritten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const storetest::SharedFolder shared(kFolderVariable);
    ASSERT_TRUE(shared.isValid());
    const QString log = shared.caseFolder("log") + QStringLiteral("/skipped.txt");
    const QByteArray written = "a reason\tEarlier.Test\nanother reason\tEarlier.Table [row]\n";
    const QByteArray before = qgetenv("ENVLABELS_SKIP_LOG");
    if (!shared.inChild()) {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(written) == written.size());
        f.close();
        // The child run is started with this list as its own.
        qputenv("ENVLABELS_SKIP_LOG", QFile::encodeName(log));
    }
    EXPECT_EXIT(std::_Exit(0), ::testing::ExitedWithCode(0), "");
    if (shared.inChild()) return;
    if (before.isNull())
        qunsetenv("ENVLABELS_SKIP_LOG");
    else
        qputenv("ENVLABELS_SKIP_LOG", before);
    EXPECT_EQ(contents(log).toStdString(), written.toStdString());
}
