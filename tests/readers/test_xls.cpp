// The Excel reader against the workbooks that tests/fixtures/make_xls.py wrote (BIFF8 by
// xlwt, BIFF5 by hand) and workbooks built in memory (xlsbuilder.h); the expected values are
// what was put in.
#include "data/sourceconnection.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

#include "basic/encoding.h"
#include "data/readers/xlsformat.h"
#include "data/readers/xlsreader.h"
#include "readers/readertest.h"
#include "readers/xlrdcompare.h"
#include "readers/xlsbuilder.h"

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

    // A name the workbook does not have: no system error, no damage.
    ReadError error;
    EXPECT_FALSE(c->readTable("Sheet3$", &error));
    EXPECT_EQ(error.kind, ReadFailure::NoTable);
    EXPECT_EQ(error.systemError, 0);
    EXPECT_EQ(error.detail, "the workbook has no sheet Sheet3$");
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
    // Damage found by fuzzing the reader library used before: a directory entry whose name
    // claims more than its 64-byte field, ...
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
    // A BIFF5 workbook whose text is in a code page no decoder here knows (Johab).
    QByteArray johab = biff5;
    const int codePage = johab.indexOf(QByteArray("\x42\x00\x02\x00\xA8\x03", 6));
    ASSERT_GT(codePage, 0);
    johab.replace(codePage + 4, 2, QByteArray("\x51\x05", 2));
    // Damage in a sheet's records refuses that sheet when it is read; damage elsewhere
    // refuses the workbook when it is opened. Each with its kind of failure.
    struct Case {
        const char* name;
        QByteArray bytes;
        ReadFailure kind;
        bool inSheet = false;
    } cases[] = {
        {"empty.xls", QByteArray(), ReadFailure::NotSupported},
        {"long_name.xls", longName, ReadFailure::Damaged},
        {"long_label.xls", longLabel, ReadFailure::Damaged, true},
        {"far_directory.xls", farDirectory, ReadFailure::Damaged},
        {"johab.xls", johab, ReadFailure::NotSupported},
        {"text.xls", QByteArray("Name,Address\nZhang,Beijing\n"), ReadFailure::NotSupported},
        {"half.xls", book.left(book.size() / 2), ReadFailure::CutShort},
        {"header.xls", book.left(512), ReadFailure::CutShort},
        {"signature.xls", book.left(100), ReadFailure::CutShort},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString path = dir.filePath(QString::fromLatin1(k.name));
        ASSERT_TRUE(writeFile(path, k.bytes));
        const auto c = SourceConnection::open(SourceKind::Xls, path);
        EXPECT_EQ(c->isOpen(), k.inSheet);
        ReadError why = c->failure();
        EXPECT_FALSE(c->readTable(k.inSheet ? QStringLiteral("通讯录") : "Sheet1", &why));
        EXPECT_EQ(why.kind, k.kind) << why.detail.toStdString();
        EXPECT_FALSE(why.detail.isEmpty());
        EXPECT_EQ(why.systemError, 0);
        EXPECT_EQ(why.codePage, k.bytes == johab ? 1361 : 0);
    }
    const auto missing = SourceConnection::open(SourceKind::Xls, dir.filePath("missing.xls"));
    EXPECT_FALSE(missing->isOpen());
    EXPECT_EQ(missing->failure().kind, ReadFailure::CannotRead);
}

namespace {

using namespace xlsbuilder;

QByteArray rk(int row, int col, uint32_t value, int xf = 0) {
    return record(0x027E, cell(row, col, xf) + u32(value));
}
QByteArray formula(int row, int col, const QByteArray& result, int xf = 0, int type = 0x0006) {
    return record(type, cell(row, col, xf) + result + u16(0) + u32(0) + u16(0));
}
QByteArray special(int kind, int value = 0) {  // a formula result that is no number
    return u8(kind) + u8(0) + u8(value) + u8(0) + u16(0) + u16(0xFFFF);
}

// The globals of a BIFF8 workbook whose one worksheet follows them: code page, number
// formats and XFs, a hidden worksheet 表一 and a chart sheet, and the shared strings `sst`
// (the SST record and its CONTINUE records, already built).
QByteArray globals8(const QByteArray& sst, const QByteArray& before = QByteArray()) {
    auto build = [&](uint32_t sheetAt) {
        QByteArray g = bof8(0x0005) + before + record(0x0042, u16(1200));
        g += record(0x041E, u16(164) + text16(QStringLiteral("yyyy/m/d;@"), false));
        g += record(0x041E, u16(165) + text16(QStringLiteral("[Red]0.00\"d\""), false));
        g += record(0x041E, u16(166) + text16(QStringLiteral("\"Date: \"yyyy-mm-dd"), false));
        for (int format : {0, 164, 14, 20, 22, 165, 166}) g += xf(format);
        g += record(0x0085, u32(sheetAt) + u8(1) + u8(0) + u8(2) + u8(1) +
                                chars(QStringLiteral("表一"), true));
        g += record(0x0085, u32(0) + u8(0) + u8(2) + u8(6) + u8(0) + QByteArray("Chart1"));
        return g + sst + record(0x000A);
    };
    return build(static_cast<uint32_t>(build(0).size()));
}

// Three shared strings: 甲; 东京 with a formatting run and a phonetic guide whose data runs
// on into the first CONTINUE record; 上海市 + `tail`, split in its characters between the two
// CONTINUE records, two bytes a character before and one after (its count says 6).
QByteArray sst8(const QByteArray& tail = "abc") {
    const QByteArray tokyo = u16(2) + u8(0x0D) + u16(1) + u32(8) +
                             chars(QStringLiteral("东京"), true) + u32(0x00010000) +
                             QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    const QByteArray first =
        u32(5) + u32(3) + text16(QStringLiteral("甲")) + tokyo.left(tokyo.size() - 5);
    const QByteArray second =
        tokyo.right(5) + u16(6) + u8(1) + chars(QStringLiteral("上海市"), true);
    const QByteArray third = u8(0) + tail;
    return record(0x00FC, first) + record(0x003C, second) + record(0x003C, third);
}

QByteArray sheet8(const QByteArray& cells) {
    return bof8(0x0010) + record(0x0200, u32(0) + u32(3) + u16(0) + u16(5) + u16(0)) + cells +
           window2() + record(0x000A);
}

// Every kind of cell record of BIFF8.
QByteArray cells8() {
    QByteArray c;
    // Headings: shared strings, a LABEL, a whole number.
    c += record(0x00FD, cell(0, 0) + u32(0));
    c += record(0x0204, cell(0, 1) + text16(QStringLiteral("名字")));
    c += record(0x00FD, cell(0, 2) + u32(1));
    c += rk(0, 3, (7 << 2) | 2);
    // A MULRK of a whole number, 12.34 kept as 1234 / 100 and a date; a time; a formula whose
    // text result comes in a STRING record (after a shared formula) that runs on into a CONTINUE.
    c += record(0x00BD, u16(1) + u16(0) + u16(0) + u32((5 << 2) | 2) + u16(0) +
                            u32((1234 << 2) | 3) + u16(1) + u32((44259u << 2) | 2) + u16(2));
    c += record(0x0203, cell(1, 3, 3) + f64(0.5));
    c += formula(1, 4, special(0));
    c += record(0x04BC, range(1, 1, 4, 4) + QByteArray(4, '\0'));
    c += record(0x0207, u16(4) + u8(1) + chars(QStringLiteral("合计"), true));
    c += record(0x003C, u8(0) + QByteArray("AB"));
    // Formula results true, an error and empty text; a BOOLERR error and false; formatted
    // blanks to their right, which make no columns.
    c += formula(2, 0, special(1, 1));
    c += formula(2, 1, special(2, 0x07));
    c += formula(2, 2, special(3));
    c += record(0x0205, cell(2, 3) + u8(0x2A) + u8(1));
    c += record(0x0205, cell(2, 4) + u8(0) + u8(0));
    c += record(0x00BE, u16(2) + u16(5) + u16(0) + u16(0) + u16(6));
    // A date and time, a number whose format has a "d" only in quotes, a date whose format
    // starts with quoted text, and the long shared string.
    c += record(0x0203, cell(3, 0, 4) + f64(44259.75));
    c += record(0x0203, cell(3, 1, 5) + f64(3.5));
    c += record(0x0203, cell(3, 2, 6) + f64(45000));
    c += record(0x00FD, cell(3, 3) + u32(2));
    // An embedded chart: its records belong to the chart, not to the sheet.
    c += bof8(0x0020) + record(0x0203, cell(9, 9) + f64(1)) + record(0x000A);
    return c;
}

// A BIFF5 workbook (the stream "Book") of one worksheet, Sheet1, in code page `codePage`, with
// `globals` among the globals' records and `cells` between the sheet's BOF and EOF.
QByteArray book5(int codePage, const QByteArray& globals, const QByteArray& cells) {
    auto bof5 = [](int kind) { return record(0x0809, u16(0x0500) + u16(kind) + u32(0)); };
    auto build = [&](uint32_t at) {
        return bof5(0x0005) + record(0x0042, u16(codePage)) + xf(0, false) + globals +
               record(0x0085, u32(at) + u8(0) + u8(0) + u8(6) + QByteArray("Sheet1")) +
               record(0x000A);
    };
    const QByteArray g = build(static_cast<uint32_t>(build(0).size()));
    return compoundFile(g + bof5(0x0010) + cells + window2(false) + record(0x000A),
                        QStringLiteral("Book"));
}
// A BIFF5 cell's text, or a formula's text result, as its bytes are written.
QByteArray label5(int row, int col, const QByteArray& bytes) {
    return record(0x0204, cell(row, col) + u16(bytes.size()) + bytes);
}
QByteArray string5(const QByteArray& bytes) {
    return record(0x0207, u16(bytes.size()) + bytes);
}

// Reads `sheet` of a workbook in memory, by default its first sheet.
platform::TablePtr readBuilt(const QByteArray& file, ReadError* error,
                             const QString& sheet = QString()) {
    platform::readers::BufferSource source(file);
    const auto book = platform::readers::XlsWorkbook::open(source, error);
    if (!book) return nullptr;
    if (book->sheetNames().isEmpty()) return nullptr;
    return book->readSheet(sheet.isEmpty() ? book->sheetNames().first() : sheet, error);
}

}  // namespace

TEST(XlsReader, EveryCellRecordOfBiff8) {
    const QByteArray file = compoundFile(globals8(sst8()) + sheet8(cells8()));
    platform::readers::BufferSource source(file);
    ReadError error;
    const auto book = platform::readers::XlsWorkbook::open(source, &error);
    ASSERT_TRUE(book) << error.detail.toStdString();
    // The hidden worksheet is listed, the chart is not.
    EXPECT_EQ(book->sheetNames(), QStringList{QStringLiteral("表一")});
    const TablePtr t = book->readSheet(QStringLiteral("表一"), &error);
    ASSERT_TRUE(t) << error.detail.toStdString();
    EXPECT_EQ(columnNames(t), (QStringList{QStringLiteral("甲"), QStringLiteral("名字"),
                                           QStringLiteral("东京"), "7", "F5"}));
    ASSERT_EQ(t->rowCount(), 3);
    const char* expected[3][5] = {
        {"5", "12.34", "2021-3-4", "12:00:00", "合计AB"},
        {"True", nullptr, "", nullptr, "False"},
        {"2021-3-4 18:00:00", "3.5", "2023-3-15", "上海市abc", nullptr},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) {
            if (!expected[r][c])
                EXPECT_TRUE(t->cell(r, c).isNull())
                    << r << "," << c << " " << text(t, r, c).toStdString();
            else
                EXPECT_EQ(text(t, r, c), QString::fromUtf8(expected[r][c])) << r << "," << c;
        }
    EXPECT_EQ(t->cell(0, 0), Value(int64_t(5)));  // a whole number stays one
    EXPECT_EQ(t->cell(0, 2), Value(QDate(2021, 3, 4)));
    EXPECT_TRUE(t->cell(1, 0) == Value(true));

    // The same workbook in a version-4 compound file (4 096-byte sectors) reads the same.
    const TablePtr v4 = readBuilt(
        compoundFile(globals8(sst8()) + sheet8(cells8()), QStringLiteral("Workbook"), 12), &error);
    ASSERT_TRUE(v4) << error.detail.toStdString();
    EXPECT_EQ(columnNames(v4), columnNames(t));
    ASSERT_EQ(v4->cellCount(), t->cellCount());
    for (size_t i = 0; i < t->cellCount(); ++i) EXPECT_EQ(v4->cellAt(i), t->cellAt(i)) << i;
}

