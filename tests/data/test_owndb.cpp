#include "data/owndb.h"

#include "data/storeconditions.h"
#include "support/regexliteral.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

using namespace platform;

TEST(OwnDb, CreatedWithEveryTableAndColumn) {
    QTemporaryDir dir;
    QString error;
    auto db = OwnDb::open(dir.path(), &error);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("CorvelBank.db")));

    const struct {
        const char* table;
        int columns;
    } expected[] = {{"structureTable1", 59}, {"structureTable11", 56},
                    {"structureTable3", 63}, {"structureTable33", 56},
                    {"aTable", 8},           {"bTable", 8},
                    {"cTable", 8},           {"dTable", 8},
                    {"empty_table", 13}};
    for (const auto& e : expected) {
        auto rs = db->openTable(QString::fromLatin1(e.table));
        ASSERT_TRUE(rs->isOpen()) << e.table;
        EXPECT_EQ(rs->fieldCount(), e.columns) << e.table;
        EXPECT_EQ(rs->recordCount(), 0);
    }
    auto a = db->openTable("aTable");
    const QStringList classColumns = {"邮编", "地址",       "单位", "人名",
                                      "职务", "唯一性代码", "部门", "备用名"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(a->fieldName(i), classColumns[i]);
        EXPECT_EQ(a->fieldDefinedSize(i), 255);
    }
    auto t1 = db->openTable("structureTable1");
    EXPECT_EQ(t1->fieldName(0), "标记");
    EXPECT_EQ(t1->fieldName(58), "列");
    EXPECT_EQ(t1->fieldIndex("第二附语上边距"), 47);  // column 48 of 59
    auto t3 = db->openTable("structureTable3");
    EXPECT_EQ(t3->fieldName(62), "picture2_Left");
    EXPECT_FALSE(db->openTable("sqlite_master")->isOpen());  // only the program's own tables
}

TEST(OwnDb, RowsWriteThroughAndKeepTheirTypes) {
    QTemporaryDir dir;
    QString error;
    {
        auto db = OwnDb::open(dir.path(), &error);
        auto fonts = db->openTable("structureTable11");
        ASSERT_TRUE(fonts->addNew());
        fonts->setField("标记", Value(QStringLiteral("样式一")));
        fonts->setField("FontBold1", Value(true));
        fonts->setField("ForeColor1", Value(int64_t(255)));
        ASSERT_TRUE(fonts->update());
        auto classes = db->openTable("bTable");
        ASSERT_FALSE(db->beginTransaction().failed());
        for (int i = 0; i < 3; ++i) {
            classes->addNew();
            classes->setField("地址", Value(QStringLiteral("地址%1").arg(i)));
            ASSERT_TRUE(classes->update());
        }
        ASSERT_FALSE(db->commit().failed());
    }
    // Reopening an existing store keeps what it holds.
    auto db = OwnDb::open(dir.path(), &error);
    ASSERT_TRUE(db);
    auto fonts = db->openTable("structureTable11");
    ASSERT_EQ(fonts->recordCount(), 1);
    EXPECT_EQ(fonts->field("FontBold1"), Value(true));
    EXPECT_EQ(fonts->field("FontItalic1"), Value());
    EXPECT_EQ(fonts->field("ForeColor1"), Value(int64_t(255)));
    auto classes = db->openTable("bTable");
    EXPECT_EQ(classes->recordCount(), 3);
    EXPECT_TRUE(classes->find("地址", Value(QStringLiteral("地址2")), true));
    ASSERT_TRUE(classes->deleteCurrent());
    EXPECT_EQ(db->openTable("bTable")->recordCount(), 2);
    EXPECT_FALSE(db->clearTable("bTable").failed());
    EXPECT_EQ(db->openTable("bTable")->recordCount(), 0);
}

TEST(OwnDb, BrokenStoreIsReportedAndNotOverwritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("CorvelBank.db");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a database at all, but the user's file");
    }
    QString error;
    EXPECT_FALSE(OwnDb::open(dir.path(), &error));
    EXPECT_FALSE(error.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("this is not a database"));
}

