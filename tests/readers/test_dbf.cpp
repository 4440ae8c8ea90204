// The dBase / FoxPro reader against tables written byte for byte by the test: every field
// type, memo files of each kind, deleted records, nulls, code pages, and damaged files.
#include "basic/encoding.h"
#include "data/readers/dbfreader.h"
#include "data/sourceconnection.h"
#include "support/dbfwriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include "readers/readertest.h"

using namespace platform;
using platform::readers::MemoFormat;
using readertest::text;
using namespace testsupport;

namespace {

std::vector<QString> names(const TablePtr& t) {
    std::vector<QString> out;
    for (const Column& c : t->columns) out.push_back(c.name);
    return out;
}

TablePtr readBytes(const QByteArray& dbf, const QByteArray& memo = QByteArray(),
                   MemoFormat format = MemoFormat::None, ReadError* error = nullptr) {
    platform::readers::BufferSource d(dbf), m(memo);
    return platform::readers::readDbf(d, format == MemoFormat::None ? nullptr : &m, format,
                                      QStringLiteral("t"), error);
}

// A FoxPro 2 table in CP936 with every dBase type and an .fpt memo file.
struct FoxProTable {
    QByteArray dbf, fpt;
    FoxProTable() {
        FptWriter memo(64);
        const uint32_t note = memo.add(gbk(QStringLiteral("第一行\r\n第二行")));
        const uint32_t longNote = memo.add(QByteArray(300, 'x'));
        DbfWriter w(0xF5, 0x7A);
        w.field(gbk(QStringLiteral("姓名")), 'C', 10)
            .field(gbk(QStringLiteral("地址")), 'C', 40)
            .field("ZIP", 'N', 6)
            .field("AMOUNT", 'N', 8, 2)
            .field("BORN", 'D', 8)
            .field("MARRIED", 'L', 1)
            .field("NOTE", 'M', 10)
            .field("RATE", 'F', 10, 3);
        w.record({gbk(QStringLiteral("张三")), gbk(QStringLiteral(" 北京市海淀区　")),
                  padNumber("100080", 6), padNumber("12.50", 8), "20210304", "T", memoRef(note),
                  padNumber("-0.125", 10)});
        w.record({gbk(QStringLiteral("删除")), "x", "1", "1", "20000101", "F", "", "1"}, true);
        w.record({"", "", "", "", "", "?", "", ""});
        w.record({"Li", "  ", padNumber("-7", 6), padNumber("3", 8), "20001231", "n",
                  memoRef(longNote), padNumber("1e3", 10)});
        dbf = w.bytes();
        fpt = memo.bytes();
    }
};

}  // namespace

TEST(DbfReader, FoxProTableWithMemo) {
    FoxProTable t;
    const TablePtr table = readBytes(t.dbf, t.fpt, MemoFormat::Fpt);
    ASSERT_TRUE(table);
    EXPECT_EQ(names(table),
              (std::vector<QString>{QStringLiteral("姓名"), QStringLiteral("地址"), "ZIP", "AMOUNT",
                                    "BORN", "MARRIED", "NOTE", "RATE"}));
    EXPECT_EQ(table->columns[0].definedSize, 10);
    EXPECT_EQ(table->columns[1].definedSize, 40);
    ASSERT_EQ(table->rowCount(), 3);  // the deleted record is skipped

    // Text keeps leading blanks and the full-width space; only trailing blanks go.
    EXPECT_EQ(text(table, 0, 0), QStringLiteral("张三"));
    EXPECT_EQ(text(table, 0, 1), QStringLiteral(" 北京市海淀区　"));
    EXPECT_EQ(table->cell(0, 2), Value(int64_t(100080)));
    EXPECT_EQ(text(table, 0, 3), "12.5");
    EXPECT_EQ(table->cell(0, 4), Value(QDate(2021, 3, 4)));
    EXPECT_EQ(table->cell(0, 5), Value(true));
    EXPECT_EQ(text(table, 0, 6), QStringLiteral("第一行\r\n第二行"));
    EXPECT_EQ(text(table, 0, 7), "-0.125");

    // Blank text is empty text; blank numbers, dates and '?' logicals are null; no memo is empty.
    EXPECT_TRUE(table->cell(1, 0).isText());
    EXPECT_EQ(text(table, 1, 0), "");
    EXPECT_TRUE(table->cell(1, 2).isNull());
    EXPECT_TRUE(table->cell(1, 3).isNull());
    EXPECT_TRUE(table->cell(1, 4).isNull());
    EXPECT_TRUE(table->cell(1, 5).isNull());
    EXPECT_EQ(table->cell(1, 6), Value(QString()));
    EXPECT_TRUE(table->cell(1, 7).isNull());

    EXPECT_EQ(text(table, 2, 1), "");
    EXPECT_EQ(table->cell(2, 2), Value(int64_t(-7)));
    EXPECT_EQ(table->cell(2, 5), Value(false));
    EXPECT_EQ(text(table, 2, 6), QString(300, 'x'));
    EXPECT_EQ(text(table, 2, 7), "1000");
}