TEST(XlsReader, RecordsOfASecondSheetRefuseTheSheet) {
    // A sheet has one DIMENSIONS, one WINDOW2 for each window of the workbook (WINDOW1), no
    // BOF but an embedded chart's and no value twice in a cell: more is a second sheet's records
    // run into it (or, for a cell, a writer that wrote it twice: the refusal names the cell). A
    // blank holds no value: writers put one in a cell and a value after it. The workbook of every
    // cell record, read as itself or refused, by what its sheet holds.
    const QByteArray window1 = record(0x003D, QByteArray(18, '\0'));
    const QByteArray window2 = record(0x023E, QByteArray(18, '\0'));
    const QByteArray macro = bof8(0x0040) + record(0x0203, cell(9, 9) + f64(1)) + record(0x000A);
    const struct {
        const char* what;
        QByteArray windows;  // the WINDOW1 records of the globals
        QByteArray more;     // records after the cells
        bool reads;
        QByteArray before = {};                             // records before the cells
        const char* says = "the records of another sheet";  // where refused
    } cases[] = {
        // The sheet holds one WINDOW2 (sheet8); `more` adds others.
        {"a WINDOW2 for each of two windows", window1 + window1, window2, true},
        {"two WINDOW2 in a workbook of one window", window1, window2, false},
        {"three WINDOW2 for two windows", window1 + window1, window2 + window2, false},
        // One lost: a WINDOW2 of BIFF5 made an RK of its length (10 bytes) would show a cell.
        {"one WINDOW2 for two windows",
         window1 + window1,
         {},
         false,
         {},
         "lacks the settings of a window"},
        {"a second DIMENSIONS", {}, record(0x0200, QByteArray(14, '\0')), false},
        {"a macro sheet within it", {}, macro, false},
        {"a worksheet within it", {}, sheet8(QByteArray()), false},
        {"a number at A1 again",
         {},
         record(0x0203, cell(0, 0) + f64(1)),
         false,
         {},
         "the cell A1 is written twice"},
        {"a text at AB3 again",
         {},
         label8(2, 27, QStringLiteral("again")),
         false,
         label8(2, 27, QStringLiteral("once")),
         "the cell AB3 is written twice"},
        {"a blank over a value", {}, record(0x0201, cell(2, 4)), true},
        {"a row of blanks over values",
         {},
         record(0x00BE, u16(1) + u16(0) + u16(0) + u16(0) + u16(0) + u16(2)),
         true},
        {"a blank, then a value", {}, {}, true, record(0x0201, cell(3, 0))},
        {"a blank where no cell is", {}, record(0x0201, cell(3, 4)), true},
    };
    ReadError error;
    const TablePtr sound = readBuilt(compoundFile(globals8(sst8()) + sheet8(cells8())), &error);
    ASSERT_TRUE(sound) << error.detail.toStdString();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ReadError why;
        const TablePtr t = readBuilt(
            compoundFile(globals8(sst8(), k.windows) + sheet8(k.before + cells8() + k.more)), &why);
        if (!k.reads) {
            EXPECT_FALSE(t);
            EXPECT_EQ(why.kind, ReadFailure::Damaged);
            EXPECT_TRUE(why.detail.contains(QLatin1String(k.says))) << why.detail.toStdString();
            EXPECT_EQ(why.cellWrittenTwice.isEmpty(), !QByteArray(k.says).contains("twice"));
            continue;
        }
        ASSERT_TRUE(t) << why.detail.toStdString();
        ASSERT_EQ(t->cellCount(), sound->cellCount());
        for (size_t i = 0; i < t->cellCount(); ++i) EXPECT_EQ(t->cellAt(i), sound->cellAt(i)) << i;
    }
}

TEST(XlsReader, WhatWritersLeaveBetweenAndAroundSheetsReads) {
    // Sheets whose BOF is of the other version's length, as Excel's save as 5.0/95 leaves them,
    // and a chart no entry names after the last sheet, read; sheets of one name (ignoring case)
    // are refused, since only one of them could be reached by it.
    auto bof5 = [](int kind, bool biff8Length) {
        return biff8Length ? record(0x0809, u16(0x0600) + u16(kind) + QByteArray(12, '\0'))
                           : record(0x0809, u16(0x0500) + u16(kind) + u16(0) + u16(0));
    };
    auto cellsOf = [](int k) {
        QByteArray cells;
        const QStringList heading{QStringLiteral("邮编"), QStringLiteral("地址")};
        for (int c = 0; c < 2; ++c) {
            const QByteArray text = encodeCp936(heading[c]);
            cells += record(0x0204, cell(0, c) + u16(text.size()) + text);
        }
        for (int r = 1; r <= 3; ++r) {
            cells += record(0x0203, cell(r, 0) + f64((k + 1) * 100000 + r));
            const QByteArray text = encodeCp936(QStringLiteral("北京市第%1街").arg(10 * k + r));
            cells += record(0x0204, cell(r, 1) + u16(text.size()) + text);
        }
        return cells;
    };
    // A BIFF5 workbook of sheets named `names`, sheet k starting with BIFF8's BOF where
    // `biff8Bof` says, followed by `after`.
    auto workbook5 = [&](const QStringList& names, const std::vector<bool>& biff8Bof,
                         const QByteArray& after = QByteArray()) {
        std::vector<QByteArray> sheets;
        for (int k = 0; k < names.size(); ++k)
            sheets.push_back(bof5(0x0010, biff8Bof[k]) + cellsOf(k) + window2(false) +
                             record(0x000A));
        auto globals = [&](uint32_t at) {
            QByteArray g = bof5(0x0005, false) + record(0x0042, u16(936)) + xf(0, false);
            for (int k = 0; k < names.size(); ++k) {
                const QByteArray name = encodeCp936(names[k]);
                g += record(0x0085, u32(at) + u8(0) + u8(0) + u8(name.size()) + name);
                at += static_cast<uint32_t>(sheets[k].size());
            }
            return g + record(0x000A);
        };
        QByteArray stream = globals(static_cast<uint32_t>(globals(0).size()));
        for (const QByteArray& sheet : sheets) stream += sheet;
        return compoundFile(stream + after, QStringLiteral("Book"));
    };
    auto expectSheet = [&](const QByteArray& file, const QString& sheet, int k) {
        SCOPED_TRACE(sheet.toStdString());
        ReadError error;
        const TablePtr t = readBuilt(file, &error, sheet);
        ASSERT_TRUE(t) << error.detail.toStdString();
        EXPECT_EQ(columnNames(t), (QStringList{QStringLiteral("邮编"), QStringLiteral("地址")}));
        ASSERT_EQ(t->rowCount(), 3);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(text(t, r, 0), QString::number((k + 1) * 100000 + r + 1));
            EXPECT_EQ(text(t, r, 1), QStringLiteral("北京市第%1街").arg(10 * k + r + 1));
        }
    };
    const QStringList names{QStringLiteral("甲表"), QStringLiteral("乙表"), QStringLiteral("丙表")};
    const QByteArray chart =
        bof5(0x0020, false) + record(0x1002, QByteArray(16, '\0')) + record(0x000A);
    for (const auto& [what, file] : std::vector<std::pair<const char*, QByteArray>>{
             {"BIFF5", workbook5(names, {false, false, false})},
             {"乙表 with BIFF8's BOF", workbook5(names, {false, true, false})},
             {"every sheet with BIFF8's BOF", workbook5(names, {true, true, true})},
             {"a chart no entry names after the last sheet",
              workbook5(names, {false, false, false}, chart)}}) {
        SCOPED_TRACE(what);
        for (int k = 0; k < 3; ++k) expectSheet(file, names[k], k);
    }
    // BIFF8 with a sheet starting with BIFF5's BOF.
    ReadError error;
    const TablePtr sound = readBuilt(compoundFile(globals8(sst8()) + sheet8(cells8())), &error);
    ASSERT_TRUE(sound) << error.detail.toStdString();
    QByteArray biff5Bof = bof5(0x0010, false) +
                          record(0x0200, u32(0) + u32(3) + u16(0) + u16(5) + u16(0)) + cells8() +
                          window2() + record(0x000A);
    const TablePtr shortBof = readBuilt(compoundFile(globals8(sst8()) + biff5Bof), &error);
    ASSERT_TRUE(shortBof) << error.detail.toStdString();
    ASSERT_EQ(shortBof->cellCount(), sound->cellCount());
    for (size_t i = 0; i < sound->cellCount(); ++i)
        EXPECT_EQ(shortBof->cellAt(i), sound->cellAt(i)) << i;

    // Two sheets of one name, and two whose names differ only in case, beside a third.
    for (const QStringList& same :
         {QStringList{names[0], names[1], names[0]},
          QStringList{QStringLiteral("Sheet"), names[1], QStringLiteral("SHEET")}}) {
        SCOPED_TRACE(same.join(QLatin1Char(',')).toStdString());
        const QByteArray file = workbook5(same, {false, false, false});
        readers::BufferSource source(file);
        const auto book = readers::XlsWorkbook::open(source, &error);
        ASSERT_TRUE(book) << error.detail.toStdString();
        EXPECT_EQ(book->sheetNames(), same);
        for (const QString& name : {same[0], same[2]}) {
            ReadError why;
            EXPECT_FALSE(book->readSheet(name, &why));
            EXPECT_TRUE(why.detail.contains(QLatin1String("another sheet has the same name")))
                << why.detail.toStdString();
        }
        expectSheet(file, names[1], 1);
    }
}

namespace {

// A record of Excel 97 on (0x0800-0x08FF) of `length` bytes: its own id first, then zeros.
QByteArray frt(int type, int length) {
    return record(type, u16(type) + QByteArray(length - 2, '\0'));
}

}  // namespace