TEST(OwnDb, StoreLackingATableIsReported) {
    QTemporaryDir dir;
    QString error;
    {
        auto db = OwnDb::open(dir.path(), &error);
        QSqlQuery q(db->database());
        ASSERT_TRUE(q.exec("DROP TABLE cTable"));
    }
    EXPECT_FALSE(OwnDb::open(dir.path(), &error));
    EXPECT_TRUE(error.contains("cTable"));
}

// Another program changes the tables while the store is open. A column it dropped is read as
// gone (on the store's connection a double-quoted name the table lacks is an error, never a text
// of its letters); a table it dropped is missing, and restoreTable makes it again, empty, while a
// table that is there keeps its rows.
TEST(OwnDb, TablesChangedByAnotherProgramAreReadAsTheyAreNow) {
    QTemporaryDir dir;
    QString error;
    auto db = OwnDb::open(dir.path(), &error);
    ASSERT_TRUE(db) << error.toStdString();
    QSqlQuery q(db->database());
    ASSERT_TRUE(q.exec("INSERT INTO structureTable1 (\"标记\", \"纸宽\") VALUES ('甲', '210')"));
    ASSERT_TRUE(q.exec("INSERT INTO aTable (\"地址\") VALUES ('地址')"));
    EXPECT_FALSE(QSqlQuery(db->database()).exec("SELECT \"不是列\" FROM structureTable1"));
    // The columns are read, and kept.
    ASSERT_EQ(db->openTable("structureTable1")->field("标记"), Value("甲"));
    ASSERT_TRUE(db->openTable("bTable")->isOpen());
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(db->path());
        ASSERT_TRUE(other.open());
        QSqlQuery changes(other);
        ASSERT_TRUE(changes.exec("ALTER TABLE structureTable1 DROP COLUMN \"标记\""));
        ASSERT_TRUE(changes.exec("DROP TABLE bTable"));
    }
    QSqlDatabase::removeDatabase("other");

    StoreError failure;
    const RecordsetPtr settings = db->openTable("structureTable1", &failure);
    EXPECT_FALSE(failure.failed());
    ASSERT_TRUE(settings->isOpen());
    EXPECT_EQ(settings->fieldCount(), 58);
    EXPECT_EQ(settings->fieldIndex("标记"), -1);
    EXPECT_EQ(settings->field("纸宽"), Value("210"));
    EXPECT_FALSE(db->openTable("bTable", &failure)->isOpen());
    EXPECT_TRUE(failure.tableMissing());
    EXPECT_FALSE(failure.ofStore());
    EXPECT_EQ(failure.failureMessage("不能读取"), "不能读取：缺少数据表：bTable");

    EXPECT_FALSE(db->restoreTable("bTable").failed());
    EXPECT_FALSE(db->restoreTable("aTable").failed());
    const RecordsetPtr b = db->openTable("bTable", &failure);
    EXPECT_FALSE(failure.failed());
    ASSERT_TRUE(b->isOpen());
    EXPECT_EQ(b->fieldCount(), 8);
    EXPECT_EQ(b->recordCount(), 0);
    EXPECT_EQ(db->openTable("aTable")->recordCount(), 1);
    EXPECT_TRUE(db->restoreTable("sqlite_master").failed());  // only the program's own tables
}