TEST(DbfReader, DBaseMemoFiles) {
    const QByteArray longText = QByteArray(700, 'a') + "END";  // spans two dBase III blocks
    for (bool dBase4 : {false, true}) {
        DbtWriter memo(dBase4);
        const uint32_t first = memo.add("short memo");
        const uint32_t second = memo.add(longText);
        DbfWriter w(dBase4 ? 0x8B : 0x83, 0x00);
        w.field("NAME", 'C', 5).field("MEMO", 'M', 10);
        w.record({"a", memoRef(first)}).record({"b", memoRef(second)}).record({"c", ""});
        const TablePtr t = readBytes(w.bytes(), memo.bytes(), MemoFormat::Dbt);
        ASSERT_TRUE(t) << dBase4;
        ASSERT_EQ(t->rowCount(), 3);
        EXPECT_EQ(text(t, 0, 1), "short memo") << dBase4;
        EXPECT_EQ(text(t, 1, 1), QString::fromLatin1(longText)) << dBase4;
        EXPECT_EQ(text(t, 2, 1), "");
    }
}

TEST(DbfReader, VisualFoxProTypesAndNullFlags) {
    FptWriter memo(64);
    const uint32_t note = memo.add("vfp memo");
    DbfWriter w(0x30, 0x7A);
    w.backlink(true);
    w.field("ID", 'I', 4)
        .field("PRICE", 'B', 8, 2)
        .field("COST", 'Y', 8, 4)
        .field("STAMP", 'T', 8)
        .field("NOTE", 'M', 4)
        .field("NICK", 'C', 8, 0, 0x02)   // nullable: null bit 0
        .field("CODE", 'V', 10, 0, 0x02)  // varchar: length bit 1, null bit 2
        .field("PIC", 'G', 4)
        .field("_NullFlags", '0', 1, 0, 0x05);
    const QByteArray jd2021 = le32(2459278);  // 2021-03-04
    // 12:00:00 stored a millisecond short, as FoxPro often does.
    w.record({le32(uint32_t(-5)), doubleBytes(2.5), le64(123450), jd2021 + le32(43199999),
              le32(note), "nick", QByteArray("AB") + QByteArray(7, '\0') + QByteArray(1, 2),
              le32(0), QByteArray(1, 0x02)});
    w.record({le32(7), doubleBytes(-0.1), le64(0), le32(0) + le32(0), le32(0), "", "full width",
              le32(0), QByteArray(1, 0x05)});
    const TablePtr t = readBytes(w.bytes(), memo.bytes(), MemoFormat::Fpt);
    ASSERT_TRUE(t);
    // The system column is not a column of the table.
    EXPECT_EQ(names(t), (std::vector<QString>{"ID", "PRICE", "COST", "STAMP", "NOTE", "NICK",
                                              "CODE", "PIC"}));
    ASSERT_EQ(t->rowCount(), 2);
    EXPECT_EQ(t->cell(0, 0), Value(int64_t(-5)));
    EXPECT_EQ(text(t, 0, 1), "2.5");
    EXPECT_EQ(text(t, 0, 2), "12.345");
    EXPECT_EQ(text(t, 0, 3), "2021-3-4 12:00:00");
    EXPECT_EQ(text(t, 0, 4), "vfp memo");
    EXPECT_EQ(text(t, 0, 5), "nick");
    EXPECT_EQ(text(t, 0, 6), "AB");       // length bit set: the last byte holds the length
    EXPECT_TRUE(t->cell(0, 7).isText());  // a general field: empty text
    EXPECT_EQ(text(t, 0, 7), "");

    EXPECT_EQ(text(t, 1, 1), "-0.1");
    EXPECT_EQ(text(t, 1, 2), "0");
    EXPECT_TRUE(t->cell(1, 3).isNull());  // an empty date-time
    EXPECT_EQ(text(t, 1, 4), "");
    EXPECT_TRUE(t->cell(1, 5).isNull());  // null bit 0
    EXPECT_TRUE(t->cell(1, 6).isNull());  // null bit 2
}