TEST(XlsReader, RecordsRealWritersLeaveRead) {
    // What public workbooks of real writers hold that the record rules would otherwise refuse:
    // each workbook reads as the one without it (or with the plain form of the record).
    auto margin = [](int type) { return record(type, f64(0.75)); };
    const QByteArray label = cell(5, 9) + text16("ab", false);
    const QByteArray boolErr = cell(5, 9) + u8(1) + u8(0);
    const struct {
        const char* name;
        QByteArray globals, sheet;  // records before the globals' own, and before the cells
        QByteArray plainSheet = {};
    } cases[] = {
        {"a lone zero record after each margin record (BOOK_in_capitals.xls)",
         {},
         margin(0x0026) + record(0) + margin(0x0027) + record(0) + margin(0x0028) + record(0)},
        {"a record of id 0 with a body (59074.xls)", {}, record(0, QByteArray(6, '\x01'))},
        {"chart colours among the globals", record(0x105C, QByteArray(14, '\0')), {}},
        {"the Jet engine's record in a sheet (28772.xls)",
         {},
         record(0x0034, QByteArray(42, '\0'))},
        {"Excel 2010's record in a sheet (53972.xls)", {}, frt(0x08C8, 17)},
        {"Excel 2010's record among the globals (48180.xls)", frt(0x08D6, 12), {}},
        {"Excel 2010's records in a chart (48180.xls)",
         {},
         bof8(0x0020) + frt(0x08C9, 12) + frt(0x08CA, 12) + frt(0x08CB, 12) + record(0x000A)},
        {"chart records beyond the documentation in a chart (64130.xls)",
         {},
         bof8(0x0020) + record(0x1052, u16(0)) + record(0x1053, u16(0)) + record(0x1054, u16(0)) +
             record(0x1055, u16(0)) + record(0x1057, u16(0)) + record(0x1058, u16(0)) +
             record(0x000A)},
        {"an array formula and a data table after their FORMULA",
         {},
         formula(5, 9, f64(2)) + record(0x0221, range(5, 5, 9, 9) + QByteArray(8, '\0')) +
             formula(6, 9, f64(3)) + record(0x0236, range(6, 7, 9, 9) + QByteArray(10, '\0')),
         formula(5, 9, f64(2)) + formula(6, 9, f64(3))},
        {"a query table's records after its QSI (45365.xls, MRExtraLines.xls)",
         {},
         record(0x01AD, QByteArray(26, '\0')) + record(0x00DC, QByteArray(12, '\0')) +
             frt(0x0802, 32) + frt(0x0803, 28) + frt(0x0805, 51)},
        {"an embedded chart of chart records",
         {},
         bof8(0x0020) + record(0x1001, u16(0)) + record(0x1033) + record(0x1034) + record(0x000A)},
        {"two bytes after a LABEL's text (51670.xls)",
         {},
         record(0x0204, label + "zz"),
         record(0x0204, label)},
        {"a BOOLERR of 9 bytes (countblankExamples.xls)",
         {},
         record(0x0205, boolErr + u8(0)),
         record(0x0205, boolErr)},
        {"a COLINFO of 11 bytes (53984.xls)", {}, record(0x007D, QByteArray(11, '\0'))},
        {"an INTERFACEEND of two bytes (47251.xls)", record(0x00E2, u16(0)), {}},
        {"an empty HEADER of two bytes (61287.xls)", {}, record(0x0014, u16(0))},
        {"an empty style name of two bytes (OddStyleRecord.xls)",
         record(0x0293, u16(0) + u16(0)),
         {}},
        {"a NOTE with two bytes after its author (47251_1.xls)",
         {},
         record(0x001C, cell(7, 11) + u16(10000) + u16(0) + u8(0) + u16(0))},
        {"a SELECTION of 8-byte ranges (64130.xls)",
         {},
         record(0x001D,
                u8(3) + u16(1) + u16(1) + u16(0) + u16(1) + u16(1) + u16(1) + u16(1) + u16(1))},
        {"an array formula's constant after its tokens",
         {},
         record(0x0006, cell(5, 9) + f64(2) + u16(0) + u32(0) + u16(8) + u8(0x60) +
                            QByteArray(7, '\0') + u8(1) + u16(0) + u8(1) + f64(2) + u8(2) + u16(2) +
                            u8(0) + "ab") +
             record(0x0221, range(5, 5, 9, 10) + QByteArray(8, '\0')),
         record(0x0006, cell(5, 9) + f64(2) + u16(0) + u32(0) + u16(0))},
        {"a pivot table's records after its SXVIEW, a drawing selection",
         {},
         record(0x00B0, QByteArray(44, '\0')) + record(0x00B1, QByteArray(10, '\0')) +
             record(0x00F5, u16(1) + u16(0)) +
             record(0x00ED, u16(0) + u16(0xF119) + u32(16) + QByteArray(16, '\x01'))},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ReadError error;
        const TablePtr sound =
            readBuilt(compoundFile(globals8(sst8()) + sheet8(k.plainSheet + cells8())), &error);
        ASSERT_TRUE(sound) << error.detail.toStdString();
        const TablePtr t = readBuilt(
            compoundFile(globals8(sst8(), k.globals) + sheet8(k.sheet + cells8())), &error);
        ASSERT_TRUE(t) << error.detail.toStdString();
        ASSERT_EQ(columnNames(t), columnNames(sound));
        ASSERT_EQ(t->cellCount(), sound->cellCount());
        for (size_t i = 0; i < sound->cellCount(); ++i)
            EXPECT_EQ(t->cellAt(i), sound->cellAt(i)) << i;
    }
    // A DIMENSIONS of 16 bytes (61045_govdocs1_626534.xls).
    ReadError error;
    EXPECT_TRUE(readBuilt(compoundFile(globals8(sst8()) + bof8(0x0010) +
                                       record(0x0200, u32(0) + u32(3) + u16(0) + u16(5) + u32(0)) +
                                       cells8() + window2() + record(0x000A)),
                          &error))
        << error.detail.toStdString();
}