// Another program changes a table and puts it back, by statements or by restoring the store
// whole from a backup (SQLite's backup API, as sqlite3's ".restore" does): each read sees the
// table as it is now, whichever columns the read before it found, with no restart between.
TEST(OwnDb, ATableChangedAndPutBackByAnotherProgramIsReadAsItIsNow) {
    QTemporaryDir dir;
    QString error;
    auto db = OwnDb::open(dir.path(), &error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_TRUE(QSqlQuery(db->database())
                    .exec("INSERT INTO structureTable1 (\"标记\", \"纸宽\") VALUES ('甲', '210')"));
    const QString store = db->path();
    const QString whole = dir.filePath("whole.db"), noTag = dir.filePath("noTag.db");
    ASSERT_TRUE(storetest::copyStoreAsAnotherProgram(store, whole));
    const auto changed = [&](const char* statement) {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(store);
        const bool done = other.open() && QSqlQuery(other).exec(QString::fromUtf8(statement));
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("other");
        return done;
    };
    const struct {
        const char* change;
        std::function<bool()> make;
        bool table;      // the table is there
        bool tagColumn;  // with its column 标记
        Value tag;       // holding this in its row
    } steps[] = {
        {"as made", [] { return true; }, true, true, Value("甲")},
        {"the tag column dropped",
         [&] {
             return changed("ALTER TABLE structureTable1 DROP COLUMN \"标记\"") &&
                    storetest::copyStoreAsAnotherProgram(store, noTag);
         },
         true, false, Value()},
        {"restored whole", [&] { return storetest::copyStoreAsAnotherProgram(whole, store); }, true,
         true, Value("甲")},
        {"restored without the tag column",
         [&] { return storetest::copyStoreAsAnotherProgram(noTag, store); }, true, false, Value()},
        {"the tag column added again",
         [&] { return changed("ALTER TABLE structureTable1 ADD COLUMN \"标记\" TEXT(10)"); }, true,
         true, Value()},
        {"the table dropped", [&] { return changed("DROP TABLE structureTable1"); }, false, false,
         Value()},
        {"the table restored whole",
         [&] { return storetest::copyStoreAsAnotherProgram(whole, store); }, true, true,
         Value("甲")},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        ASSERT_TRUE(step.make());
        StoreError failure;
        const RecordsetPtr settings = db->openTable("structureTable1", &failure);
        ASSERT_EQ(settings->isOpen(), step.table) << failure.failureMessage("").toStdString();
        EXPECT_EQ(failure.tableMissing(), !step.table);
        if (!step.table) continue;
        EXPECT_FALSE(failure.failed());
        EXPECT_EQ(settings->recordCount(), 1);
        EXPECT_EQ(settings->field("纸宽"), Value("210"));
        EXPECT_EQ(settings->fieldIndex("标记") >= 0, step.tagColumn);
        if (step.tagColumn) {
            EXPECT_EQ(settings->field("标记"), step.tag);
        }
    }
}

TEST(OwnDb, EmptyFileIsAnEmptyStoreAndGetsItsTables) {
    QTemporaryDir dir;
    {
        QFile f(dir.filePath("CorvelBank.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString error;
    auto db = OwnDb::open(dir.path(), &error);
    ASSERT_TRUE(db) << error.toStdString();
    for (const QString& table : OwnDb::tableNames()) EXPECT_TRUE(db->openTable(table)->isOpen());
    db.reset();
    EXPECT_TRUE(OwnDb::open(dir.path(), &error)) << error.toStdString();  // and opens again
}

TEST(OwnDb, UnusableStoreIsReportedWithItsPathAndWhatToDo) {
    struct Case {
        const char* why;
        void (*make)(const QString& path);
    } cases[] = {
        {"已损坏，或不是本程序的数据库",
         [](const QString& path) {
             QFile f(path);
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray("SQLite format 3? no, a damaged store").repeated(100));
         }},
        {"不是一个文件", [](const QString& path) { QDir().mkpath(path); }},
        {"缺少数据表：aTable",
         [](const QString& path) {
             QString error;
             auto db = OwnDb::open(QFileInfo(path).path(), &error);
             QSqlQuery q(db->database());
             q.exec("DROP TABLE aTable");
         }},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("CorvelBank.db");
        c.make(path);
        QString error;
        EXPECT_FALSE(OwnDb::open(dir.path(), &error)) << c.why;
        EXPECT_EQ(error.toStdString(),
                  QStringLiteral("本程序的数据库 %1 %2。\n请把这个文件移到别处（或改名），然后"
                                 "重新启动本程序：程序会新建一个空的数据库。")
                      .arg(QDir::toNativeSeparators(path), QString::fromUtf8(c.why))
                      .toStdString());
    }
}

TEST(OwnDb, AStoreInUseIsNotToBeMovedAway) {
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(OwnDb::open(dir.path(), &error)) << error.toStdString();
    const QString path = dir.filePath("CorvelBank.db");
    {
        // Another program writing: it holds the store until it ends (the store waits for it a
        // few seconds first).
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other");
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec("BEGIN EXCLUSIVE"));
        EXPECT_FALSE(OwnDb::open(dir.path(), &error));
        EXPECT_EQ(
            error.toStdString(),
            QStringLiteral("本程序的数据库 %1 无法读取（数据库正被另一个程序使用）。\n请关闭"
                           "正在使用它的程序（例如另一个正在运行的本程序），然后重新启动本程序。")
                .arg(QDir::toNativeSeparators(path))
                .toStdString());
        hold.exec("ROLLBACK");
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    EXPECT_TRUE(OwnDb::open(dir.path(), &error)) << error.toStdString();
}

namespace {

// The death tests' child processes run the test again up to their statement; they find the
// cases' folders, made once by the test itself, through this variable.
constexpr char kFoldersVariable[] = "ENVLABELS_TEST_OWNDB_FOLDERS";

// What the child process lives under while it makes the store.
enum class Condition {
    None,
    // Without root's rights, so that the folders' and files' permissions hold.
    Unprivileged,
    // A full disk: every positioned write, which is how SQLite writes, fails with ENOSPC.
    DiskFull,
};

// Exit codes of the child.
enum OpenEnd { Opened = 0, Refused = 1, ConditionNotMade = 2 };

// In the child process: opens the store in `folder` under `condition`; the message on the error
// stream.
[[noreturn]] void openIn(const QString& folder, Condition condition) {
    const bool made = condition == Condition::Unprivileged ? storetest::giveUpRoot()
                      : condition == Condition::DiskFull   ? storetest::refuseWritesAsAFullDisk()
                                                           : true;
    if (!made) std::_Exit(ConditionNotMade);
    QString error;
    const bool opened = OwnDb::open(folder, &error) != nullptr;
    std::fprintf(stderr, "%s\n", qPrintable(error));
    std::fflush(stderr);
    std::_Exit(opened ? Opened : Refused);
}

}  // namespace

TEST(OwnDb, AStoreThatCannotBeMadeSaysWhyAndWhatHelps) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString longName(300, QLatin1Char('a'));
    const struct {
        const char* name;
        Condition condition;
        QString below;  // the store's folder, below the case's folder
        void (*make)(const QDir& folder);
        const char* reason;
        const char* advice;
        QStringList left;  // what the case's folder holds afterwards
    } cases[] = {
        {"through-a-file",
         Condition::None,
         "file/sub",
         [](const QDir& folder) { QFile(folder.filePath("file")).open(QIODevice::WriteOnly); },
         "路径中有一项不是文件夹",
         "请确认这个文件夹存在并且可以写入，",
         {"file"}},
        {"missing-folder",
         Condition::None,
         "gone/sub",
         nullptr,
         "文件夹不存在",
         "请确认这个文件夹存在并且可以写入，",
         {}},
        {"long-name",
         Condition::None,
         longName,
         nullptr,
         "文件名或路径太长",
         "请把本程序放到路径短一些的文件夹中，",
         {}},
        {"journal-a-folder",
         Condition::None,
         ".",
         [](const QDir& folder) { folder.mkdir("CorvelBank.db-journal"); },
         "CorvelBank.db-journal：是一个文件夹，不是文件",
         "请把它移到别处（或改名），",
         {"CorvelBank.db-journal"}},
        {"read-only-folder",
         Condition::Unprivileged,
         ".",
         [](const QDir& folder) {
             QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther);
         },
         "没有写入权限",
         "请确认这个文件夹可以写入，",
         {}},
        {"read-only-empty-store",
         Condition::Unprivileged,
         ".",
         [](const QDir& folder) {
             QFile store(folder.filePath("CorvelBank.db"));
             store.open(QIODevice::WriteOnly);
             store.setPermissions(QFile::ReadOwner | QFile::ReadOther);
             QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777));
         },
         "没有写入权限",
         "请确认这个文件可以写入（或把它移到别处），",
         {"CorvelBank.db"}},
        {"full-disk",
         Condition::DiskFull,
         ".",
         nullptr,
         "磁盘已满",
         "请在这个文件夹所在的磁盘上腾出空间，",
         {}},
    };
    const storetest::SharedFolder shared(kFoldersVariable, storetest::SharedFolder::OpenToAll);
    ASSERT_TRUE(shared.isValid());
    const bool inChild = shared.inChild();
    const QDir folders(qEnvironmentVariable(kFoldersVariable));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QDir folder(folders.filePath(QString::fromLatin1(c.name)));
        const QString storeFolder = QDir::cleanPath(folder.filePath(c.below));
        const QString store = QDir(storeFolder).filePath("CorvelBank.db");
        if (!inChild) {
            ASSERT_TRUE(QDir().mkpath(folder.path()));
            if (c.make) c.make(folder);
        }
        EXPECT_EXIT(openIn(storeFolder, c.condition), ::testing::ExitedWithCode(Refused),
                    testsupport::regexLiteral(
                        QStringLiteral("无法新建本程序的数据库 %1（%2）。\n%3然后重新启动本程序。")
                            .arg(QDir::toNativeSeparators(store), QString::fromUtf8(c.reason),
                                 QString::fromUtf8(c.advice))));
        if (inChild) continue;
        EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), c.left);
        if (c.left.contains("CorvelBank.db")) {
            EXPECT_EQ(QFileInfo(store).size(), 0);  // stays empty
        }
    }
}

