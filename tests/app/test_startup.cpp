// Start-up under a file-size limit (ulimit -f): an own database that cannot be written whole is
// reported with its full path, the reason and the limit to change, and the start-up ends,
// without the program being killed by SIGXFSZ; a missing store stays missing, an empty one
// empty, and a store that is already there opens untouched.
#include "app/startup.h"
#include "basic/programfolder.h"
#include "data/owndb.h"
#include "data/storeconditions.h"
#include "widgets/scripteddialogs.h"

#include "support/programrun.h"
#include "support/regexliteral.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The death tests' child processes run the test again up to their statement; they find the
// cases' folders, made once by the test itself, through this variable.
constexpr char kFoldersVariable[] = "ENVLABELS_TEST_STARTUP_FOLDERS";

// Exit codes of the start-up run in a child process.
enum StartUpEnd { Opened = 0, Refused = 1, LimitDoesNotHold = 2 };

// In the child process: the start-up's preparation and its opening of the own database in
// `folder`, under a file-size limit of `bytes`. Ends the process with Opened or Refused, the
// messages shown on the error stream.
[[noreturn]] void startUnderLimit(const QString& folder, rlim_t bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(LimitDoesNotHold);
    app::prepareProcess();
    // The limit holds for this process, root too: a write past it fails.
    {
        const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/probe"));
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string block(bytes + 1, 'x');
        const bool refused = fd >= 0 && ::write(fd, block.data(), block.size()) <= ssize_t(bytes);
        if (fd >= 0) ::close(fd);
        ::unlink(probe.constData());
        if (!refused) std::_Exit(LimitDoesNotHold);
    }
    platform::setProgramFolder(folder);
    const auto dialogs = platform::installScriptedDialogs();
    const bool opened = app::openOwnDatabase();
    for (const QString& m : dialogs->messages()) std::fprintf(stderr, "%s\n", qPrintable(m));
    std::fflush(stderr);
    std::_Exit(opened ? Opened : Refused);
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(StartUp, AnOwnDatabaseThatCannotBeWrittenWholeIsReportedAndLeavesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class Store { Missing, Empty, Whole };
    const struct {
        const char* name;
        Store store;
        rlim_t limit;
    } cases[] = {
        {"missing-48k", Store::Missing, 48 * 1024},
        {"missing-8k", Store::Missing, 8 * 1024},
        {"empty-48k", Store::Empty, 48 * 1024},
        {"whole-48k", Store::Whole, 48 * 1024},
    };
    const storetest::SharedFolder shared(kFoldersVariable);
    ASSERT_TRUE(shared.isValid());
    const bool inChild = shared.inChild();
    const QDir folders(qEnvironmentVariable(kFoldersVariable));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = folders.filePath(QString::fromLatin1(c.name));
        const QString store =
            QDir(folder).filePath(QString::fromLatin1(platform::OwnDb::kFileName));
        QByteArray before;
        if (!inChild) {
            ASSERT_TRUE(QDir().mkpath(folder));
            if (c.store == Store::Empty) {
                QFile empty(store);
                ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
            } else if (c.store == Store::Whole) {
                QString error;
                ASSERT_TRUE(platform::OwnDb::open(folder, &error)) << error.toStdString();
                before = contents(store);
                // Larger than the limit: only reading it keeps it whole.
                ASSERT_GT(before.size(), qsizetype(c.limit));
            }
        }
        if (c.store == Store::Whole) {
            EXPECT_EXIT(startUnderLimit(folder, c.limit), ::testing::ExitedWithCode(Opened), "");
        } else {
            // The store's full path and the reason, and the limit named as what to change (not
            // the folder, which can be written), then the start-up ends.
            const QString limitKb = QString::number(c.limit / 1024);
            EXPECT_EXIT(
                startUnderLimit(folder, c.limit), ::testing::ExitedWithCode(Refused),
                "无法新建本程序的数据库 " +
                    testsupport::regexLiteral(QDir::toNativeSeparators(store)) +
                    testsupport::regexLiteral(
                        QStringLiteral("（文件大小超出限制）。\n本程序的文件大小上限（ulimit -f）"
                                       "只有 %1 KB，而新建的数据库就需要 ")
                            .arg(limitKb)) +
                    "[0-9]+" +
                    testsupport::regexLiteral(QStringLiteral(
                        " KB（使用中还会变大）：请放宽或取消这个上限（例如 ulimit -f "
                        "unlimited），然后重新启动本程序。")));
        }
        if (inChild) continue;
        const QStringList left =
            QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        switch (c.store) {
            case Store::Missing:
                EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
                break;
            case Store::Empty:
                EXPECT_EQ(left, QStringList{QString::fromLatin1(platform::OwnDb::kFileName)});
                EXPECT_EQ(QFileInfo(store).size(), 0);
                break;
            case Store::Whole:
                EXPECT_EQ(left, QStringList{QString::fromLatin1(platform::OwnDb::kFileName)});
                EXPECT_EQ(contents(store), before);
                break;
        }
    }
}

#ifdef ENVLABELS_PRINT_TOOL
// The print tool starts as the program does: under a file-size limit its own database is
// refused with the program's message and the run ends, instead of SIGXFSZ ending it with a
// half-written store in its program folder (a temporary folder that then stays behind).
TEST(StartUp, ThePrintToolStartsAsTheProgramDoes) {
    QTemporaryDir temporary;  // the tool's program folder is made in here
    ASSERT_TRUE(temporary.isValid());
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temporary.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    tool.setProcessEnvironment(env);
    tool.setChildProcessModifier([] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 40 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);  // as a shell starts it
    });
    tool.start(QStringLiteral(ENVLABELS_PRINT_TOOL),
               {QStringLiteral("--window"), QStringLiteral("labels"), QStringLiteral("--source"),
                QStringLiteral(ENVLABELS_SOURCE_DIR "/data/samples/通讯录样例.dbf"),
                QStringLiteral("--map"), QStringLiteral("邮政编码=邮编"), QStringLiteral("--out"),
                temporary.filePath(QStringLiteral("out"))});
    QString notFinished;
    ASSERT_TRUE(testsupport::waitForProgram(tool, QStringLiteral("the print tool"), &notFinished))
        << notFinished.toStdString();
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(tool.exitCode(), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("无法新建本程序的数据库 ")) &&
                errors.contains(QStringLiteral("CorvelBank.db（文件大小超出限制）")))
        << errors.toStdString();
    QStringList left;
    QDirIterator files(temporary.path(), {QStringLiteral("CorvelBank.db*")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) left << files.next();
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}
#endif