TEST(XlsReader, Biff5FormulaTextsAndWindows) {
    // Gnumeric's BIFF5 export in code page 1200 writes a formula's text result byte for byte
    // or as UTF-16 without saying which, as it writes a cell's: a result is read as its own
    // bytes tell, and one they do not tell refuses the sheet (周杰李 has the bytes of hTpgNg).
    const QByteArray names = label5(0, 0, "Names");  // an odd count: byte for byte
    auto withResult = [&](const QByteArray& bytes, const QByteArray& globals = QByteArray()) {
        return book5(1200, globals, names + formula(1, 0, special(0)) + string5(bytes));
    };
    const QString zhou = QStringLiteral("周杰李");
    const QByteArray zhouBytes(reinterpret_cast<const char*>(zhou.utf16()), 6);
    ASSERT_EQ(zhouBytes, "hTpgNg");
    const QString bj = QStringLiteral("北京");
    const struct {
        const char* name;
        QByteArray file;
        const char* reads;  // nullptr: refused
    } cases[] = {
        {"a postcode (〱〰ㄵ has no GBK code)", withResult("100051"), "100051"},
        {"UTF-16 (a byte from 0x80)",
         withResult(QByteArray(reinterpret_cast<const char*>(bj.utf16()), 4)), "北京"},
        {"周杰李, the bytes of hTpgNg", withResult(zhouBytes), nullptr},
        // BIFF5's WINDOW1 is 18 bytes; the writer of 64130.xls gives it 10.
        {"a WINDOW1 of 10 bytes (64130.xls)",
         withResult("100051", record(0x003D, QByteArray(10, '\0'))), "100051"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ReadError why;
        const TablePtr t = readBuilt(k.file, &why);
        if (!k.reads) {
            EXPECT_FALSE(t);
            EXPECT_EQ(why.kind, ReadFailure::NotSupported) << why.detail.toStdString();
            EXPECT_TRUE(why.untoldText);
            continue;
        }
        ASSERT_TRUE(t) << why.detail.toStdString();
        EXPECT_EQ(columnNames(t), QStringList{"Names"});
        ASSERT_EQ(t->rowCount(), 1);
        EXPECT_EQ(text(t, 0, 0), QString::fromUtf8(k.reads));
    }
    ReadError why;
    EXPECT_FALSE(readBuilt(withResult("100051", record(0x003D, QByteArray(12, '\0'))), &why));
    EXPECT_TRUE(why.detail.contains(QLatin1String("another length"))) << why.detail.toStdString();
}

TEST(XlsReader, Biff2To4SingleSheetFiles) {
    // The same sheet in the three bare record streams of Excel 2.x, 3.0 and 4.0, with code
    // page 936 text, a date by the second FORMAT record and a formula's text result.
    const QByteArray name = encodeCp936(QStringLiteral("姓名"));
    const QByteArray zhang = encodeCp936(QStringLiteral("张三"));
    for (int version : {2, 3, 4}) {
        SCOPED_TRACE(version);
        const bool b2 = version == 2;
        auto head = [&](int row, int col, int format) {
            // BIFF2: three attribute bytes, the number format in the second; later an XF index.
            return b2 ? u16(row) + u16(col) + u8(0) + u8(format) + u8(0) : cell(row, col, format);
        };
        auto str = [&](const QByteArray& bytes) {
            return (b2 ? u8(bytes.size()) : u16(bytes.size())) + bytes;
        };
        const int bof = version == 2 ? 0x0009 : version == 3 ? 0x0209 : 0x0409;
        QByteArray s =
            record(bof, u16(version == 2 ? 2 : version * 0x100) + u16(0x0010) + u16(0) + u16(0));
        s += record(0x0042, u16(936));
        for (const char* f : {"General", "yyyy-mm-dd"}) {
            const QByteArray fb(f);
            s += record(version == 4 ? 0x041E : 0x001E,
                        (version == 4 ? u16(0) : QByteArray()) + u8(fb.size()) + fb);
        }
        if (!b2)  // XF 0 and 1 name formats 0 and 1
            for (int f : {0, 1})
                s += record(version == 3 ? 0x0243 : 0x0443, u8(0) + u8(f) + QByteArray(10, '\0'));
        s += record(b2 ? 0x0000 : 0x0200, u16(0) + u16(2) + u16(0) + u16(4));
        s += record(b2 ? 0x0004 : 0x0204, head(0, 0, 0) + str(name));
        s += record(b2 ? 0x0004 : 0x0204, head(0, 1, 0) + str("Born"));
        s += record(b2 ? 0x0004 : 0x0204, head(0, 2, 0) + str("Count"));
        s += record(b2 ? 0x0004 : 0x0204, head(0, 3, 0) + str("Ok"));
        s += record(b2             ? 0x0006
                    : version == 3 ? 0x0206
                                   : 0x0406,
                    head(1, 0, 0) + special(0) + (b2 ? u8(0) + u8(0) : u16(0) + u16(0)));
        s += record(b2 ? 0x0007 : 0x0207, str(zhang));
        s += record(b2 ? 0x0003 : 0x0203, head(1, 1, 1) + f64(44259));
        s += b2 ? record(0x0002, head(1, 2, 0) + u16(42)) : rk(1, 2, (42 << 2) | 2);
        s += record(b2 ? 0x0005 : 0x0205, head(1, 3, 0) + u8(1) + u8(0));
        s += record(0x000A);
        ReadError error;
        const TablePtr t = readBuilt(s, &error);
        ASSERT_TRUE(t) << error.detail.toStdString();
        EXPECT_EQ(t->name, "Sheet1");
        EXPECT_EQ(columnNames(t), (QStringList{QStringLiteral("姓名"), "Born", "Count", "Ok"}));
        ASSERT_EQ(t->rowCount(), 1);
        EXPECT_EQ(text(t, 0, 0), QStringLiteral("张三"));
        EXPECT_EQ(text(t, 0, 1), "2021-3-4");
        EXPECT_EQ(text(t, 0, 2), "42");
        EXPECT_EQ(text(t, 0, 3), "True");
    }
}

TEST(XlsReader, DamagedAndEncryptedWorkbooksAreRefused) {
    const QByteArray sound = compoundFile(globals8(sst8()) + sheet8(cells8()));
    ReadError error;
    ASSERT_TRUE(readBuilt(sound, &error)) << error.detail.toStdString();

    auto patched = [&](int at, const QByteArray& bytes) {
        QByteArray f = sound;
        f.replace(at, bytes.size(), bytes);
        return f;
    };
    const int fat = 512, stream = 1536;
    const QByteArray g = globals8(sst8());
    const int firstCell = stream + g.size() + 20 + 18;  // after the sheet's BOF and DIMENSIONS
    // The shared strings with one bytes in them changed: the table's count of strings, the last
    // string's count of characters.
    auto sstWith = [&](const QByteArray& was, const QByteArray& is) {
        QByteArray globals = g;
        globals.replace(globals.indexOf(was), was.size(), is);
        return compoundFile(globals + sheet8(cells8()));
    };
    const QByteArray lastString = u16(6) + u8(1) + chars(QStringLiteral("上海市"), true);
    // The cells without the STRING record (and its CONTINUE) of the formula's text result.
    QByteArray noString = cells8();
    const int stringAt = noString.indexOf(u16(0x0207) + u16(7));
    ASSERT_GT(stringAt, 0);
    noString.remove(stringAt, 11 + 7);
    // A sheet's first record: a BOF of 4 bytes (an older version's, spelled in a cell), or of
    // Excel 4.0's record id.
    const QByteArray shortBof = record(0x0809, u16(0x0600) + u16(0x0010));
    const QByteArray bof4Id = record(0x0409, u16(0x0600) + u16(0x0010) + QByteArray(12, '\0'));
    auto sheetFrom = [](const QByteArray& bof) {
        return bof + record(0x0200, u32(0) + u32(3) + u16(0) + u16(5) + u16(0)) + cells8() +
               record(0x000A);
    };
    // A sheet's cells, a NUMBER, then `after`.
    auto afterNumber = [&](const QByteArray& after) {
        return compoundFile(g + sheet8(cells8() + record(0x0203, cell(4, 0) + f64(1)) + after));
    };
    // An Excel 4.0 file is its record stream: one that ends inside its records is cut short.
    const QByteArray bare4 = record(0x0409, u16(0x0400) + u16(0x0010) + u16(0) + u16(0)) +
                             record(0x0204, cell(0, 0) + u16(4) + "Name");
    using F = ReadFailure;
    struct Case {
        const char* name;
        QByteArray bytes;
        F kind;
        const char* reason;
        const char* sheet = nullptr;  // the sheet read, else the first
    } cases[] = {
        {"stream chain loops", patched(fat + 4 * 3, u32(2)), F::Damaged, "loops"},
        {"stream chain leaves the file", patched(fat + 4 * 3, u32(5000)), F::Damaged,
         "leaves the file"},
        {"directory chain leaves the file", patched(0x30, u32(90000)), F::Damaged,
         "leaves the file"},
        {"FAT sector outside the file", patched(0x4C, u32(90000)), F::Damaged, "leaves the file"},
        {"cut inside a sector", sound.left(sound.size() - 1000), F::CutShort, "cut short"},
        {"cut after a sector", sound.left(sound.size() - 1024), F::CutShort, "cut short"},
        {"record past the stream", compoundFile(g + bof8(0x0010) + u16(0x0203) + u16(4000)),
         F::Damaged, "past the end"},
        {"sheet without its end",
         compoundFile(g + bof8(0x0010) + record(0x0203, cell(0, 0) + f64(1))), F::Damaged,
         "no end"},
        {"sheet not where the workbook says", patched(stream + g.size(), u16(0x0203)), F::Damaged,
         "not where"},
        {"text longer than its record", patched(firstCell + 24, u16(200)), F::Damaged,
         "longer than its record"},
        {"shared string longer than its records",
         compoundFile(globals8(sst8("ab")) + sheet8(cells8())), F::Damaged,
         "longer than its records"},
        {"shared string not there", patched(firstCell + 10, u32(3)), F::Damaged, "not there"},
        {"shared string bytes left over", compoundFile(globals8(sst8("abcd")) + sheet8(cells8())),
         F::Damaged, "holds more than its strings"},
        {"shared strings counted one less", sstWith(u32(5) + u32(3), u32(5) + u32(2)), F::Damaged,
         "holds more than its strings"},
        {"shared strings counted one more", sstWith(u32(5) + u32(3), u32(5) + u32(4)), F::Damaged,
         "longer than its records"},
        {"last shared string counted one character less",
         sstWith(lastString, u16(5) + lastString.mid(2)), F::Damaged,
         "holds more than its strings"},
        {"last shared string's characters made wide", sstWith(u8(0) + "abc", u8(1) + "abc"),
         F::Damaged, "longer than its records"},
        {"formula's text result missing before the next cell", compoundFile(g + sheet8(noString)),
         F::Damaged, "text result is missing"},
        {"formula's text result missing at the sheet's end",
         compoundFile(g + sheet8(cells8() + formula(5, 0, special(0)))), F::Damaged,
         "text result is missing"},
        {"record of no version in the globals",
         compoundFile(globals8(sst8(), record(0x4A00, "xxxx")) + sheet8(cells8())), F::Damaged,
         "no Excel version"},
        {"record of no version in a sheet",
         compoundFile(g + sheet8(cells8() + record(0x8A00, QByteArray(8, 'x')))), F::Damaged,
         "no Excel version"},
        {"record of no version within an embedded chart",
         compoundFile(g + sheet8(bof8(0x0020) + record(0x2000) + record(0x000A) + cells8())),
         F::Damaged, "no Excel version"},
        // Bytes no record of its place can be: a block of zeros, a sector from elsewhere, a bit
        // flipped in a record's header.
        {"zeros among the globals' records",
         compoundFile(globals8(sst8(), QByteArray(512, '\0')) + sheet8(cells8())), F::Damaged,
         "zero bytes where records should be"},
        {"zeros among a sheet's records",
         compoundFile(g + sheet8(cells8() + QByteArray(512, '\0'))), F::Damaged,
         "zero bytes where records should be"},
        {"two zero records after a margin record",
         compoundFile(g + sheet8(record(0x0026, f64(0.75)) + QByteArray(8, '\0') + cells8())),
         F::Damaged, "zero bytes where records should be"},
        {"a cell of Excel 2.1 in a BIFF8 sheet",
         compoundFile(g + sheet8(cells8() + record(0x0003, cell(4, 0) + u8(0) + f64(1)))),
         F::Damaged, "out of its place"},
        {"a chart's record in a sheet",
         compoundFile(g + sheet8(cells8() + record(0x1002, QByteArray(16, '\0')))), F::Damaged,
         "out of its place"},
        {"a cell in the globals",
         compoundFile(globals8(sst8(), record(0x0203, cell(0, 0) + f64(1))) + sheet8(cells8())),
         F::Damaged, "out of its place"},
        {"shared strings in a sheet",
         compoundFile(g + sheet8(cells8() + record(0x00FC, u32(0) + u32(0)))), F::Damaged,
         "out of its place"},
        {"a pivot table's record before its SXVIEW",
         compoundFile(g + sheet8(cells8() + record(0x00F5, u16(0) + u16(0)))), F::Damaged,
         "out of its place"},
        {"a NUMBER of 16 bytes",
         compoundFile(g + sheet8(cells8() + record(0x0203, cell(4, 0) + f64(1) + u16(0)))),
         F::Damaged, "another length"},
        // An id between defined ones that no version defines: a LABELSST with a bit flipped.
        {"a record of 0x01FD among a sheet's cells",
         compoundFile(g + sheet8(cells8() + record(0x01FD, cell(4, 0) + u32(0)))), F::Damaged,
         "no Excel version"},
        {"a BLANK of 8 bytes",
         compoundFile(g + sheet8(cells8() + record(0x0201, cell(4, 0) + u16(0)))), F::Damaged,
         "another length"},
        {"a ROW of 18 bytes",
         compoundFile(g + sheet8(record(0x0208, QByteArray(18, '\0')) + cells8())), F::Damaged,
         "another length"},
        // A row of cells ends at the column it names: a bit flipped in its first column (here
        // 64 for 0) would move the row's numbers.
        {"a MULRK ending at another column than it names",
         compoundFile(g + sheet8(cells8() + record(0x00BD, u16(4) + u16(64) + u16(0) + u32(6) +
                                                               u16(0) + u32(10) + u16(1)))),
         F::Damaged, "ends at another column"},
        {"a MULBLANK ending at another column than it names",
         compoundFile(g + sheet8(cells8() + record(0x00BE, u16(4) + u16(2) + u16(0) + u16(0) +
                                                               u16(0) + u16(2)))),
         F::Damaged, "ends at another column"},
        // A shared or array formula and a data table follow their FORMULA: after anything else
        // they are another record's bytes (a MULRK whose id became 0x00BC).
        {"BIFF5's shared formula after a number (a MULRK made 0x00BC)",
         afterNumber(record(0x00BC, u16(4) + u16(0) + u16(0) + u32(6) + u16(1))), F::Damaged,
         "without its formula"},
        {"a shared formula after a number", afterNumber(record(0x04BC, QByteArray(10, '\0'))),
         F::Damaged, "without its formula"},
        {"an array formula after a number", afterNumber(record(0x0221, QByteArray(14, '\0'))),
         F::Damaged, "without its formula"},
        {"a data table after a number", afterNumber(record(0x0236, QByteArray(16, '\0'))),
         F::Damaged, "without its formula"},
        // A query table's records follow its QSI (a FORMULA whose id became 0x0806).
        {"a query table's record without its QSI (a FORMULA made 0x0806)",
         compoundFile(g + sheet8(cells8() + formula(4, 0, f64(1), 0, 0x0806))), F::Damaged,
         "out of its place"},
        {"a query table's QSISXTAG without its QSI or a pivot table",
         compoundFile(g + sheet8(cells8() + frt(0x0802, 32))), F::Damaged, "out of its place"},
        {"a query's definition without its QSI",
         compoundFile(g + sheet8(cells8() + record(0x00DC, QByteArray(12, '\0')))), F::Damaged,
         "out of its place"},
        {"a FONT whose name does not fill it",
         compoundFile(
             globals8(sst8(), record(0x0031, QByteArray(14, '\0') + u8(2) + u8(0) + "Abzz")) +
             sheet8(cells8())),
         F::Damaged, "another length"},
        {"a LABEL three bytes longer than its text",
         compoundFile(g +
                      sheet8(cells8() + record(0x0204, cell(4, 0) + text16("ab", false) + "xyz"))),
         F::Damaged, "shorter than its record"},
        {"an RSTRING whose formatting runs do not fill it",
         compoundFile(g + sheet8(cells8() + record(0x00D6, cell(4, 0) + text16("ab", false) +
                                                               u16(1) + u32(0) + u32(0)))),
         F::Damaged, "shorter than its record"},
        {"a formula's text result shorter than its record",
         compoundFile(g + sheet8(cells8() + formula(4, 0, special(0)) +
                                 record(0x0207, u16(1) + u8(0) + "xyz"))),
         F::Damaged, "shorter than its record"},
        {"a formula's text result without its formula",
         compoundFile(g + sheet8(cells8() + record(0x0207, u16(1) + u8(0) + "x"))), F::Damaged,
         "without its formula"},
        {"a formula longer than its record",
         compoundFile(
             g + sheet8(cells8() + record(0x0006, cell(4, 0) + f64(1) + u16(0) + u32(0) + u16(5)))),
         F::Damaged, "formula is longer than its record"},
        {"a formula's record holding bytes after a formula of no array",
         compoundFile(g +
                      sheet8(cells8() + record(0x0006, cell(4, 0) + f64(1) + u16(0) + u32(0) +
                                                           u16(3) + u8(0x1E) + u16(7) + "xyz"))),
         F::Damaged, "holds more than its formula"},
        // The data a formula keeps after its tokens: only an array constant's values (or a kept
        // area's ranges), exactly. A FORMULA grown over the records after it, whose number token
        // holds the byte of an array token (0x40), swallows them.
        {"a formula's record longer than its formula, 0x40 inside a number token",
         compoundFile(g + sheet8(cells8() + record(0x0006, cell(4, 0) + f64(1) + u16(0) + u32(0) +
                                                               u16(3) + u8(0x1E) + u16(0x40) +
                                                               QByteArray(512, '\x01')))),
         F::Damaged, "holds more than its formula"},
        {"a formula's record holding more than its array constant",
         compoundFile(
             g + sheet8(cells8() + record(0x0006, cell(4, 0) + f64(1) + u16(0) + u32(0) + u16(8) +
                                                      u8(0x60) + QByteArray(7, '\0') + u8(0) +
                                                      u16(0) + u8(1) + f64(2) + "xy"))),
         F::Damaged, "holds more than its formula"},
        {"a shared formula's record longer than its formula",
         compoundFile(g + sheet8(cells8() + formula(4, 0, f64(1)) +
                                 record(0x04BC, range(4, 4, 0, 0) + u8(0) + u8(1) + u16(3) +
                                                    u8(0x1E) + u16(7) + QByteArray(64, '\x01')))),
         F::Damaged, "holds more than its formula"},
        // The 1904 date system's record (2 bytes) made an EXTERNNAME, which has no room for its
        // name there: the dates would move by four years.
        {"an EXTERNNAME too short for its name",
         compoundFile(globals8(sst8(), record(0x0023, u16(1))) + sheet8(cells8())), F::Damaged,
         "another length than its parts"},
        {"a formula holding a token no version has",
         compoundFile(g + sheet8(cells8() + record(0x0006, cell(4, 0) + f64(1) + u16(0) + u32(0) +
                                                               u16(1) + u8(0x00)))),
         F::Damaged, "a token no Excel version has"},
        {"a formula's token running past it",
         compoundFile(g + sheet8(cells8() + record(0x0006, cell(4, 0) + f64(1) + u16(0) + u32(0) +
                                                               u16(2) + u8(0x1F) + u8(0)))),
         F::Damaged, "tokens run past it"},
        // A shared formula's range holds the cell of the FORMULA it follows (a MULRK made 0x04BC
        // after a formula elsewhere).
        {"a shared formula whose range does not hold its formula",
         compoundFile(g + sheet8(cells8() + formula(4, 0, f64(1)) +
                                 record(0x04BC, range(1, 1, 4, 4) + QByteArray(4, '\0')))),
         F::Damaged, "does not hold its formula"},
        // BIFF5's EXTERNSHEET: a count of characters, a type byte and the name (see
        // RecordsThatCountTheirPartsFillThem for BIFF8's records).
        {"a BIFF5 EXTERNSHEET longer than its name",
         book5(936, record(0x0017, u8(6) + u8(3) + "Sheet1" + QByteArray(16, 'x')),
               label5(0, 0, "Names")),
         F::Damaged, "another length than its parts"},
        {"a record of Excel 97 on without its own id first",
         compoundFile(g + sheet8(cells8() + record(0x0862, QByteArray(20, '\0')))), F::Damaged,
         "without its own id"},
        // The sheet list's one entry made another record of the globals (or swallowed by one):
        // a worksheet follows the globals, which name none.
        {"a sheet list that names none of the worksheets after it",
         [] {
             QByteArray stream = stream8({{QStringLiteral("表"), label8(0, 0, "x")}});
             stream.replace(stream.indexOf(u16(0x0085) + u16(10)), 2, u16(0x005C));
             return compoundFile(stream);
         }(),
         F::Damaged, "names none of its worksheets"},
        // A cell names one of the workbook's XFs, whose number format a FORMAT record defines or
        // Excel builds in (0-58): else a record of the globals is lost, and a date would show as
        // a number.
        {"a cell naming an XF past the workbook's",
         compoundFile(g + sheet8(cells8() + record(0x0203, cell(4, 0, 7) + f64(39727)))),
         F::Damaged, "a cell format that is not there"},
        {"a cell whose XF names a number format that is not there",
         compoundFile(globals8(sst8(), xf(59)) + sheet8(cells8())), F::Damaged,
         "a number format that is not there"},
        {"a shared string holding a zero character",
         compoundFile(globals8(sst8(QByteArray("a\0c", 3))) + sheet8(cells8())), F::Damaged,
         "holds zero bytes"},
        {"globals ending early", compoundFile(globals8(sst8(), record(0x000A)) + sheet8(cells8())),
         F::Damaged, "globals end before"},
        {"bytes after the last sheet", compoundFile(g + sheet8(cells8()) + "\x01\x02\x03"),
         F::Damaged, "followed by bytes of no sheet"},
        {"a chart after the last sheet holding a record of no version",
         compoundFile(g + sheet8(cells8()) + bof8(0x0020) + record(0x2000) + record(0x000A)),
         F::Damaged, "followed by bytes of no sheet"},
        {"half a sheet after the last",
         compoundFile(g + sheet8(cells8()) + bof8(0x0010) + rk(0, 0, 2)), F::Damaged,
         "followed by bytes of no sheet"},
        {"sheet starting with a BOF of 4 bytes", compoundFile(g + sheetFrom(shortBof)), F::Damaged,
         "first record is damaged"},
        {"sheet starting with Excel 4.0's BOF", compoundFile(g + sheetFrom(bof4Id)), F::Damaged,
         "first record is damaged"},
        // The chart sheet made a worksheet at offset 0, or at 表一's place, is refused when it is
        // chosen (表一 still reads: SheetAtADamagedPlaceIsRefusedAlone).
        {"sheet within the globals", patched(stream + g.indexOf("Chart1") - 3, u8(0)), F::Damaged,
         "not where", "Chart1"},
        {"sheet listed at another's place",
         patched(stream + g.indexOf("Chart1") - 8, u32(g.size()) + u8(0) + u8(0)), F::Damaged,
         "another sheet is listed at its place", "Chart1"},
        {"two string tables", compoundFile(globals8(sst8() + sst8()) + sheet8(cells8())),
         F::Damaged, "two shared string tables"},
        {"a cell beyond column IV",
         compoundFile(globals8(sst8()) + bof8(0x0010) + rk(0, 0, 2) + rk(1, 256, 2) +
                      record(0x000A)),
         F::Damaged, "beyond the last column"},
        {"encrypted",
         compoundFile(globals8(sst8(), record(0x002F, u16(1) + QByteArray(52, 'x'))) +
                      sheet8(cells8())),
         F::NotSupported, "protected by a password"},
        {"a compound file of no workbook", compoundFile(g, QStringLiteral("WordDocument")),
         F::NotSupported, "no workbook stream"},
        {"Excel 4.0 cut inside a record", bare4 + record(0x0204, cell(1, 0) + u16(2)).left(9),
         F::CutShort, "past the end"},
        {"Excel 4.0 without its end", bare4, F::CutShort, "no end"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ReadError why;
        EXPECT_FALSE(readBuilt(k.bytes, &why, QString::fromLatin1(k.sheet)));
        EXPECT_EQ(why.kind, k.kind) << why.detail.toStdString();
        EXPECT_TRUE(why.detail.contains(QLatin1String(k.reason))) << why.detail.toStdString();
    }
}

TEST(XlsReader, RecordsThatCountTheirPartsFillThem) {
    // A record whose body counts its own parts (a text's characters, its entries) as a writer
    // writes it reads; the same grown over 4 bytes of the records after it, as a flipped bit of
    // its length leaves it, is refused.
    const struct {
        const char* name;
        bool inGlobals;
        int type;
        QByteArray body;
    } kinds[] = {
        {"HEADER", false, 0x0014, text16("&P", false)},
        {"EXTERNSHEET", true, 0x0017, u16(1) + u16(0) + u16(0) + u16(0)},
        {"HORIZONTALPAGEBREAKS", false, 0x001B, u16(1) + u16(5) + u16(0) + u16(255)},
        {"NOTE", false, 0x001C, cell(1, 1) + u16(1) + text16("ab", false)},
        {"SELECTION", false, 0x001D, u8(3) + u16(0) + u16(0) + u16(0) + u16(1) + range(0, 0, 0, 0)},
        {"FONT", true, 0x0031, QByteArray(14, '\0') + u8(5) + u8(0) + "Arial"},
        {"PALETTE", true, 0x0092, u16(1) + u32(0x00FF00)},
        {"MERGEDCELLS", false, 0x00E5, u16(1) + u16(0) + u16(1) + u16(0) + u16(1)},
        {"SUPBOOK", true, 0x01AE, u16(1) + text16("book.xls", false) + text16("Sheet1", false)},
        {"CONDFMT", false, 0x01B0,
         u16(0) + u16(0) + QByteArray(8, '\0') + u16(1) + QByteArray(8, '\0')},
        {"CODENAME", true, 0x01BA, text16("ThisWorkbook", false)},
        {"INDEX", false, 0x020B, u32(0) + u32(0) + u32(3) + u32(0) + u32(0)},
        {"FORMAT", true, 0x041E, u16(170) + text16("0.0", false)},
        {"STYLE", true, 0x0293, u16(16) + text16("Mine", false)},
    };
    ReadError error;
    const TablePtr plain = readBuilt(compoundFile(globals8(sst8()) + sheet8(cells8())), &error);
    ASSERT_TRUE(plain) << error.detail.toStdString();
    auto withRecord = [](bool inGlobals, const QByteArray& r) {
        return compoundFile(globals8(sst8(), inGlobals ? r : QByteArray()) +
                            sheet8((inGlobals ? QByteArray() : r) + cells8()));
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        ReadError why;
        const TablePtr t = readBuilt(withRecord(k.inGlobals, record(k.type, k.body)), &why);
        ASSERT_TRUE(t) << why.detail.toStdString();
        ASSERT_EQ(t->cellCount(), plain->cellCount());
        for (size_t i = 0; i < t->cellCount(); ++i) EXPECT_EQ(t->cellAt(i), plain->cellAt(i)) << i;
        EXPECT_FALSE(readBuilt(withRecord(k.inGlobals, record(k.type, k.body + "abcd")), &why));
        EXPECT_EQ(why.kind, ReadFailure::Damaged);
        EXPECT_TRUE(why.detail.contains(QLatin1String("another length than its parts")))
            << why.detail.toStdString();
    }
}

TEST(XlsReader, BytesTheSystemRefusesAreNoDamage) {
    // A disk that fails: reads refused with EIO while the workbook opens, then while a sheet
    // is read. Neither is called damaged; a sheet read once the disk answers again works.
    RefusingSource source(compoundFile(globals8(sst8()) + sheet8(cells8())));
    source.refuse = true;
    ReadError why;
    EXPECT_FALSE(platform::readers::XlsWorkbook::open(source, &why));
    EXPECT_EQ(why.kind, ReadFailure::CannotRead) << why.detail.toStdString();
    EXPECT_EQ(why.systemError, EIO);

    source.refuse = false;
    const auto book = platform::readers::XlsWorkbook::open(source, &why);
    ASSERT_TRUE(book) << why.detail.toStdString();
    source.refuse = true;
    EXPECT_FALSE(book->readSheet(QStringLiteral("表一"), &why));
    EXPECT_EQ(why.kind, ReadFailure::CannotRead) << why.detail.toStdString();
    EXPECT_EQ(why.systemError, EIO);
    EXPECT_TRUE(why.detail.startsWith("the workbook cannot be read: ")) << why.detail.toStdString();
    source.refuse = false;
    EXPECT_TRUE(book->readSheet(QStringLiteral("表一"), &why)) << why.detail.toStdString();
}

TEST(XlsReader, DateAndTimeFormats) {
    using platform::readers::XlsDateKind;
    using K = XlsDateKind;
    const std::pair<const char*, K> formats[] = {
        {"General", K::None},
        {"0.00", K::None},
        {"#,##0_);[Red](#,##0)", K::None},
        {"_(* #,##0.00_);_(* \\(#,##0.00\\)", K::None},
        {"@", K::None},
        {"0.00\"d\"", K::None},  // letters in quotes, escaped or after _ and * are literal
        {"0\\h", K::None},
        {"[$-804]0.00", K::None},
        {"[h]", K::None},
        {"yyyy-mm-dd", K::Date},
        {"mmm-yy", K::Date},
        {"m", K::Date},  // alone, m is the month
        {"[$-804]yyyy\"年\"m\"月\"d\"日\"", K::Date},
        {"\"Date: \"yyyy-mm-dd", K::Date},
        {"h:mm AM/PM", K::Time},
        {"[h]:mm:ss", K::Time},
        {"mm:ss.0", K::Time},  // m before s is the minute
        {"h:m", K::Time},      // and after h
        {"hh\"h\"mm", K::Time},
        {"m/d/yy h:mm", K::DateTime},
        {"yyyy-mm-dd hh:mm:ss;@", K::DateTime},
    };
    for (const auto& f : formats)
        EXPECT_EQ(platform::readers::xlsFormatKind(QString::fromUtf8(f.first)), f.second)
            << f.first;
    EXPECT_EQ(platform::readers::xlsBuiltinFormatKind(14), K::Date);
    EXPECT_EQ(platform::readers::xlsBuiltinFormatKind(21), K::Time);
    EXPECT_EQ(platform::readers::xlsBuiltinFormatKind(22), K::DateTime);
    EXPECT_EQ(platform::readers::xlsBuiltinFormatKind(31), K::Date);  // yyyy"年"m"月"d"日"
    EXPECT_EQ(platform::readers::xlsBuiltinFormatKind(2), K::None);

    struct Serial {
        double value;
        K kind;
        bool date1904;
        const char* text;
    } serials[] = {
        {1, K::Date, false, "1900-1-1"},
        {59, K::Date, false, "1900-2-28"},
        {60, K::DateTime, false, "1900-2-29"},  // the day Excel counts that never was
        {60.5, K::DateTime, false, "1900-2-29 12:00:00"},
        {61, K::Date, false, "1900-3-1"},
        {0.25, K::Date, false, "6:00:00"},  // no date part: the time of day
        {44259.5, K::Date, false, "2021-3-4"},
        {44259.999999999, K::Date, false, "2021-3-5"},  // rounded to the second first
        {44259.5, K::Time, false, "12:00:00"},
        {0, K::Date, true, "1904-1-1"},
        {2958465, K::Date, false, "9999-12-31"},
        {2958466, K::Date, false, "2958466"},  // no date can show these: numbers
        {-1, K::Date, false, "-1"},
    };
    for (const Serial& s : serials)
        EXPECT_EQ(valueToText(platform::readers::xlsDateValue(s.value, s.kind, s.date1904)),
                  QString::fromLatin1(s.text))
            << s.value;
}

namespace {

// A bare BIFF4 worksheet stream: code page 936, the formats `formats` (FORMAT records, none
// when empty) with one XF each, then `cells`; no DIMENSIONS and no WINDOW2.
QByteArray biff4(const QList<QByteArray>& formats, const QByteArray& cells) {
    QByteArray s = record(0x0409, u16(0x0400) + u16(0x0010) + u16(0) + u16(0));
    s += record(0x0042, u16(936));
    for (const QByteArray& f : formats) s += record(0x041E, u16(0) + u8(f.size()) + f);
    for (int i = 0; i < std::max<int>(1, formats.size()); ++i)
        s += record(0x0443, u8(0) + u8(i) + QByteArray(10, '\0'));
    return s + cells + record(0x000A);
}

}  // namespace

TEST(XlsReader, WorkbooksOtherProgramsWrite) {
    // A used range that DIMENSIONS claims far beyond the cells, with one cell far down (B65536):
    // the records run to that cell's row and over the columns that hold cells.
    const QByteArray farDown =
        compoundFile(globals8(sst8()) + bof8(0x0010) +
                     record(0x0200, u32(0) + u32(65536) + u16(0) + u16(256) + u16(0)) +
                     record(0x00FD, cell(0, 0) + u32(0)) + label8(0, 1, QStringLiteral("名字")) +
                     record(0x00FD, cell(0, 2) + u32(1)) + rk(1, 0, (5 << 2) | 2) +
                     rk(65535, 1, (9 << 2) | 2) + window2() + record(0x000A));
    // Shared formulas under a DIMENSIONS of 32 770 rows and 130 columns; the last formula
    // sits in row 32 770.
    QByteArray shared = bof8(0x0010) +
                        record(0x0200, u32(0) + u32(32770) + u16(0) + u16(130) + u16(0)) +
                        label8(0, 0, "n") + label8(0, 1, "twice") + label8(0, 2, "last");
    for (int r = 1; r <= 3; ++r) {
        shared += rk(r, 0, (uint32_t(r) << 2) | 2);
        shared += formula(r, 1, f64(2.0 * r));
        if (r == 1)  // the shared formula's tokens follow its first cell
            shared += record(0x04BC, u16(1) + u16(3) + u8(1) + u8(1) + u8(0) + u8(3) + u16(0));
    }
    shared += formula(32769, 2, f64(7)) + window2() + record(0x000A);
    const QByteArray sharedFormulas = compoundFile(globals8(sst8()) + shared);
    // Excel 4.0 worksheet without FORMAT, DIMENSIONS and WINDOW2 records: 27 rows of 4 columns.
    QByteArray rows4 = record(0x0204, cell(0, 0) + u16(4) + "Name") +
                       record(0x0204, cell(0, 1) + u16(4) + "City") +
                       record(0x0204, cell(0, 2) + u16(5) + "Count") +
                       record(0x0204, cell(0, 3) + u16(5) + "Price");
    for (int r = 1; r < 27; ++r) {
        const QByteArray name = "n" + QByteArray::number(r);
        rows4 += record(0x0204, cell(r, 0) + u16(name.size()) + name);
        rows4 += record(0x0204, cell(r, 1) + u16(4) + "Rome");
        rows4 += rk(r, 2, (uint32_t(r) << 2) | 2);
        rows4 += record(0x0203, cell(r, 3) + f64(r + 0.5));
    }
    const QByteArray noDimensions4 = biff4({}, rows4);
    // Number formats whose text claims more characters than the record holds: cut at the
    // record's end, the date format still makes a date.
    QByteArray longFormat8 =
        compoundFile(globals8(sst8()) +
                     sheet8(label8(0, 0, "when") + record(0x0203, cell(1, 0, 1) + f64(44259))));
    const int f8 = longFormat8.indexOf("yyyy/m/d;@");
    ASSERT_GT(f8, 3);
    longFormat8[f8 - 3] = '\x50';  // the count: 80 characters
    QByteArray longFormat4 =
        biff4({"General", "yyyy-mm-dd"}, record(0x0204, cell(0, 0) + u16(4) + "When") +
                                             record(0x0203, cell(1, 0, 1) + f64(44259)));
    const int f4 = longFormat4.indexOf("yyyy-mm-dd");
    ASSERT_GT(f4, 1);
    longFormat4[f4 - 1] = '\x28';  // 40 characters
    // FORMULA records under the numbers of Excel 3.0 and 4.0 in a BIFF8 sheet: a number, a
    // text in the STRING record that follows, a logical value.
    const QByteArray olderFormulas = compoundFile(
        globals8(sst8()) +
        sheet8(label8(0, 0, "a") + label8(0, 1, "b") + label8(0, 2, "c") +
               formula(1, 0, f64(42), 0, 0x0206) + formula(1, 1, special(0), 0, 0x0406) +
               record(0x0207, text16(QStringLiteral("合计"))) +
               formula(1, 2, special(1, 1), 0, 0x0406)));
    // The BIFF5 fixture with its DIMENSIONS claiming 65 535 rows of 256 columns.
    QByteArray wideBiff5 = fileBytes(kBiff5);
    const int dims = wideBiff5.indexOf(QByteArray("\x00\x02\x0A\x00", 4));
    ASSERT_GT(dims, 0);
    wideBiff5.replace(dims + 6, 6, u16(0xFFFF) + u16(0) + u16(256));

    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList columns;
        int records;
        int row, col;  // a cell to check
        const char* value;
    } cases[] = {
        {"far-down.xls",
         farDown,
         {QStringLiteral("甲"), QStringLiteral("名字"), QStringLiteral("东京")},
         65535,
         65534,
         1,
         "9"},
        {"shared-formulas.xls", sharedFormulas, {"n", "twice", "last"}, 32769, 32768, 2, "7"},
        {"biff4-no-dimensions.xls",
         noDimensions4,
         {"Name", "City", "Count", "Price"},
         26,
         25,
         3,
         "26.5"},
        {"long-format-biff8.xls", longFormat8, {"when"}, 1, 0, 0, "2021-3-4"},
        {"long-format-biff4.xls", longFormat4, {"When"}, 1, 0, 0, "2021-3-4"},
        {"older-formulas.xls", olderFormulas, {"a", "b", "c"}, 1, 0, 1, "合计"},
        {"wide-biff5.xls",
         wideBiff5,
         {QStringLiteral("邮编"), QStringLiteral("地址"), QStringLiteral("姓名")},
         119,
         118,
         2,
         "用户119"},
    };
    QTemporaryDir dir;
    QStringList paths;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString path = dir.filePath(QString::fromLatin1(k.name));
        ASSERT_TRUE(writeFile(path, k.bytes));
        paths << path;
        const auto c = SourceConnection::open(SourceKind::Xls, path);
        ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
        QString error;
        const TablePtr t = c->readTable(c->tableNames().value(0), &error);
        ASSERT_TRUE(t) << error.toStdString();
        EXPECT_EQ(columnNames(t), k.columns);
        ASSERT_EQ(t->rowCount(), k.records);
        EXPECT_EQ(text(t, k.row, k.col), QString::fromUtf8(k.value));
    }
    // The formula results of the older record numbers, each of its own kind.
    const TablePtr formulas = readBuilt(olderFormulas, nullptr);
    ASSERT_TRUE(formulas);
    EXPECT_EQ(formulas->cell(0, 0), Value(42.0));
    EXPECT_TRUE(formulas->cell(0, 2) == Value(true));

    QString skip;
    const QJsonObject reference = xlrdSheets(paths, &skip);
    if (!skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
    for (const QString& path : paths) {
        QJsonArray sheets = reference.value(path).toArray();
        if (path.contains("biff4")) {
            // The one sheet of an Excel 4.0 file: xlrd calls it "Sheet 1", the reader Sheet1.
            QJsonObject sheet = sheets.at(0).toObject();
            sheet["name"] = QStringLiteral("Sheet1");
            sheets = QJsonArray{sheet};
        }
        expectReadsAsXlrd(path, sheets);
    }
}

TEST(XlsReader, StrayFarCellsAndTrailingBlanks) {
    // Workbooks that xlwt wrote (tests/fixtures/make_xls.py). A formatted blank cell at
    // IV65536 in some sheets, and formatted blanks below and to the right of the values, are
    // neither records nor columns; empty rows between records stay records. Each sheet holds
    // its values and no more.
    const QStringList addressColumns{QStringLiteral("邮编"), QStringLiteral("地址"),
                                     QStringLiteral("姓名")};
    const QStringList blanksColumns{QStringLiteral("邮编"), QStringLiteral("地址"),
                                    QStringLiteral("单位"), QStringLiteral("姓名"),
                                    QStringLiteral("备注")};
    struct Case {
        const char* file;
        QStringList sheets;
        QString sheet;
        QStringList columns;
        int records;
        int row, col;  // a cell to check
        const char* value;
    } cases[] = {
        {"far-both.xls", {"表1", "表2"}, "表1", addressColumns, 5, 4, 2, "用户5"},
        {"far-both.xls", {"表1", "表2"}, "表2", addressColumns, 5, 4, 2, "用户5"},
        {"far-one.xls", {"表1", "表2"}, "表1", addressColumns, 5, 4, 0, "100005"},
        {"far-one.xls", {"表1", "表2"}, "表2", addressColumns, 5, 0, 1, "北京市第1街"},
        {"far-beside.xls", {"表1", "表2", "表3"}, "表1", addressColumns, 5, 4, 2, "用户5"},
        {"far-beside.xls", {"表1", "表2", "表3"}, "表3", addressColumns, 5, 4, 2, "用户5"},
        {"trailing-blanks.xls", {"通讯录", "空白格"}, "通讯录", blanksColumns, 5, 4, 3, "用户5"},
        {"trailing-blanks.xls", {"通讯录", "空白格"}, "空白格", {}, 0, 0, 0, ""},
    };
    const QString fixtures = QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/");
    QStringList paths;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.file) + " " + k.sheet.toStdString());
        const QString path = fixtures + QString::fromLatin1(k.file);
        if (!paths.contains(path)) paths << path;
        const auto c = SourceConnection::open(SourceKind::Xls, path);
        ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
        EXPECT_EQ(c->tableNames(), k.sheets);
        QString error;
        const TablePtr t = c->readTable(k.sheet, &error);
        ASSERT_TRUE(t) << error.toStdString();
        EXPECT_EQ(columnNames(t), k.columns);
        ASSERT_EQ(t->rowCount(), k.records);
        EXPECT_EQ(text(t, k.row, k.col), QString::fromUtf8(k.value));
        // Never the 65 535 x 256 cells the blanks reach, not even for a moment.
        EXPECT_LT(t->storageBytes(), size_t(64 * 1024));
    }
    // The empty row and the row of blanks between the addresses are records without values.
    const auto c = SourceConnection::open(SourceKind::Xls, fixtures + "trailing-blanks.xls");
    const TablePtr t = c->readTable(QStringLiteral("通讯录"));
    ASSERT_TRUE(t);
    for (int r : {1, 2})
        for (int col = 0; col < t->columnCount(); ++col)
            EXPECT_TRUE(t->isNull(r, col)) << r << "," << col;
    EXPECT_EQ(text(t, 3, 0), "100004");

    QString skip;
    const QJsonObject reference = xlrdSheets(paths, &skip);
    if (!skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
    for (const QString& path : paths) expectReadsAsXlrd(path, reference.value(path).toArray());
}