TEST(DbfReader, VisualFoxProVariableLengthFieldsAndNulls) {
    // _NullFlags gives each varchar or varbinary field a length bit, then each nullable field
    // a null bit, in field order: NAME 0 and 1, CODE 2, NOTE 3, NICK 4, AMOUNT 5, BORN 6, OK 7,
    // CITY 8 and 9, so the flags take two bytes.
    FptWriter memo(64);
    const uint32_t binaryMemo = memo.add(gbk(QStringLiteral("不转换代码页的备注")));
    DbfWriter w(0x32, 0x7A);
    w.backlink(true);
    w.field("NAME", 'V', 10, 0, 0x02)
        .field("CODE", 'Q', 8, 0, 0x04)
        .field("NOTE", 'V', 6, 0, 0x04)  // varchar without code page translation
        .field("NICK", 'C', 6, 0, 0x02)
        .field("PIC", 'G', 4)
        .field("IMG", 'P', 4)
        .field("BLOB", 'W', 4)
        .field("MEMO", 'M', 4, 0, 0x04)  // binary memo
        .field("AMOUNT", 'N', 6, 0, 0x02)
        .field("BORN", 'D', 8, 0, 0x02)
        .field("OK", 'L', 1, 0, 0x02)
        .field("CITY", 'V', 8, 0, 0x02)
        .field("_NullFlags", '0', 2, 0, 0x05);
    auto var = [](const QByteArray& text, int length) {  // text, zeros, the length last
        return text + QByteArray(length - 1 - text.size(), '\0') +
               QByteArray(1, static_cast<char>(text.size()));
    };
    const QByteArray none = le32(0);
    w.record({var(gbk(QStringLiteral("张三")), 10), var("AB12", 8), "abcdef", "gone", none, none,
              none, le32(binaryMemo), padNumber("42", 6), "20240102", "T",
              var(gbk(QStringLiteral("北京")), 8), QByteArray("\x15\x01", 2)});
    w.record({var("hidden", 10), "12345678", var("", 6), "nick", none, none, none, none,
              padNumber("7", 6), "20240102", "T", "X", QByteArray("\xEA\x02", 2)});
    w.record({QByteArray("ABCDEFGHI\xFF", 10), "", "", "", none, none, none, none, "", "", " ",
              "ABCDEFGH", QByteArray("\x01\x00", 2)});
    const TablePtr t = readBytes(w.bytes(), memo.bytes(), MemoFormat::Fpt);
    ASSERT_TRUE(t);
    EXPECT_EQ(names(t), (std::vector<QString>{"NAME", "CODE", "NOTE", "NICK", "PIC", "IMG", "BLOB",
                                              "MEMO", "AMOUNT", "BORN", "OK", "CITY"}));
    ASSERT_EQ(t->rowCount(), 3);
    const char* null = nullptr;
    const char* expected[3][12] = {
        {"张三", "AB12", "abcdef", null, "", "", "", "不转换代码页的备注", "42", "2024-1-2", "True",
         "北京"},
        {null, "12345678", "", "nick", "", "", "", "", null, null, null, null},
        // A length beyond the field is held to the field; a clear length bit: full width.
        {"ABCDEFGHI", "", "", "", "", "", "", "", null, null, null, "ABCDEFGH"},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 12; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << ", column " << c);
            if (!expected[r][c]) {
                EXPECT_TRUE(t->cell(r, c).isNull());
            } else {
                EXPECT_TRUE(t->cell(r, c).isText() || c >= 8);
                EXPECT_EQ(text(t, r, c), QString::fromUtf8(expected[r][c]));
            }
        }
}

TEST(DbfReader, CodePages) {
    struct Case {
        uint8_t ldid;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {0x7A, gbk(QStringLiteral("中文地址")), QStringLiteral("中文地址")},
        {0x4D, gbk(QStringLiteral("中文")), QStringLiteral("中文")},
        {0x00, gbk(QStringLiteral("无标记")), QStringLiteral("无标记")},  // names none: CP936
        {0x78, QByteArray("\xA4\xA4\xA4\xE5"), QStringLiteral("中文")},   // Big5
        {0x03, QByteArray("Caf\xE9"), QStringLiteral("Café")},
        {0x58, QByteArray("Caf\xE9"), QStringLiteral("Café")},
        {0x57, gbk(QStringLiteral("当前代码页")), QStringLiteral("当前代码页")},  // current ANSI
        {0xC9, QByteArray("\xCC\xE8\xF0"), QStringLiteral("Мир")},
        {0x01, QByteArray("\x82"), QStringLiteral("é")},  // DOS code page 437
    };
    for (const Case& c : cases) {
        DbfWriter w(0x03, c.ldid);
        w.field("T", 'C', 20).record({c.bytes});
        const TablePtr t = readBytes(w.bytes());
        ASSERT_TRUE(t);
        EXPECT_EQ(text(t, 0, 0), c.expected) << int(c.ldid);
    }
}

