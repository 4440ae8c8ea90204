#include "data/owndb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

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
        db->beginTransaction();
        for (int i = 0; i < 3; ++i) {
            classes->addNew();
            classes->setField("地址", Value(QStringLiteral("地址%1").arg(i)));
            ASSERT_TRUE(classes->update());
        }
        db->commit();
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
    EXPECT_TRUE(db->clearTable("bTable"));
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
        const char* what;
        void (*make)(const QString& path);
    } cases[] = {
        {"not a database",
         [](const QString& path) {
             QFile f(path);
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray("SQLite format 3? no, a damaged store").repeated(100));
         }},
        {"a folder", [](const QString& path) { QDir().mkpath(path); }},
        {"lacking a table",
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
        EXPECT_FALSE(OwnDb::open(dir.path(), &error)) << c.what;
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("移到别处"))) << error.toStdString();
    }
}