namespace {

// The open store's tests: the folders the test made, found by its child processes.
constexpr char kRunningVariable[] = "ENVLABELS_TEST_OWNDB_RUNNING";

// Rows of the class table columns, `count` of them, each some 40 characters.
std::vector<Value> classRows(int count) {
    std::vector<Value> cells;
    for (int i = 0; i < count; ++i) {
        cells.emplace_back(QString::number(100000 + i));
        cells.emplace_back(QStringLiteral("北京市海淀区中关村大街第%1号").arg(i));
        for (int c = 2; c < 8; ++c) cells.emplace_back(QStringLiteral("值%1").arg(i));
    }
    return cells;
}

const QStringList& classColumns() {
    static const QStringList names = {"邮编", "地址",       "单位", "人名",
                                      "职务", "唯一性代码", "部门", "备用名"};
    return names;
}

int rowsOf(OwnDb& db, const QString& table) {
    QSqlQuery q(db.database());
    return q.exec(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)) && q.next()
               ? q.value(0).toInt()
               : -1;
}

QString integrityOf(OwnDb& db) {
    QSqlQuery q(db.database());
    return q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next() ? q.value(0).toString()
                                                                        : QString();
}

// In the child process: the message of a failure of the store, on the error stream, and the end.
[[noreturn]] void endWith(const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::fflush(stderr);
    std::_Exit(message.isEmpty() ? Opened : Refused);
}

}  // namespace