TEST(DbfReader, TextWithoutACodePageMarkIsUtf8OnlyWhenAllOfItIs) {
    // A FoxPro table with a text field named `name` and a memo: one record per value (the
    // last one deleted when `lastDeleted`), the memo on the first. `expected` is the field
    // name, then the values read.
    auto check = [](const char* what, uint8_t ldid, const QByteArray& name,
                    const std::vector<QByteArray>& values, bool lastDeleted,
                    const QByteArray& memoBytes, const QStringList& expected,
                    const QString& memoText = QString()) {
        SCOPED_TRACE(what);
        FptWriter memo(64);
        const uint32_t block = memoBytes.isEmpty() ? 0 : memo.add(memoBytes);
        DbfWriter w(0xF5, ldid);
        w.field(name, 'C', 20).field("M", 'M', 10);
        for (size_t i = 0; i < values.size(); ++i)
            w.record({values[i], i == 0 && block ? memoRef(block) : QByteArray()},
                     lastDeleted && i + 1 == values.size());
        const TablePtr t = readBytes(w.bytes(), memo.bytes(), MemoFormat::Fpt);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->rowCount(), expected.size() - 1);
        EXPECT_EQ(t->columns[0].name, expected[0]);
        for (int r = 0; r < t->rowCount(); ++r) EXPECT_EQ(text(t, r, 0), expected[r + 1]);
        EXPECT_EQ(text(t, 0, 1), memoText);
    };
    const QString place = QStringLiteral("北京市海淀区");
    const QByteArray utf8 = place.toUtf8();
    const QByteArray cp936 = gbk(place);
    check("UTF-8", 0x00, "T", {utf8, "plain"}, false, "", {"T", place, "plain"});
    check("CP936", 0x00, "T", {cp936}, false, "", {"T", place});
    check("one record in CP936 makes the whole table CP936", 0x00, "T",
          {utf8, gbk(QStringLiteral("张"))}, false, "",
          {"T", decodeCodePage(utf8, 936), QStringLiteral("张")});
    check("a deleted record does not count", 0x00, "T", {utf8, cp936}, true, "", {"T", place});
    check("a field name in UTF-8", 0x00, QStringLiteral("地址").toUtf8(), {"ascii"}, false, "",
          {QStringLiteral("地址"), "ascii"});
    check("a memo in CP936", 0x00, "T", {"ascii"}, false, cp936, {"T", "ascii"}, place);
    check("a memo in UTF-8", 0x00, "T", {"ascii"}, false, utf8, {"T", "ascii"}, place);
    check("a UTF-8 value cut inside its last character", 0x00, "T", {utf8.left(16), "x"}, false, "",
          {"T", QStringLiteral("北京市海淀"), "x"});
    check("an overlong form is no UTF-8", 0x00, "T", {"\xC0\xAE"}, false, "",
          {"T", decodeCodePage(QByteArray("\xC0\xAE"), 936)});
    check("a code page mark wins", 0x7A, "T", {utf8}, false, "", {"T", decodeCodePage(utf8, 936)});
}

TEST(DbfReader, CpgContentsNameACodePage) {
    struct Case {
        const char* contents;
        int codePage;
    } cases[] = {
        {"UTF-8", 65001}, {"utf8\r\n", 65001}, {"65001", 65001},       {"936", 936},
        {"GBK", 936},     {"cp936", 936},      {"GB2312", 936},        {"GB18030", 936},
        {"1252", 1252},   {"ANSI 1252", 1252}, {"Windows-1252", 1252}, {"ISO-8859-1", 1252},
        {"88591", 1252},  {"Big5", 950},       {"1251", 1251},         {"", 0},
        {"OEM", 0},       {"KLINGON", 0},      {"12345", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::readers::cpgCodePage(c.contents), c.codePage) << c.contents;
}

TEST(DbfConnection, CpgFileBesideTheTableNamesItsEncoding) {
    const QString place = QStringLiteral("上海市浦东新区");
    struct Case {
        const char* cpgName;  // empty: no .cpg file
        const char* cpg;
        uint8_t ldid;
        QByteArray bytes;
    } cases[] = {
        {"addr.cpg", "UTF-8", 0x00, place.toUtf8()},
        {"ADDR.CPG", "65001\n", 0x00, place.toUtf8()},
        {"addr.cpg", "UTF-8", 0x7A, place.toUtf8()},  // the .cpg before the header's mark
        {"addr.cpg", "GBK", 0x00, gbk(place)},
        {"addr.cpg", "936", 0x00, gbk(place)},
        {"addr.cpg", "1252", 0x00, QByteArray("Caf\xE9")},
        {"addr.cpg", "ANSI 1252", 0x00, QByteArray("Caf\xE9")},
        {"addr.cpg", "nonsense", 0x7A, gbk(place)},   // not understood: the header decides
        {"other.cpg", "1252", 0x00, place.toUtf8()},  // another table's .cpg
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cpgName) + " " + c.cpg);
        QTemporaryDir dir;
        DbfWriter w(0x03, c.ldid);
        w.field("T", 'C', 30).record({c.bytes});
        ASSERT_TRUE(writeFile(dir.filePath("addr.dbf"), w.bytes()));
        ASSERT_TRUE(writeFile(dir.filePath(c.cpgName), c.cpg));
        ReadError error;
        const TablePtr t = platform::readers::readDbfFile(dir.filePath("addr.dbf"), "addr", &error);
        ASSERT_TRUE(t) << error.detail.toStdString();
        const bool latin = c.bytes.startsWith("Caf");
        EXPECT_EQ(text(t, 0, 0), latin ? QStringLiteral("Café") : place);
    }
}

