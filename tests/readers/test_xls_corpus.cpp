// The workbooks of tests/fixtures/xls-corpus/, written by LibreOffice and Gnumeric, read by our
// reader and by python3-xlrd (xlrdcompare.h): the same sheets, column names and values.
#include "data/sourceconnection.h"

#include <QDir>

#include <gtest/gtest.h>

#include "readers/readertest.h"
#include "readers/xlrdcompare.h"

using namespace platform;
using namespace readertest;

TEST(XlsCorpus, ReadsWhatXlrdReads) {
    const QDir dir(QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/xls-corpus"));
    QStringList paths;
    for (const QString& name : dir.entryList({QStringLiteral("*.xls")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    ASSERT_GE(paths.size(), 8);

    QString skip;
    const QJsonObject reference = xlrdSheets(paths, &skip);
    if (!skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
    for (const QString& path : paths) expectReadsAsXlrd(path, reference.value(path).toArray());
}

namespace {

const QString kFolder = QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/xls-corpus/");

// The refusal of text in code page 1200 that nothing tells how to read.
void expectUntoldText(const ReadError& why) {
    EXPECT_EQ(why.kind, ReadFailure::NotSupported) << why.detail.toStdString();
    EXPECT_EQ(why.codePage, 1200);
    EXPECT_TRUE(why.untoldText);
}

}  // namespace

TEST(XlsCorpus, Biff5CopyReadsLikeTheBiff8Copy) {
    // Gnumeric wrote the same workbook as BIFF8 (checked against xlrd above) and as BIFF5, which
    // xlrd cannot read: in code page 936, with Chinese sheet names and formula texts; and in
    // code page 1200 (UTF-16), kept from LibreOffice's and xlwt's workbooks, where a text of
    // ASCII characters is stored as it is and any other as UTF-16LE, without saying which
    // (make_cp1200.py says what each sheet holds). There each sheet reads as the BIFF8 copy
    // where every text is told, by its bytes or by its group, and is refused where one is not,
    // or where it shows a number in a format that nothing tells; a sheet name that nothing tells
    // refuses the workbook.
    enum Expect { Reads, Refused, BookRefused };
    const struct {
        const char* biff8;
        const char* biff5;
        QList<QPair<QString, Expect>> sheets;
    } pairs[] = {
        {"gnm-addresses-biff8.xls",
         "beyond-xlrd/gnm-addresses-biff7.xls",
         {{QStringLiteral("通讯录"), Reads},
          {QStringLiteral("隐藏"), Reads},
          {QStringLiteral("空表"), Reads}}},
        // 通讯录 holds untold texts among Chinese ones (and shows dates in yyyy\-mm\-dd, untold
        // beside a Chinese date format).
        {"gnm-lo-addresses-biff8.xls",
         "beyond-xlrd/gnm-lo-addresses-biff7.xls",
         {{QStringLiteral("通讯录"), Refused},
          {QStringLiteral("隐藏"), Reads},
          {QStringLiteral("空表"), Reads}}},
        // The one sheet name, long-strings, is untold.
        {"lo-long-strings.xls",
         "beyond-xlrd/gnm-lo-long-strings-biff7.xls",
         {{QStringLiteral("long-strings"), BookRefused}}},
        {"gnm-cp1200-texts-biff8.xls",
         "beyond-xlrd/gnm-cp1200-texts-biff7.xls",
         {{"Words", Reads},
          {"Codes", Reads},
          {QStringLiteral("姓名表"), Refused},  // 李, 效 … untold among Chinese names
          {"Rules", Reads},
          {QStringLiteral("中文列"), Refused},    // 效 and 李 among Chinese texts
          {QStringLiteral("拼音混排"), Refused},  // Ng and He among Chinese names
          {QStringLiteral("只有代码"), Refused},  // a column of two-character codes only
          {QStringLiteral("两种都有"), Refused},  // a column told both ways, and No
          {"Addresses", Reads},
          {QStringLiteral("通讯录"), Refused}}},  // 地址 among Chinese column names
        // 0.0% is untold, beside formats told both ways, and of no date either way.
        {"gnm-cp1200-formats-biff8.xls",
         "beyond-xlrd/gnm-cp1200-formats-biff7.xls",
         {{QStringLiteral("日期"), Reads}, {QStringLiteral("比例"), Reads}}},
        // The sheet name Sheet1 is untold, told by Names (byte for byte).
        {"gnm-cp1200-sheets-biff8.xls",
         "beyond-xlrd/gnm-cp1200-sheets-biff7.xls",
         {{"Names", Reads}, {"Sheet1", Reads}}},
        // hh is a time, or as UTF-16 no date, beside formats told both ways: the sheet that
        // shows a time in it is refused.
        {"gnm-cp1200-hh-biff8.xls",
         "beyond-xlrd/gnm-cp1200-hh-biff7.xls",
         {{QStringLiteral("日期"), Refused}, {QStringLiteral("其他"), Reads}}},
        // Sheet2 is untold, beside 通讯录 (UTF-16), which tells nothing of it.
        {"gnm-cp1200-names-biff8.xls",
         "beyond-xlrd/gnm-cp1200-names-biff7.xls",
         {{QStringLiteral("通讯录"), BookRefused}, {"Sheet2", BookRefused}}},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.biff5);
        const auto biff8 = SourceConnection::open(SourceKind::Xls, kFolder + pair.biff8);
        const auto biff5 = SourceConnection::open(SourceKind::Xls, kFolder + pair.biff5);
        ASSERT_TRUE(biff8->isOpen()) << biff8->error().toStdString();
        QStringList names;
        for (const auto& sheet : pair.sheets) names << sheet.first;
        EXPECT_EQ(biff8->tableNames(), names);
        if (pair.sheets[0].second == BookRefused) {
            EXPECT_FALSE(biff5->isOpen());
            expectUntoldText(biff5->failure());
            continue;
        }
        ASSERT_TRUE(biff5->isOpen()) << biff5->error().toStdString();
        EXPECT_EQ(biff5->tableNames(), names);
        for (const auto& [name, expect] : pair.sheets) {
            SCOPED_TRACE(name.toStdString());
            ReadError why;
            const TablePtr b = biff5->readTable(name, &why);
            if (expect == Refused) {
                EXPECT_FALSE(b);
                expectUntoldText(why);
                EXPECT_TRUE(why.detail.contains(name)) << why.detail.toStdString();
                continue;
            }
            const TablePtr a = biff8->readTable(name);
            ASSERT_TRUE(a && b) << why.detail.toStdString();
            EXPECT_EQ(columnNames(b), columnNames(a));
            ASSERT_EQ(b->cellCount(), a->cellCount());
            for (size_t i = 0; i < a->cellCount(); ++i)
                EXPECT_TRUE(b->cellAt(i).isNull() == a->cellAt(i).isNull() &&
                            valueToText(b->cellAt(i)) == valueToText(a->cellAt(i)))
                    << i << ": " << valueToText(b->cellAt(i)).toStdString() << " / "
                    << valueToText(a->cellAt(i)).toStdString();
        }
    }
    // The formula texts: 单位 & 地址.
    const auto addresses =
        SourceConnection::open(SourceKind::Xls, kFolder + "beyond-xlrd/gnm-addresses-biff7.xls");
    const TablePtr t = addresses->readTable(QStringLiteral("通讯录"));
    ASSERT_TRUE(t);
    EXPECT_EQ(text(t, 0, 8), QStringLiteral("华光科技有限公司北京市海淀区中关村大街1号"));
}

TEST(XlsCorpus, Biff5TextInCodePage1200IsToldByItsBytesOrItsGroup) {
    // Cells of Gnumeric's BIFF5 copy, each read the one way something tells: its own bytes when
    // they tell, else the told texts of its column, of the first row or of the number formats,
    // all byte for byte.
    const auto book =
        SourceConnection::open(SourceKind::Xls, kFolder + "beyond-xlrd/gnm-cp1200-texts-biff7.xls");
    ASSERT_TRUE(book->isOpen()) << book->error().toStdString();
    const struct {
        const char* sheet;
        int row;  // -1: the column's name
        int col;
        const char* text;
        const char* why;
    } cells[] = {
        {"Rules", 1, 0, "2单元", "a zero byte (32 00 55 53 43 51), beside B12"},
        {"Rules", 1, 1, "国", "a byte from 0x80 (FD 56), beside B12"},
        {"Rules", 1, 2, "张昇", "a control byte (20 5F 07 66), beside B12"},
        {"Rules", 1, 3, "USA", "an odd count, beside 国"},
        {"Rules", 1, 4, "12 Main St\nApt 3", "a line feed tells nothing: told by N/A"},
        {"Rules", 2, 4, "Rm 5\tBldg 2x", "a tab tells nothing: told by N/A"},
        {"Rules", 3, 4, "a\r\nb12", "a carriage return tells nothing: told by N/A"},
        {"Rules", 3, 5, "He", "its column, byte for byte (USA)"},
        {"Rules", 3, 6, "He", "a formula's text: its column, byte for byte"},
        {"Rules", -1, 0, "zero", "the first row, byte for byte (odd, lines)"},
        {"Rules", 0, 7, "14:30:00", "the format hh: the workbook's formats, byte for byte"},
        {"Addresses", 3, 0, "Ng", "its column, byte for byte (Lee), not 李"},
        {"Addresses", 0, 1, "Jack", "its column, byte for byte (Tom), not 慊正"},
        {"Addresses", 0, 2, "Mr", "its column, byte for byte (Mrs), not 牍"},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.why);
        const TablePtr t = book->readTable(QString::fromUtf8(c.sheet));
        ASSERT_TRUE(t);
        EXPECT_EQ(c.row < 0 ? t->columns[c.col].name : text(t, c.row, c.col),
                  QString::fromUtf8(c.text));
    }
}