// Rows written in a transaction, as the program writes them, fail on the open store: the message
// names what failed, the store's full path and the reason, and then what helps, as at start-up;
// nothing is written and no journal stays behind.
TEST(OwnDb, AFailureOfTheOpenStoreSaysWhatFailedWhyAndWhatHelps) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class Cause { FullDisk, FileSizeLimit, ReadOnlyStore, ReadOnlyFolder, InUse };
    const struct {
        const char* name;
        Cause cause;
        const char* reason;
        const char* advice;  // a regular expression
    } cases[] = {
        {"full-disk", Cause::FullDisk, "磁盘已满",
         "请在这个文件夹所在的磁盘上腾出空间，然后再试一次。"},
        {"file-size-limit", Cause::FileSizeLimit, "文件大小超出限制",
         "本程序的文件大小上限（ulimit -f）只有 [0-9]+ KB，而本程序的数据库已有 [0-9]+ "
         "KB（写入时还会变大）：请放宽或取消这个上限（例如 ulimit -f unlimited），"
         "然后重新启动本程序。"},
        {"read-only-store", Cause::ReadOnlyStore, "没有写入权限",
         "请确认这个文件可以写入，然后重新启动本程序。"},
        {"read-only-folder", Cause::ReadOnlyFolder, "没有写入权限",
         "请确认这个文件夹可以写入，然后再试一次。"},
        {"in-use", Cause::InUse, "数据库正被另一个程序使用",
         "请关闭正在使用它的程序（例如另一个正在运行的本程序），然后再试一次。"},
    };
    const storetest::SharedFolder shared(kRunningVariable, storetest::SharedFolder::OpenToAll);
    ASSERT_TRUE(shared.isValid());
    const bool inChild = shared.inChild();
    const QDir folders(qEnvironmentVariable(kRunningVariable));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = folders.filePath(QString::fromLatin1(c.name));
        const QString store = QDir(folder).filePath(QString::fromLatin1(OwnDb::kFileName));
        QString error;
        if (!inChild) {
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(OwnDb::open(folder, &error)) << error.toStdString();
            // Another user's folder, or file, that this user may only read.
            const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ReadOther | QFileDevice::ExeOwner |
                                  QFileDevice::ExeGroup | QFileDevice::ExeOther;
            const auto open = QFileDevice::Permissions(0x7777);
            if (c.cause == Cause::ReadOnlyStore) {
                ASSERT_TRUE(QFile::setPermissions(store, readOnly & ~QFileDevice::ExeOwner &
                                                             ~QFileDevice::ExeGroup &
                                                             ~QFileDevice::ExeOther));
                ASSERT_TRUE(QFile::setPermissions(folder, open));
            } else if (c.cause == Cause::ReadOnlyFolder) {
                ASSERT_TRUE(QFile::setPermissions(store, QFileDevice::Permissions(0x6666)));
                ASSERT_TRUE(QFile::setPermissions(folder, readOnly));
            }
        }
        // Another program holds the store while the child writes.
        const QString other = QStringLiteral("other-%1").arg(c.name);
        std::unique_ptr<QSqlQuery> hold;
        if (!inChild && c.cause == Cause::InUse) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
            db.setDatabaseName(store);
            ASSERT_TRUE(db.open());
            hold = std::make_unique<QSqlQuery>(db);
            // It writes: this program may still read the store, not write it.
            ASSERT_TRUE(hold->exec("BEGIN IMMEDIATE"));
        }
        const qint64 storeBytes = QFileInfo(store).size();
        EXPECT_EXIT(
            {
                const bool unprivileged =
                    c.cause == Cause::ReadOnlyStore || c.cause == Cause::ReadOnlyFolder;
                if (unprivileged && !storetest::giveUpRoot()) std::_Exit(ConditionNotMade);
                const std::shared_ptr<OwnDb> db = OwnDb::open(folder, &error);
                if (!db) endWith(error);
                // The limit lets the store be written as it is, not grow much.
                if ((c.cause == Cause::FullDisk && !storetest::refuseWritesAsAFullDisk()) ||
                    (c.cause == Cause::FileSizeLimit &&
                     !storetest::limitFileSize(storeBytes + 4096)))
                    std::_Exit(ConditionNotMade);
                StoreError failure = db->beginTransaction();
                if (!failure.failed())
                    failure = db->appendRows("aTable", classColumns(), classRows(3000));
                if (failure.failed())
                    static_cast<void>(db->rollback());
                else
                    failure = db->commit();
                endWith(failure.failureMessage("不能写入数据表 aTable"));
            },
            testing::ExitedWithCode(Refused),
            testsupport::regexLiteral(
                QStringLiteral("不能写入数据表 aTable：本程序的数据库 %1 "
                               "无法写入（%2）。\n")
                    .arg(QDir::toNativeSeparators(store), QString::fromUtf8(c.reason))) +
                c.advice);
        if (inChild) continue;
        if (hold) {
            hold->exec("ROLLBACK");
            hold.reset();
            QSqlDatabase::removeDatabase(other);
        }
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        EXPECT_FALSE(QFile::exists(store + "-journal"));
        const std::shared_ptr<OwnDb> db = OwnDb::open(folder, &error);
        ASSERT_TRUE(db) << error.toStdString();
        EXPECT_EQ(rowsOf(*db, "aTable"), 0);
        EXPECT_EQ(integrityOf(*db), "ok");
    }
}