TEST(DbfConnection, TablesWrittenByGdalWithAndWithoutTheirCpgFile) {
    // tests/fixtures/dbf/: tables with no code page mark and a .cpg file, as ogr2ogr writes
    // them (make_dbf.sh); the values as python3-dbfread reads them in the .cpg's encoding.
    const QStringList columns = {QStringLiteral("邮编"), QStringLiteral("姓名"),
                                 QStringLiteral("单位"), QStringLiteral("地址"),
                                 QStringLiteral("金额")};
    const QStringList rows[] = {
        {"100080", QStringLiteral("张三"), QStringLiteral("华光科技有限公司"),
         QStringLiteral("北京市海淀区中关村大街1号"), "12.5"},
        {"200001", QStringLiteral("李四"), "", QStringLiteral("上海市浦东新区世纪大道100号"), "7"},
        {"510000", QStringLiteral("欧阳娜"), QStringLiteral("新星研究所"),
         QStringLiteral("广东省广州市天河区"), ""},
    };
    QTemporaryDir alone;
    for (const char* name : {"gdal-utf8", "gdal-cp936"}) {
        const QString fixture =
            QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/dbf/%1.dbf").arg(name);
        // Beside its .cpg file, and copied where it has none: the text tells the encoding.
        const QString copy = alone.filePath(QString::fromLatin1(name) + ".dbf");
        ASSERT_TRUE(QFile::copy(fixture, copy));
        for (const QString& path : {fixture, copy}) {
            SCOPED_TRACE(path.toStdString());
            ReadError error;
            const TablePtr t = platform::readers::readDbfFile(path, name, &error);
            ASSERT_TRUE(t) << error.detail.toStdString();
            EXPECT_EQ(readertest::columnNames(t), columns);
            ASSERT_EQ(t->rowCount(), 3);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 5; ++c) EXPECT_EQ(text(t, r, c), rows[r][c]);
        }
    }
}