TEST(XlsReader, EachSheetIsReadOnItsOwn) {
    // A sound sheet beside a sheet whose values reach A1 and IV65536 and a sheet whose text
    // runs past its record: the workbook opens, each sheet is read when asked for, the damaged
    // one alone is refused, and the far one holds one full sheet, the most a sheet can.
    QByteArray sound = label8(0, 0, QStringLiteral("姓名")) + label8(0, 1, QStringLiteral("电话"));
    for (int r = 1; r <= 5; ++r)
        sound += label8(r, 0, QStringLiteral("用户%1").arg(r)) + rk(r, 1, (uint32_t(r) << 2) | 2);
    const QByteArray far = rk(0, 0, (7 << 2) | 2) + rk(65535, 255, (9 << 2) | 2);
    QByteArray damaged = label8(0, 0, "n") + label8(1, 0, "abc");
    damaged[damaged.size() - 9] = '\x09';  // the second text claims 9 characters
    const QByteArray file = workbook8({{QStringLiteral("通讯录"), sound},
                                       {QStringLiteral("远"), far},
                                       {QStringLiteral("坏"), damaged}});
    platform::readers::BufferSource source(file);
    ReadError error;
    const auto book = platform::readers::XlsWorkbook::open(source, &error);
    ASSERT_TRUE(book) << error.detail.toStdString();
    EXPECT_EQ(book->sheetNames(),
              (QStringList{QStringLiteral("通讯录"), QStringLiteral("远"), QStringLiteral("坏")}));

    const TablePtr t = book->readSheet(QStringLiteral("通讯录"), &error);
    ASSERT_TRUE(t) << error.detail.toStdString();
    EXPECT_EQ(columnNames(t), (QStringList{QStringLiteral("姓名"), QStringLiteral("电话")}));
    ASSERT_EQ(t->rowCount(), 5);
    EXPECT_EQ(text(t, 4, 0), QStringLiteral("用户5"));
    EXPECT_EQ(text(t, 4, 1), "5");

    ReadError why;
    EXPECT_FALSE(book->readSheet(QStringLiteral("坏"), &why));
    EXPECT_EQ(why.kind, ReadFailure::Damaged);
    EXPECT_TRUE(why.detail.contains(QLatin1String("longer than its record")))
        << why.detail.toStdString();

    const TablePtr wide = book->readSheet(QStringLiteral("远"), &error);
    ASSERT_TRUE(wide) << error.detail.toStdString();
    ASSERT_EQ(wide->columnCount(), 256);
    EXPECT_EQ(wide->columns[0].name, "7");
    EXPECT_EQ(wide->columns[255].name, "F256");
    ASSERT_EQ(wide->rowCount(), 65535);
    EXPECT_EQ(text(wide, 65534, 255), "9");
    EXPECT_TRUE(wide->isNull(65534, 254));
}

