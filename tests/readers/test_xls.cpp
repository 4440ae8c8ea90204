// The Excel reader against the workbooks that tests/fixtures/make_xls.py wrote (BIFF8 by
// xlwt, BIFF5 by hand); the expected values are what the script put in.
#include "platform/sourceconnection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "readers/readertest.h"

using namespace platform;
using namespace readertest;

namespace {

const QString kBook = QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/addresses.xls");
const QString kBiff5 = QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/biff5.xls");

}  // namespace

TEST(XlsReader, SheetsColumnsAndValues) {
    const auto c = SourceConnection::open(SourceKind::Xls, kBook);
    ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
    EXPECT_EQ(c->tableNames(),
              (QStringList{QStringLiteral("通讯录"), QStringLiteral("空表"), "Sheet3"}));

    const TablePtr t = c->readTable(QStringLiteral("通讯录"));
    ASSERT_TRUE(t);
    // The first row names the columns; a blank heading is named by its column number.
    EXPECT_EQ(
        columnNames(t),
        (QStringList{QStringLiteral("邮政编码"), QStringLiteral("通信地址"), QStringLiteral("单位"),
                     "F4", QStringLiteral("姓名"), QStringLiteral("数量"), QStringLiteral("日期"),
                     QStringLiteral("时间"), QStringLiteral("时刻"), QStringLiteral("备注")}));
    ASSERT_EQ(t->rowCount(), 3);
    const QString expected[3][10] = {
        {"100080", QStringLiteral("北京市海淀区中关村大街1号"),
         QStringLiteral("\u3000全角空格单位\u3000"), "x", QStringLiteral(" 张三 "), "12.5",
         "2021-3-4", "2021-3-4 5:06:07", "10:30:00", QStringLiteral("多行\n文本\t制表")},
        {"200001", "", QStringLiteral("上海某公司"), "", QStringLiteral("李四"), "-3", "", "", "",
         ""},
        {"13912345678", QStringLiteral("广州市天河区"), "", "", QStringLiteral("王五"), "0.1",
         "1999-12-31", "", "", "a\\b"},
    };
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 10; ++col)
            EXPECT_EQ(text(t, r, col), expected[r][col]) << r << "," << col;

    // Blank cells are null; dates are dates; a text postcode stays text.
    EXPECT_TRUE(t->cell(1, 1).isNull());
    EXPECT_TRUE(t->cell(1, 0).isText());
    EXPECT_EQ(t->cell(0, 6), Value(QDate(2021, 3, 4)));
    // Sizes: columns holding text (or nothing) 255, numbers and dates 8.
    const int sizes[] = {255, 255, 255, 255, 255, 8, 8, 8, 255, 255};
    for (int col = 0; col < 10; ++col) EXPECT_EQ(t->columns[col].definedSize, sizes[col]) << col;
}

TEST(XlsReader, EmptySheetAndHeadingsThatAreNotText) {
    const auto c = SourceConnection::open(SourceKind::Xls, kBook);
    ASSERT_TRUE(c->isOpen());
    const TablePtr empty = c->readTable(QStringLiteral("空表"));
    ASSERT_TRUE(empty);  // an empty sheet opens, with nothing in it
    EXPECT_EQ(empty->columnCount(), 0);
    EXPECT_EQ(empty->rowCount(), 0);

    const TablePtr t = c->readTable("sheet3");  // sheet names ignore case
    ASSERT_TRUE(t);
    EXPECT_EQ(columnNames(t), (QStringList{"2001", "F2", "2020-1-2"}));
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(text(t, 0, 1), "b");

    QString error;
    EXPECT_FALSE(c->readTable("Sheet3$", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(XlsReader, Biff5WithCodePage936) {
    const auto c = SourceConnection::open(SourceKind::Xls, kBiff5);
    ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
    EXPECT_EQ(c->tableNames(), QStringList{QStringLiteral("通讯录")});
    const TablePtr t = c->readTable(QStringLiteral("通讯录"));
    ASSERT_TRUE(t);
    EXPECT_EQ(columnNames(t), (QStringList{QStringLiteral("邮编"), QStringLiteral("地址"),
                                           QStringLiteral("姓名")}));
    ASSERT_EQ(t->rowCount(), 119);
    EXPECT_EQ(text(t, 0, 0), "100001");
    EXPECT_EQ(text(t, 0, 1), QStringLiteral("北京市第1街"));
    EXPECT_EQ(text(t, 118, 2), QStringLiteral("用户119"));
}

TEST(XlsReader, FilesThatCannotBeRead) {
    QTemporaryDir dir;
    const QByteArray book = fileBytes(kBook);
    QByteArray biff5 = fileBytes(kBiff5);
    ASSERT_FALSE(book.isEmpty());
    // A few bytes claiming a 65 535 x 256 sheet: refused before any cell is allocated.
    const int dims = biff5.indexOf(QByteArray("\x00\x02\x0A\x00", 4));
    ASSERT_GT(dims, 0);
    QByteArray huge = biff5;
    huge[dims + 6] = '\xFF';
    huge[dims + 7] = '\xFF';
    huge[dims + 10] = '\x00';
    huge[dims + 11] = '\x01';
    // Damage FreeXL reads past its buffers on (found by fuzzing) is refused before FreeXL
    // sees the file: a directory entry whose name claims more than its 64-byte field, ...
    QByteArray longName = book;
    const int entry = longName.indexOf(QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
    ASSERT_GT(entry, 0);
    longName[entry + 64] = '\x22';
    longName[entry + 65] = '\x22';
    // The same for a cell's text longer than its record, and a directory outside the file.
    QByteArray longLabel = biff5;
    const int label = longLabel.indexOf(QByteArray("\x04\x02\x0C\x00", 4));
    ASSERT_GT(label, 0);
    longLabel[label + 10] = '\xEE';
    QByteArray farDirectory = book;
    farDirectory[0x33] = '\xB3';
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty.xls", QByteArray()},
        {"long_name.xls", longName},
        {"long_label.xls", longLabel},
        {"far_directory.xls", farDirectory},
        {"text.xls", QByteArray("Name,Address\nZhang,Beijing\n")},
        {"half.xls", book.left(book.size() / 2)},
        {"header.xls", book.left(512)},
        {"huge.xls", huge},
    };
    for (const Case& k : cases) {
        const QString path = dir.filePath(QString::fromLatin1(k.name));
        ASSERT_TRUE(writeFile(path, k.bytes));
        const auto c = SourceConnection::open(SourceKind::Xls, path);
        EXPECT_FALSE(c->isOpen()) << k.name;
        EXPECT_FALSE(c->error().isEmpty()) << k.name;
        EXPECT_FALSE(c->readTable("Sheet1")) << k.name;
    }
    EXPECT_FALSE(SourceConnection::open(SourceKind::Xls, dir.filePath("missing.xls"))->isOpen());
}