TEST(DbfReader, DamagedTablesAreRefused) {
    DbfWriter w(0x03, 0x7A);
    w.field("A", 'C', 4).field("B", 'N', 4);
    for (int i = 0; i < 5; ++i) w.record({QByteArray::number(i), QByteArray::number(i)});
    const QByteArray good = w.bytes();
    ASSERT_EQ(readBytes(good)->rowCount(), 5);
    // Only the end mark missing, or bytes after it: whole.
    EXPECT_EQ(readBytes(good.left(good.size() - 1))->rowCount(), 5);
    EXPECT_EQ(readBytes(good + "trailing bytes")->rowCount(), 5);

    QByteArray lostField = good;  // the second descriptor overwritten by the end of the list
    lostField[64] = '\x0D';
    QByteArray wrongLength = good;  // the second field's length changed
    wrongLength[32 + 32 + 16] = 3;
    using F = ReadFailure;
    struct Bad {
        const char* why;
        QByteArray bytes;
        F kind;
    } bad[] = {
        {"empty", QByteArray(), F::NotSupported},
        {"unknown version", QByteArray(1, 0x42) + good.mid(1), F::NotSupported},
        {"record length 0", w.bytes(-1, 0), F::Damaged},
        {"header length too small", w.bytes(-1, -1, 10), F::Damaged},
        {"text file", QByteArray("this is not a table, just some text that is long enough"),
         F::NotSupported},
        {"cut inside the header", good.left(40), F::CutShort},
        {"more records claimed than held", w.bytes(4000000000LL), F::CutShort},
        {"one record more claimed", w.bytes(6), F::CutShort},
        {"cut inside the fourth record", good.left(good.size() - 1 - 9 - 4), F::CutShort},
        {"cut after the third record", good.left(good.size() - 1 - 2 * 9), F::CutShort},
        {"a record length shorter than the fields", w.bytes(-1, 5), F::Damaged},
        {"a record length longer than the fields", w.bytes(-1, 12), F::Damaged},
        {"a lost field descriptor", lostField, F::Damaged},
        {"a field length changed", wrongLength, F::Damaged},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.why);
        ReadError error;
        EXPECT_FALSE(readBytes(b.bytes, {}, MemoFormat::None, &error));
        EXPECT_EQ(error.kind, b.kind) << error.detail.toStdString();
        EXPECT_FALSE(error.detail.isEmpty());
        platform::readers::BufferSource src(b.bytes);
        ReadError header;
        EXPECT_FALSE(platform::readers::checkDbfHeader(src, &header));
        EXPECT_EQ(header.kind, b.kind);
    }

    // A disk that refuses the reads (EIO), of the table or of its memo file: bytes that
    // cannot be read, not damage.
    {
        readertest::RefusingSource refused(good);
        refused.refuse = true;
        ReadError error;
        EXPECT_FALSE(platform::readers::readDbf(refused, nullptr, MemoFormat::None, "t", &error));
        EXPECT_EQ(error.kind, F::CannotRead);
        EXPECT_EQ(error.systemError, EIO);
        const FoxProTable withMemo;
        platform::readers::BufferSource table(withMemo.dbf);
        readertest::RefusingSource refusedMemo(withMemo.fpt);
        refusedMemo.refuse = true;
        EXPECT_FALSE(platform::readers::readDbf(table, &refusedMemo, MemoFormat::Fpt, "t", &error));
        EXPECT_EQ(error.kind, F::CannotRead);
        EXPECT_EQ(error.systemError, EIO);
        EXPECT_TRUE(error.detail.startsWith("its memo file cannot be read"))
            << error.detail.toStdString();
    }

    // Field lengths 0 and 255, a text field of 300 bytes (its length's high byte where the
    // decimals go), a memo pointer past the end of the memo file, a memo block claiming more
    // bytes than the file has: whole, with what each field holds.
    FptWriter memo(64);
    const uint32_t huge = memo.add("tail", 1, 0x7FFFFFFF);
    DbfWriter odd(0xF5, 0x7A);
    odd.field("EMPTY", 'C', 0)
        .field("WIDE", 'C', 255)
        .field("M1", 'M', 10)
        .field("M2", 'M', 10)
        .field("LONG", 'C', 44, 1);
    QByteArray longText = QByteArray(299, 'L') + 'E';
    QByteArray oddBytes = odd.record({"", QByteArray(255, 'w'), memoRef(999999), memoRef(huge), ""})
                              .bytes(-1, 1 + 255 + 10 + 10 + 300);
    oddBytes.insert(oddBytes.size() - 1 - 44, longText.left(256));  // the record's last field
    oddBytes.replace(oddBytes.size() - 1 - 44, 44, longText.mid(256));
    const TablePtr t = readBytes(oddBytes, memo.bytes(), MemoFormat::Fpt);
    ASSERT_TRUE(t);
    EXPECT_EQ(names(t), (std::vector<QString>{"WIDE", "M1", "M2", "LONG"}));
    EXPECT_EQ(text(t, 0, 0), QString(255, 'w'));
    EXPECT_EQ(text(t, 0, 1), "");
    EXPECT_TRUE(text(t, 0, 2).startsWith("tail"));
    EXPECT_EQ(text(t, 0, 3), QString::fromLatin1(longText));
    EXPECT_EQ(t->columns[3].definedSize, 300);
}