// A failure of the store ends the whole transaction, a savepoint's and the one around it: what
// either wrote is undone, a write after it is refused rather than made outside a transaction,
// and the outer commit fails with the same reason.
TEST(OwnDb, AFailureOfTheStoreEndsEveryLevelOfTheTransaction) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const storetest::SharedFolder shared(kRunningVariable);
    ASSERT_TRUE(shared.isValid());
    const bool inChild = shared.inChild();
    const QString folder = qEnvironmentVariable(kRunningVariable);
    const QString store = QDir(folder).filePath(QString::fromLatin1(OwnDb::kFileName));
    QString error;
    if (!inChild) {
        const std::shared_ptr<OwnDb> db = OwnDb::open(folder, &error);
        ASSERT_TRUE(db) << error.toStdString();
        ASSERT_FALSE(db->appendRows("bTable", classColumns(), classRows(2)).failed());
        ASSERT_FALSE(db->appendRows("aTable", classColumns(), classRows(2000)).failed());
    }
    // The disk has room for the store as it was made: the tables' first pages can still be
    // written, aTable's rows no longer (nor the journal they take).
    const qint64 madeBytes = 12 * 4096;
    EXPECT_EXIT(
        {
            const std::shared_ptr<OwnDb> db = OwnDb::open(folder, &error);
            if (!db) endWith(error);
            if (!storetest::refuseWritesAsAFullDisk(madeBytes)) std::_Exit(ConditionNotMade);
            QStringList said;
            auto mustGoThrough = [](const StoreError& step, const QString& otherwise) {
                if (step.failed()) endWith(otherwise + step.reason());
            };
            mustGoThrough(db->beginTransaction(), QStringLiteral("未能开始："));
            mustGoThrough(db->clearTable("bTable"), QStringLiteral("未能开始："));
            mustGoThrough(db->beginTransaction(), QStringLiteral("未能开始："));
            const StoreError cleared = db->clearTable("aTable");
            if (!cleared.failed()) endWith(QStringLiteral("aTable 已清空"));
            said << cleared.failureMessage("不能清空数据表 aTable");
            // The next write, which the disk would still take, is not made on its own: it is
            // refused with the failure that ended the transaction.
            const StoreError written = db->appendRows("cTable", classColumns(), classRows(1));
            if (!written.failed()) endWith(QStringLiteral("cTable 已写入"));
            said << written.failureMessage("不能写入数据表 cTable");
            if (db->rollback().failed()) endWith(QStringLiteral("保存点未能撤销"));
            const StoreError committed = db->commit();
            if (!committed.failed()) endWith(QStringLiteral("已提交"));
            said << committed.failureMessage("不能提交");
            // Then the store takes a transaction again.
            mustGoThrough(db->beginTransaction(), QStringLiteral("未能再开始："));
            mustGoThrough(db->rollback(), QStringLiteral("未能再开始："));
            endWith(said.join('\n'));
        },
        testing::ExitedWithCode(Refused),
        testsupport::regexLiteral(
            QStringLiteral("不能清空数据表 aTable：本程序的数据库 %1 无法写入（磁盘已满）。\n"
                           "请在这个文件夹所在的磁盘上腾出空间，然后再试一次。\n"
                           "不能写入数据表 cTable：本程序的数据库 %1 无法写入（磁盘已满）。\n"
                           "请在这个文件夹所在的磁盘上腾出空间，然后再试一次。\n"
                           "不能提交：本程序的数据库 %1 无法写入（磁盘已满）。\n"
                           "请在这个文件夹所在的磁盘上腾出空间，然后再试一次。\n")
                .arg(QDir::toNativeSeparators(store))));
    if (inChild) return;
    EXPECT_FALSE(QFile::exists(store + "-journal"));
    const std::shared_ptr<OwnDb> db = OwnDb::open(folder, &error);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_EQ(rowsOf(*db, "aTable"), 2000);
    EXPECT_EQ(rowsOf(*db, "bTable"), 2);
    EXPECT_EQ(rowsOf(*db, "cTable"), 0);
    EXPECT_EQ(integrityOf(*db), "ok");
}