TEST(XlsReader, DamagedSheetIsRefusedAlone) {
    // A sheet whose own records are damaged: the workbook opens with its whole sheet list, its
    // sound sheets read exactly as they read when alone, and the damaged one is refused when it
    // is chosen, named, as damaged. The fixtures (xlwt, tests/fixtures/make_xls.py):
    // damaged-first-record.xls, the BOF of 乙表 claims 0xFFFF bytes, past the stream's end (its
    // sheets hold the same addresses); runs-into-next-*.xls, the last LABELSST of 甲表 (of 乙表)
    // claims 40 bytes more than it holds, over its EOF into the next sheet's BOF;
    // offset-at-record.xls, offset-in-record.xls, 乙表's place given as a record of 甲表 (3 bytes
    // into it), where no BOF lies: the damage is 乙表's, and 甲表 reads to its own EOF. Built:
    // 乙表's BOF claims 24 bytes, which the stream holds; 乙表 starts with a cell record where its
    // BOF should be, so 甲表's EOF is followed by bytes of no sheet up to 丙表 and 甲表 is refused
    // too; 甲表 has no EOF and its records reach 乙表's; 甲表's last text runs into a
    // chart sheet that follows it. Sheet k holds postcodes k00001 …, so a sheet that read another's
    // records would show.
    const QStringList names{QStringLiteral("甲表"), QStringLiteral("乙表"), QStringLiteral("丙表")};
    const QStringList columns{QStringLiteral("邮编"), QStringLiteral("地址"),
                              QStringLiteral("姓名")};
    auto rowsOf = [](int k) {
        QList<QStringList> rows;
        for (int i = 1; i <= 4; ++i)
            rows.append({QString::number((k + 1) * 100000 + i),
                         QStringLiteral("北京市第%1街").arg(10 * k + i),
                         QStringLiteral("用户%1").arg(10 * k + i)});
        return rows;
    };
    auto cellsOf = [&](int k) {
        QByteArray cells;
        for (int c = 0; c < 3; ++c) cells += label8(0, c, columns[c]);
        for (int r = 1; r <= 4; ++r)
            for (int c = 0; c < 3; ++c) cells += label8(r, c, rowsOf(k)[r - 1][c]);
        return cells;
    };
    // Each sheet ends with the record of its last cell, its WINDOW2, then its EOF.
    const QByteArray built =
        workbook8({{names[0], cellsOf(0)}, {names[1], cellsOf(1)}, {names[2], cellsOf(2)}});
    const QByteArray bof = bof8(0x0010), eof = record(0x000A);
    const int second = built.indexOf(bof, built.indexOf(bof) + 1);
    ASSERT_GT(second, 0);
    const int lastText =
        second - eof.size() - window2().size() - label8(4, 2, rowsOf(0)[3][2]).size();
    QByteArray longBof = built, noBof = built, noEof = built, intoChart = built;
    longBof.replace(second + 2, 2, u16(24));
    noBof.replace(second, 2, u16(0x0203));
    noEof.replace(second - eof.size(), 2, u16(0x0014));  // EOF made an empty HEADER
    intoChart.replace(lastText + 2, 2,
                      u16(label8(4, 2, rowsOf(0)[3][2]).size() - 4 + window2().size() + 8));
    const int chartKind = intoChart.indexOf(chars(names[1], true)) - 3;
    intoChart[chartKind] = 2;  // 乙表 is a chart sheet: no table, still the end of 甲表

    const QString fixtures = QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/");
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList sheets;
        QString damaged;
        const char* says;
        bool sameInEachSheet = false;
        QString beside = {};  // a sheet refused with it, which reads on into its place
        const char* besideSays = "";
    } cases[] = {
        {"damaged-first-record.xls", fileBytes(fixtures + "damaged-first-record.xls"), names,
         names[1], "first record is damaged", true},
        {"runs-into-next-first.xls", fileBytes(fixtures + "runs-into-next-first.xls"), names,
         names[0], "a record runs into the next sheet"},
        {"runs-into-next-middle.xls", fileBytes(fixtures + "runs-into-next-middle.xls"), names,
         names[1], "a record runs into the next sheet"},
        {"offset-at-record.xls", fileBytes(fixtures + "offset-at-record.xls"), names, names[1],
         "not where the workbook says"},
        {"offset-in-record.xls", fileBytes(fixtures + "offset-in-record.xls"), names, names[1],
         "not where the workbook says"},
        {"long-bof.xls", longBof, names, names[1], "first record is damaged"},
        {"no-bof.xls", noBof, names, names[1], "not where the workbook says", false, names[0],
         "followed by bytes of no sheet"},
        {"no-eof.xls", noEof, names, names[0], "reaches the next sheet without its end"},
        {"into-a-chart.xls",
         intoChart,
         {names[0], names[2]},
         names[0],
         "a record runs into the next sheet"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString path = dir.filePath(QString::fromLatin1(k.name));
        ASSERT_TRUE(writeFile(path, k.bytes));
        const auto c = SourceConnection::open(SourceKind::Xls, path);
        ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
        EXPECT_EQ(c->tableNames(), k.sheets);
        auto expectSound = [&](const QString& sheet) {
            SCOPED_TRACE(sheet.toStdString());
            ReadError error;
            const TablePtr t = c->readTable(sheet, &error);
            ASSERT_TRUE(t) << error.detail.toStdString();
            EXPECT_EQ(columnNames(t), columns);
            const QList<QStringList> rows = rowsOf(k.sameInEachSheet ? 0 : names.indexOf(sheet));
            ASSERT_EQ(t->rowCount(), rows.size());
            for (int r = 0; r < rows.size(); ++r)
                for (int col = 0; col < 3; ++col) EXPECT_EQ(text(t, r, col), rows[r][col]);
        };
        for (const QString& sheet : k.sheets)
            if (sheet != k.damaged && sheet != k.beside) expectSound(sheet);
        if (!k.beside.isEmpty()) {
            ReadError why;
            EXPECT_FALSE(c->readTable(k.beside, &why));
            EXPECT_TRUE(why.detail.contains(QLatin1String(k.besideSays)))
                << why.detail.toStdString();
        }
        ReadError why;
        EXPECT_FALSE(c->readTable(k.damaged, &why));
        EXPECT_EQ(why.kind, ReadFailure::Damaged);
        EXPECT_TRUE(why.detail.contains(QLatin1String(k.says))) << why.detail.toStdString();
        EXPECT_TRUE(why.detail.contains(QStringLiteral("(sheet %1)").arg(k.damaged)))
            << why.detail.toStdString();
        // The sound sheets still read after the refusal.
        expectSound(k.sheets.last());
    }

    // A chart embedded in a sheet lies within the sheet: a sheet whose records hold one reads
    // to its own EOF, whatever follows it.
    const QByteArray chart = bof8(0x0020) + record(0x0203, cell(9, 9) + f64(1)) + eof;
    const QByteArray embedded = workbook8({{names[0], cellsOf(0) + chart}, {names[1], cellsOf(1)}});
    platform::readers::BufferSource source(embedded);
    ReadError error;
    const auto book = platform::readers::XlsWorkbook::open(source, &error);
    ASSERT_TRUE(book) << error.detail.toStdString();
    for (int k : {0, 1}) {
        const TablePtr t = book->readSheet(names[k], &error);
        ASSERT_TRUE(t) << error.detail.toStdString();
        ASSERT_EQ(t->rowCount(), 4);
        EXPECT_EQ(t->columnCount(), 3);
        EXPECT_EQ(text(t, 3, 0), rowsOf(k)[3][0]);
    }
    // A place that holds a BOF is a sheet's start wherever the workbook gives it: 乙表's place
    // moved onto the chart within 甲表 ends 甲表 there, as any next sheet would.
    QByteArray ontoChart = embedded;
    const int chartAt = embedded.indexOf(chart) - embedded.indexOf(bof8(0x0005));
    ontoChart.replace(embedded.indexOf(chars(names[1], true)) - 8, 4, u32(chartAt));
    ReadError why;
    EXPECT_FALSE(readBuilt(ontoChart, &why));
    EXPECT_TRUE(why.detail.contains(QStringLiteral("without its end (sheet %1)").arg(names[0])))
        << why.detail.toStdString();

    // python3-xlrd, read sheet by sheet, refuses the sheet we refuse in the fixtures and reads
    // the others as we do.
    QStringList paths;
    for (const char* name : {"runs-into-next-first.xls", "runs-into-next-middle.xls",
                             "offset-at-record.xls", "offset-in-record.xls"})
        paths << fixtures + QString::fromLatin1(name);
    QString skip;
    const QJsonObject reference = xlrdSheets(paths, &skip);
    if (!skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
    for (const QString& path : paths) expectReadsAsXlrd(path, reference.value(path).toArray());
}

TEST(XlsReader, SheetAtADamagedPlaceIsRefusedAlone) {
    // Copies of bof-in-number.xls (tests/fixtures/make_xls.py) whose sheet list or records give a
    // sheet a damaged place. 甲表 holds two numbers whose 8 bytes spell a BOF: 备注's a
    // worksheet's BOF header, 附注's (column K, XF 0) a BOF of 4 bytes after bytes that read as
    // an EOF, so that a BOF read there ends where the number does; the globals hold a BOF
    // header's bytes in WRITEACCESS. The damage, by the sheet it is in: 乙表's place given as
    // 甲表's place; 丙表's place; 0, the globals' BOF; 0x7FFFFFF0 and 0xFFFFFFFF, past the
    // stream; the bytes of either number or of WRITEACCESS that spell a BOF; 甲表's place given
    // as 丙表's; 甲表's EOF (乙表's) made a CONTINUE record of 40 bytes over the next sheet's
    // BOF. The workbook opens with its whole sheet list, the damaged sheet is refused when it is
    // chosen, as damaged and named, and the others read cell for cell as in bof-in-number.xls,
    // before and after the refusal: a sheet to its own EOF past the bytes within it that spell
    // a BOF, and a sheet whose place is named twice where it is its turn in the list's order.
    const QString fixtures = QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/");
    const QStringList names{QStringLiteral("甲表"), QStringLiteral("乙表"), QStringLiteral("丙表")};
    const QString soundPath = fixtures + "bof-in-number.xls";
    const auto sound = SourceConnection::open(SourceKind::Xls, soundPath);
    ASSERT_TRUE(sound->isOpen()) << sound->error().toStdString();
    std::map<QString, TablePtr> alone;
    for (const QString& name : names) {
        alone[name] = sound->readTable(name);
        ASSERT_TRUE(alone[name]) << name.toStdString();
    }
    // The number whose bytes spell the BOF header: 备注 of 甲表's second address.
    ASSERT_EQ(columnNames(alone[names[0]]).value(3), QStringLiteral("备注"));
    const Value spelled = alone[names[0]]->cell(1, 3);
    ASSERT_TRUE(spelled.isNumber());
    const double number = spelled.toDouble();
    ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(&number), 8),
              QByteArray("\x09\x08\x10\x00\x00\x06\x10\x00", 8));

    auto expectAsAlone = [&](const std::shared_ptr<SourceConnection>& c, const QString& sheet) {
        SCOPED_TRACE(sheet.toStdString());
        ReadError error;
        const TablePtr t = c->readTable(sheet, &error);
        ASSERT_TRUE(t) << error.detail.toStdString();
        const TablePtr& want = alone[sheet];
        EXPECT_EQ(columnNames(t), columnNames(want));
        ASSERT_EQ(t->rowCount(), want->rowCount());
        ASSERT_EQ(t->cellCount(), want->cellCount());
        for (size_t i = 0; i < want->cellCount(); ++i)
            EXPECT_EQ(t->cellAt(i), want->cellAt(i)) << i;
    };
    auto expectRefused = [](const std::shared_ptr<SourceConnection>& c, const QString& sheet,
                            const char* says) {
        ReadError why;
        EXPECT_FALSE(c->readTable(sheet, &why));
        EXPECT_EQ(why.kind, ReadFailure::Damaged);
        EXPECT_TRUE(why.detail.contains(QLatin1String(says))) << why.detail.toStdString();
        EXPECT_TRUE(why.detail.contains(QStringLiteral("(sheet %1)").arg(sheet)))
            << why.detail.toStdString();
    };

    const char* const elsewhere = "another sheet is listed at its place";
    const char* const nowhere = "not where the workbook says";
    const char* const runsOver = "a record runs into the next sheet";
    const char* const firstRecord = "the sheet's first record is damaged";
    const char* const zeros = "zero bytes where records should be";
    const struct {
        const char* file;
        std::map<int, const char*> refused;  // by the sheet's number, what its refusal says
    } cases[] = {
        {"offset-of-first.xls", {{0, elsewhere}, {1, elsewhere}}},
        {"offset-of-next.xls", {{1, elsewhere}, {2, elsewhere}}},
        {"offset-in-globals.xls", {{1, nowhere}}},
        {"offset-7ffffff0.xls", {{1, nowhere}}},
        {"offset-ffffffff.xls", {{1, nowhere}}},
        {"offset-in-number.xls", {{0, runsOver}, {1, zeros}}},
        {"offset-in-number-after-eof.xls", {{0, runsOver}, {1, firstRecord}}},
        {"offset-in-writeaccess.xls", {{1, nowhere}}},
        {"offset-of-last.xls", {{0, elsewhere}, {2, elsewhere}}},
        {"continue-over-next.xls", {{0, runsOver}}},
        {"continue-over-last.xls", {{1, runsOver}}},
    };
    QStringList paths{soundPath};
    std::map<QString, QStringList> refusedIn{{soundPath, {}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        paths << fixtures + QString::fromLatin1(k.file);
        QStringList refused;
        for (const auto& [sheet, says] : k.refused) refused << names[sheet];
        refusedIn[paths.last()] = refused;
        const auto c = SourceConnection::open(SourceKind::Xls, paths.last());
        ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
        EXPECT_EQ(c->tableNames(), names);
        for (const auto& [sheet, says] : k.refused) expectRefused(c, names[sheet], says);
        for (const QString& sheet : names)
            if (!refused.contains(sheet)) expectAsAlone(c, sheet);
        for (const auto& [sheet, says] : k.refused) expectRefused(c, names[sheet], says);
        expectAsAlone(c, *std::find_if(names.begin(), names.end(), [&](const QString& sheet) {
                          return !refused.contains(sheet);
                      }));
    }

    // Built, each sheet holding its own name: a place two sheets name is neither's, however the
    // sheets lead to it (甲表 given 乙表's place, while 甲表's own records, which lie before it,
    // run over 乙表's BOF; of 50 sheets, 第01表 given 第50表's place). A place within 甲表 that
    // holds a BOF id ends 甲表, whose record runs over it, and a sheet there starts with no BOF of
    // the workbook's type and length: 乙表 given the build number of 甲表's BOF, made 0x0809, or a
    // text of 甲表 whose bytes make a sheet of a BOF of 4 bytes, an EOF and zeros.
    auto sheetOf = [](const QString& name, const QByteArray& more = QByteArray()) {
        return label8(0, 0, QStringLiteral("姓名")) + label8(1, 0, name) + more;
    };
    auto bookOf = [&](const QStringList& sheets, const QByteArray& first = QByteArray()) {
        QList<QPair<QString, QByteArray>> list;
        for (const QString& name : sheets)
            list.append({name, sheetOf(name, list.isEmpty() ? first : QByteArray())});
        return workbook8(list);
    };
    auto entryOf = [](const QByteArray& book, const QString& name) {
        return book.indexOf(chars(name, true)) - 8;
    };
    const QByteArray three = bookOf(names);
    const int globals = three.indexOf(bof8(0x0005));
    const int first = three.indexOf(bof8(0x0010));
    const int second = three.indexOf(bof8(0x0010), first + 1);
    const int lastText = second - 4 - label8(1, 0, names[0]).size();
    QByteArray undecided = three, inBof = three;
    undecided.replace(lastText + 2, 2, u16(label8(1, 0, names[0]).size() - 4 + 8));
    undecided.replace(entryOf(three, names[0]), 4, u32(second - globals));
    inBof.replace(first + 8, 2, u16(0x0809));
    inBof.replace(entryOf(three, names[1]), 4, u32(first + 8 - globals));
    QStringList fifty;
    for (int k = 1; k <= 50; ++k) fifty << QStringLiteral("第%1表").arg(k, 2, 10, QLatin1Char('0'));
    QByteArray firstAtLast = bookOf(fifty);
    firstAtLast.replace(entryOf(firstAtLast, fifty[0]), 4,
                        firstAtLast.mid(entryOf(firstAtLast, fifty[49]), 4));
    const QByteArray wholeSheet("\x09\x08\x04\x00\x00\x06\x10\x00\x0A\x00\x00\x00\0\0\0\0", 16);
    QByteArray wholeInText =
        bookOf(names, record(0x0204, cell(1, 1) + u16(wholeSheet.size()) + u8(0) + wholeSheet));
    wholeInText.replace(entryOf(wholeInText, names[1]), 4,
                        u32(wholeInText.indexOf(wholeSheet) - globals));
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList sheets;
        std::map<QString, const char*> refused;
    } built[] = {
        {"undecided.xls", undecided, names, {{names[0], elsewhere}, {names[1], elsewhere}}},
        {"first-at-last-of-50.xls",
         firstAtLast,
         fifty,
         {{fifty[0], elsewhere}, {fifty[49], elsewhere}}},
        {"in-bof.xls", inBof, names, {{names[0], firstRecord}, {names[1], firstRecord}}},
        {"short-bof-in-text.xls",
         wholeInText,
         names,
         {{names[0], runsOver}, {names[1], firstRecord}}},
    };
    QTemporaryDir dir;
    for (const auto& k : built) {
        SCOPED_TRACE(k.name);
        const QString path = dir.filePath(QString::fromLatin1(k.name));
        ASSERT_TRUE(writeFile(path, k.bytes));
        const auto c = SourceConnection::open(SourceKind::Xls, path);
        ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
        EXPECT_EQ(c->tableNames(), k.sheets);
        for (const QString& sheet : k.sheets) {
            const auto refused = k.refused.find(sheet);
            if (refused != k.refused.end()) {
                expectRefused(c, sheet, refused->second);
                continue;
            }
            ReadError error;
            const TablePtr t = c->readTable(sheet, &error);
            ASSERT_TRUE(t) << sheet.toStdString() << ": " << error.detail.toStdString();
            ASSERT_EQ(t->rowCount(), 1);
            EXPECT_EQ(text(t, 0, 0), sheet);
        }
    }

    // python3-xlrd, read sheet by sheet, reads bof-in-number.xls, and the sound sheets of each
    // damaged copy, as we do. Of a damaged sheet it reads the sheet at the place given (another
    // sheet's, or 甲表's records after 附注's number), or a sheet run on into the next one's
    // records, or it refuses it (a BOF of the globals, no BOF past the stream, records it
    // cannot read after the spelled BOF).
    QString skip;
    const QJsonObject reference = xlrdSheets(paths, &skip);
    if (!skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
    for (const QString& p : paths) {
        expectReadsAsXlrd(p, reference.value(p).toArray(), refusedIn[p]);
    }
}