TEST(DbfConnection, DamagedCopiesOfTheSampleAreRefused) {
    QTemporaryDir dir;
    const QByteArray sample =
        readertest::fileBytes(QStringLiteral(ENVLABELS_SOURCE_DIR "/data/samples/通讯录样例.dbf"));
    ASSERT_EQ(sample.size(), 13404);
    // Whole, and whole without its end mark.
    for (const QByteArray& bytes : {sample, sample.left(sample.size() - 1)}) {
        ASSERT_TRUE(writeFile(dir.filePath("sample.dbf"), bytes));
        const auto c = SourceConnection::open(SourceKind::Dbf, dir.filePath("sample.dbf"));
        ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
        const TablePtr t = c->readTable("sample");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->rowCount(), 50);
        EXPECT_EQ(t->columnCount(), 10);
    }
    // The regression inputs hold damaged copies in the fuzz input layout: a byte, the
    // table's length, the table.
    const std::pair<const char*, ReadFailure> inputs[] = {
        {"damaged-cut-inside-a-record", ReadFailure::CutShort},
        {"damaged-cut-after-a-record", ReadFailure::CutShort},
        {"damaged-lost-field-descriptor", ReadFailure::Damaged},
        {"damaged-field-length", ReadFailure::Damaged},
        {"damaged-record-length", ReadFailure::Damaged},
    };
    for (const auto& [name, kind] : inputs) {
        SCOPED_TRACE(name);
        const QByteArray input = readertest::fileBytes(
            QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/readers/regressions/dbf/") + name);
        ASSERT_GT(input.size(), 5);
        const auto length =
            platform::readers::le32(reinterpret_cast<const unsigned char*>(input.constData()) + 1);
        const QString path = dir.filePath(QString::fromLatin1(name) + ".dbf");
        ASSERT_TRUE(writeFile(path, input.mid(5, static_cast<int>(length))));
        const auto c = SourceConnection::open(SourceKind::Dbf, path);
        EXPECT_FALSE(c->isOpen());
        EXPECT_TRUE(c->error().contains("damaged")) << c->error().toStdString();
        EXPECT_EQ(c->failure().kind, kind);
        EXPECT_FALSE(platform::readers::readDbfFile(path, name, nullptr));
    }
}

TEST(DbfReader, RepeatedMemoPointersStayWithinTheBudget) {
    // Every record points at one block claiming to run to the end of a 1 MB memo file: the
    // memo text read in all is held to about twice the file, not records x file.
    FptWriter memo(64);
    const uint32_t block = memo.add(QByteArray(1 << 20, 'm'));
    DbfWriter w(0xF5, 0x7A);
    w.field("M", 'M', 10);
    for (int i = 0; i < 200; ++i) w.record({memoRef(block)});
    const QByteArray memoBytes = memo.bytes();
    const TablePtr t = readBytes(w.bytes(), memoBytes, MemoFormat::Fpt);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->rowCount(), 200);
    int64_t total = 0;
    for (int r = 0; r < t->rowCount(); ++r) total += text(t, r, 0).size();
    EXPECT_LE(total, 2 * int64_t(memoBytes.size()) + (16 << 20));
    EXPECT_EQ(text(t, 0, 0).size(), 1 << 20);
}

TEST(DbfConnection, NamesFilesAndMemoFromTheDirectory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FoxProTable t;
    ASSERT_TRUE(writeFile(dir.filePath("Addr.DBF"), t.dbf));
    ASSERT_TRUE(writeFile(dir.filePath("ADDR.fpt"), t.fpt));  // memo file in another case
    DbfWriter other(0x03, 0x7A);
    other.field("X", 'C', 3).record({"one"});
    ASSERT_TRUE(writeFile(dir.filePath("other.dbf"), other.bytes()));
    ASSERT_TRUE(writeFile(dir.filePath("notes.txt"), "not a table"));

    const auto c = SourceConnection::open(SourceKind::Dbf, dir.filePath("Addr.DBF"));
    ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
    EXPECT_EQ(c->tableNames(), QStringList{"Addr"});
    QString error;
    const TablePtr table = c->readTable("Addr", &error);
    ASSERT_TRUE(table) << error.toStdString();
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(text(table, 0, 6), QStringLiteral("第一行\r\n第二行"));
    // Any case of the stem names the same file; another table of the folder is found too.
    EXPECT_TRUE(c->readTable("ADDR"));
    const TablePtr o = c->readTable("OTHER");
    ASSERT_TRUE(o);
    EXPECT_EQ(text(o, 0, 0), "one");
    // Names are looked up in the listing, never used as paths: a name without a table is
    // a table the folder does not have.
    for (const char* name : {"../Addr", "notes", "Addr.DBF", "", "/etc/passwd", "missing"}) {
        ReadError none;
        EXPECT_FALSE(c->readTable(QString::fromLatin1(name), &none)) << name;
        EXPECT_EQ(none.kind, ReadFailure::NoTable) << name;
        EXPECT_EQ(none.systemError, 0) << name;
        EXPECT_TRUE(none.detail.startsWith("no table ")) << none.detail.toStdString();
    }

    // The parsed table is reused while the file is unchanged. Another table of the folder
    // that changed since it was first read is read again as it is now; one removed since is
    // said to be removed; the connection's own table is still the one parsed before.
    EXPECT_EQ(c->readTable("Addr").get(), table.get());
    DbfWriter grown(0x03, 0x7A);
    grown.field("X", 'C', 3).record({"one"}).record({"two"});
    ASSERT_TRUE(writeFile(dir.filePath("other.dbf"), grown.bytes()));
    const TablePtr again = c->readTable("other");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rowCount(), 2);
    ASSERT_TRUE(QFile::remove(dir.filePath("other.dbf")));
    ReadError removed;
    EXPECT_FALSE(c->readTable("OTHER", &removed));
    EXPECT_EQ(removed.kind, ReadFailure::Removed) << removed.detail.toStdString();
    EXPECT_TRUE(removed.detail.contains("has been removed")) << removed.detail.toStdString();
    EXPECT_EQ(c->readTable("Addr").get(), table.get());
}