// Another program holding the store: a statement waits for it, with the hourglass up, and goes
// through once it lets go. When it does not within the limit, the statement fails with the store
// in use, and so does every later statement of the same user's action, at once, the
// transaction's rules kept; once the program is back in its event loop, the next action waits
// again. An action is the event the program's loop delivers: a box it shows runs a loop of its
// own, which ends nothing. A read that only refreshes what is shown does not wait at all.
TEST(OwnDb, AStoreHeldByAnotherProgramIsWaitedForOnceAnAction) {
    QTemporaryDir dir;
    QString error;
    const std::shared_ptr<OwnDb> db = OwnDb::open(dir.path(), &error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_FALSE(db->appendRows("aTable", classColumns(), classRows(2)).failed());
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "holder");
    other.setDatabaseName(db->path());
    ASSERT_TRUE(other.open());
    QSqlQuery hold(other);

    // The waits take no time here; they are counted, with how long each has waited and the naps
    // taken without the hourglass. The other program lets go in the nap `letGoIn` counts down to.
    int begun = 0, naps = 0, napsWithoutHourglass = 0, waitedMs = 0, letGoIn = 0;
    OwnDb::setBusyNap([&](int ms, int before) {
        if (before == 0) ++begun;
        ++naps;
        waitedMs = before + ms;
        const QCursor* shown = QGuiApplication::overrideCursor();
        if (!shown || shown->shape() != Qt::WaitCursor) ++napsWithoutHourglass;
        if (letGoIn > 0 && --letGoIn == 0) hold.exec("ROLLBACK");
    });
    struct SystemNapsBack {
        ~SystemNapsBack() { OwnDb::setBusyNap({}); }
    } systemNapsBack;
    const QString inUse = QStringLiteral("数据库正被另一个程序使用");

    // Let go during the wait: the table is read.
    ASSERT_TRUE(hold.exec("BEGIN EXCLUSIVE"));
    letGoIn = 5;
    StoreError failure;
    EXPECT_EQ(db->openTable("aTable", &failure)->recordCount(), 2);
    EXPECT_FALSE(failure.failed());
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(naps, 5);

    // Held throughout: the four class tables read in one action wait once, for the whole limit,
    // and each fails with the store in use.
    ASSERT_TRUE(hold.exec("BEGIN EXCLUSIVE"));
    begun = 0;
    for (const char* table : {"aTable", "bTable", "cTable", "dTable"}) {
        EXPECT_FALSE(db->openTable(table, &failure)->isOpen()) << table;
        EXPECT_TRUE(failure.ofStore()) << table;
        EXPECT_EQ(failure.reason(), inUse) << table;
    }
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(waitedMs, OwnDb::kBusyLimitMs);
    // A transaction of the same action: its write fails at once with the same failure, which
    // ends the transaction, and its commit fails with it.
    ASSERT_FALSE(db->beginTransaction().failed());
    const StoreError cleared = db->clearTable("aTable");
    EXPECT_TRUE(cleared.ofStore());
    EXPECT_EQ(cleared.reason(), inUse);
    const StoreError committed = db->commit();
    EXPECT_TRUE(committed.ofStore());
    EXPECT_EQ(committed.reason(), inUse);
    EXPECT_EQ(begun, 1);
    // Let go within the action: the next statement goes through at once.
    ASSERT_TRUE(hold.exec("ROLLBACK"));
    EXPECT_EQ(db->openTable("aTable", &failure)->recordCount(), 2);
    EXPECT_FALSE(failure.failed());
    EXPECT_EQ(begun, 1);

    // The action has ended: held again, the next one waits again.
    QCoreApplication::processEvents();
    ASSERT_TRUE(hold.exec("BEGIN EXCLUSIVE"));
    EXPECT_TRUE(db->clearTable("bTable").ofStore());
    EXPECT_EQ(begun, 2);

    QCoreApplication::processEvents();
    begun = 0;
    // The box's loop ends nothing: after it, the click's statements fail at once.
    storetest::deliver([&] {
        EXPECT_TRUE(db->clearTable("bTable").ofStore());
        storetest::runBoxLoop();
        const StoreError after = db->clearTable("bTable");
        EXPECT_EQ(after.reason(), inUse);
        EXPECT_EQ(begun, 1);
    });
    // The next click waits again.
    storetest::deliver([&] { EXPECT_TRUE(db->clearTable("bTable").ofStore()); });
    EXPECT_EQ(begun, 2);

    // A read that only refreshes what is shown fails at once, without the hourglass, and leaves
    // the action's one wait to what follows it.
    QCoreApplication::processEvents();
    begun = 0;
    EXPECT_FALSE(db->openTable("aTable", &failure, OwnDb::IfHeld::FailAtOnce)->isOpen());
    EXPECT_TRUE(failure.inUse());
    EXPECT_EQ(failure.reason(), inUse);
    EXPECT_EQ(begun, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(db->clearTable("bTable").inUse());
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(napsWithoutHourglass, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    hold.exec("ROLLBACK");
    hold.finish();
    other.close();
}