TEST(XlsReader, LargeWorkbookInScatteredSectors) {
    // 30 000 shared strings in an SST and its CONTINUE records, a sheet of 29 998 records
    // that uses each once and one long string in every record, in a compound file whose
    // stream sectors lie last first: the stream is read piece by piece across its sectors and
    // across the reader's window, and the long string is held once, not once a record.
    const int count = 30000;
    auto string = [](int i) {
        return i % 3 ? QStringLiteral("name%1").arg(i) : QStringLiteral("北京市第%1街").arg(i);
    };
    const QString longText = QString(60, QChar(0x5730));
    QByteArray sst, body = u32(count + 1) + u32(count + 1);
    for (int i = 0; i <= count; ++i) {
        const QString s = i == count ? longText : string(i);
        const QByteArray one = text16(s, s.at(0).unicode() > 0xFF);
        if (body.size() + one.size() > 8224) {  // a record holds at most 8 224 bytes
            sst += record(sst.isEmpty() ? 0x00FC : 0x003C, body);
            body.clear();
        }
        body += one;
    }
    sst += record(sst.isEmpty() ? 0x00FC : 0x003C, body);
    QByteArray cells;
    for (int r = 0; r <= count - 2; ++r) {
        cells += record(0x00FD, cell(r, 0) + u32(r + 1));
        cells += rk(r, 1, (uint32_t(r) << 2) | 2);
        cells += record(0x00FD, cell(r, 2) + u32(count));
    }
    QByteArray g = bof8(0x0005) + xf() + sst;
    auto withSheet = [&](uint32_t at) {
        return g +
               record(0x0085, u32(at) + u8(0) + u8(0) + u8(2) + u8(1) +
                                  chars(QStringLiteral("大表"), true)) +
               record(0x000A);
    };
    const QByteArray globals = withSheet(static_cast<uint32_t>(withSheet(0).size()));
    const QByteArray stream = globals + sheet8(cells);
    ASSERT_GT(stream.size(), 1024 * 1024);

    QTemporaryDir dir;
    const QString path = dir.filePath("scattered.xls");
    ASSERT_TRUE(writeFile(path, compoundFile(stream, QStringLiteral("Workbook"), 12, true)));
    const auto c = SourceConnection::open(SourceKind::Xls, path);
    ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
    ReadError error;
    const TablePtr t = c->readTable(QStringLiteral("大表"), &error);
    ASSERT_TRUE(t) << error.detail.toStdString();
    EXPECT_EQ(columnNames(t), (QStringList{string(1), "0", longText}));
    ASSERT_EQ(t->rowCount(), count - 2);
    int wrong = 0;
    for (int r = 0; r < t->rowCount() && wrong < 5; ++r)
        if (text(t, r, 0) != string(r + 2) || text(t, r, 1) != QString::number(r + 1) ||
            text(t, r, 2) != longText)
            ADD_FAILURE() << "record " << r << ": " << text(t, r, 0).toStdString() << " "
                          << text(t, r, 1).toStdString() << " " << ++wrong;
    // The long text once: 30 000 copies of it would take 3.6 MB.
    EXPECT_LT(t->storageBytes(), size_t(2) * 1024 * 1024);
}

TEST(XlsReader, SheetReadReplacesTheOneBefore) {
    // A workbook's connection keeps the sheet read last, and only that one.
    const auto c = SourceConnection::open(
        SourceKind::Xls, QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/far-beside.xls"));
    ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
    const std::weak_ptr<Table> first = c->readTable(QStringLiteral("表1"));
    ASSERT_FALSE(first.expired());
    const TablePtr third = c->readTable(QStringLiteral("表3"));
    ASSERT_TRUE(third);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(c->readTable(QStringLiteral("表3")).get(), third.get());
}