TEST(DbfConnection, MemoAndCodePageFilesArePartOfTheTable) {
    // The memo and .cpg files the table was read with are part of it: one rewritten, touched,
    // removed or newly there makes the table read again, as the files are now.
    FoxProTable t;
    DbfWriter plain(0x03, 0x7A);
    plain.field("X", 'C', 3).record({"one"});
    struct Case {
        const char* name;
        bool memo, cpg;  // the files beside the table when it is opened
        std::function<bool(const QDir&)> change;
    } cases[] = {
        {"memo rewritten", true, false,
         [&](const QDir& d) { return writeFile(d.filePath("addr.fpt"), t.fpt + "more"); }},
        {"memo touched", true, false,
         [](const QDir& d) {
             QFile f(d.filePath("addr.fpt"));
             return f.open(QIODevice::ReadWrite) &&
                    f.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                                  QFileDevice::FileModificationTime);
         }},
        {"memo removed", true, false,
         [](const QDir& d) { return QFile::remove(d.filePath("addr.fpt")); }},
        {"memo added", false, false,
         [&](const QDir& d) { return writeFile(d.filePath("addr.fpt"), t.fpt); }},
        {"code page file rewritten", true, true,
         [](const QDir& d) { return writeFile(d.filePath("addr.cpg"), "UTF-8"); }},
        {"code page file added", true, false,
         [](const QDir& d) { return writeFile(d.filePath("addr.cpg"), "1252"); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QTemporaryDir dir;
        const QDir d(dir.path());
        ASSERT_TRUE(writeFile(d.filePath("addr.dbf"), t.dbf));
        if (k.memo) {
            ASSERT_TRUE(writeFile(d.filePath("addr.fpt"), t.fpt));
        }
        if (k.cpg) {
            ASSERT_TRUE(writeFile(d.filePath("addr.cpg"), "936"));
        }
        const auto c = SourceConnection::open(SourceKind::Dbf, d.filePath("addr.dbf"));
        ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
        const TablePtr table = c->readTable("addr");
        ASSERT_TRUE(table);
        EXPECT_EQ(c->readTable("addr").get(), table.get());
        ASSERT_TRUE(k.change(d));
        ReadError why;
        const TablePtr again = c->readTable("addr", &why);
        ASSERT_TRUE(again) << why.detail.toStdString();
        EXPECT_NE(again.get(), table.get());
        EXPECT_EQ(again->rowCount(), 3);
        EXPECT_EQ(c->readTable("addr").get(), again.get());
    }
}

TEST(DbfConnection, MissingMemoFileLeavesMemosEmpty) {
    QTemporaryDir dir;
    FoxProTable t;
    ASSERT_TRUE(writeFile(dir.filePath("addr.dbf"), t.dbf));
    const auto c = SourceConnection::open(SourceKind::Dbf, dir.filePath("addr.dbf"));
    ASSERT_TRUE(c->isOpen());
    const TablePtr table = c->readTable("addr");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(text(table, 0, 0), QStringLiteral("张三"));
    EXPECT_EQ(table->cell(0, 6), Value(QString()));
}

TEST(DbfConnection, FilesThatCannotBeOpened) {
    QTemporaryDir dir;
    ASSERT_TRUE(
        writeFile(dir.filePath("text.dbf"), "hello, this is plain text and not a table at all"));
    ASSERT_TRUE(writeFile(dir.filePath("empty.dbf"), ""));
    const std::pair<const char*, ReadFailure> files[] = {
        {"text.dbf", ReadFailure::NotSupported},
        {"empty.dbf", ReadFailure::NotSupported},
        {"missing.dbf", ReadFailure::CannotRead},
    };
    for (const auto& [name, kind] : files) {
        const auto c = SourceConnection::open(SourceKind::Dbf, dir.filePath(name));
        EXPECT_FALSE(c->isOpen()) << name;
        EXPECT_FALSE(c->error().isEmpty()) << name;
        EXPECT_EQ(c->failure().kind, kind) << name;
        EXPECT_TRUE(c->tableNames().isEmpty());
        ReadError why;
        EXPECT_FALSE(c->readTable(QFileInfo(name).completeBaseName(), &why));
        EXPECT_EQ(why.kind, kind) << name;  // the reason it did not open
    }
}
