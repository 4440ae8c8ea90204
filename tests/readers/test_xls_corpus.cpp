// The workbooks of tests/fixtures/xls-corpus/, written by LibreOffice and Gnumeric, read by our
// reader and by python3-xlrd (xlrdcompare.h): the same sheets, column names and values.
#include "data/sourceconnection.h"

#include "data/readers/xlstext.h"

#include <QDir>

#include <gtest/gtest.h>

#include "readers/readertest.h"
#include "readers/xlrdcompare.h"

using namespace platform;
using namespace readertest;
using platform::readers::xlsText;
using platform::readers::XlsTextWay;
using platform::readers::xlsTextWay;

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
    // where every text's own bytes tell how it is written, and is refused where one's do not,
    // whatever the texts around it, or where it shows a number in a format that nothing tells; a
    // sheet name that nothing tells refuses the workbook.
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
        // 通讯录 holds untold Chinese texts (and shows dates in yyyy\-mm\-dd, untold).
        {"gnm-lo-addresses-biff8.xls",
         "beyond-xlrd/gnm-lo-addresses-biff7.xls",
         {{QStringLiteral("通讯录"), Refused},
          {QStringLiteral("隐藏"), Reads},
          {QStringLiteral("空表"), Reads}}},
        // Texts longer than a record, which go on in CONTINUE records (in BIFF5 without a flag
        // byte): read whole, as Gnumeric reads them back.
        {"gnm-long-texts-biff8.xls",
         "beyond-xlrd/gnm-long-texts-biff7.xls",
         {{QStringLiteral("long-texts.csv"), Reads}}},
        // The one sheet name, long-strings, is untold (潬杮猭牴湩獧: each has a GBK code).
        {"lo-long-strings.xls",
         "beyond-xlrd/gnm-lo-long-strings-biff7.xls",
         {{QStringLiteral("long-strings"), BookRefused}}},
        // Every sheet holds a word, code or name of two or four letters (or a Chinese one of
        // the same bytes) that nothing tells, beside texts that tell.
        {"gnm-cp1200-texts-biff8.xls",
         "beyond-xlrd/gnm-cp1200-texts-biff7.xls",
         {{"Words", Refused},                     // no, up, He … among words of odd counts
          {"Codes", Refused},                     // ab … (扡) among codes told
          {QStringLiteral("姓名表"), Refused},    // 李, 效 … among Chinese names
          {"Rules", Refused},                     // the headings zero, high, ctrl
          {QStringLiteral("中文列"), Refused},    // 效 and 李 among Chinese texts
          {QStringLiteral("拼音混排"), Refused},  // Ng and He among Chinese names
          {QStringLiteral("只有代码"), Refused},  // a column of two-character codes only
          {QStringLiteral("两种都有"), Refused},  // No
          {"Addresses", Refused},                 // He, Ng … among pinyin surnames
          {QStringLiteral("通讯录"), Refused}}},  // 地址 among Chinese column names
        // 0.0% and 0.00E+00 are told (⸰┰: no GBK code); the Chinese date format is UTF-16.
        {"gnm-cp1200-formats-biff8.xls",
         "beyond-xlrd/gnm-cp1200-formats-biff7.xls",
         {{QStringLiteral("日期"), Reads}, {QStringLiteral("比例"), Reads}}},
        // Names by its odd count, Sheet1 by ㅴ, which has no GBK code.
        {"gnm-cp1200-sheets-biff8.xls",
         "beyond-xlrd/gnm-cp1200-sheets-biff7.xls",
         {{"Names", Reads}, {"Sheet1", Reads}}},
        // hh is a time, or as UTF-16 (桨) no date: the sheet that shows a time in it is refused.
        {"gnm-cp1200-hh-biff8.xls",
         "beyond-xlrd/gnm-cp1200-hh-biff7.xls",
         {{QStringLiteral("日期"), Refused}, {QStringLiteral("其他"), Reads}}},
        // Sheet2 by ㉴, which has no GBK code.
        {"gnm-cp1200-names-biff8.xls",
         "beyond-xlrd/gnm-cp1200-names-biff7.xls",
         {{QStringLiteral("通讯录"), Reads}, {"Sheet2", Reads}}},
        // Postcodes and phone numbers told by their bytes, beside Chinese texts; each rule on its
        // own; pinyin names, and the same with 周杰 and 李晨 (hTpg and Nghf) among them.
        {"gnm-cp1200-told-biff8.xls",
         "beyond-xlrd/gnm-cp1200-told-biff7.xls",
         {{QStringLiteral("通讯录"), Reads},
          {QStringLiteral("规则"), Reads},
          {QStringLiteral("拼音"), Reads},
          {QStringLiteral("拼音夹中文"), Refused}}},
        // 数据 (the bytes of "penc") is untold, beside Sheet1, told.
        {"gnm-cp1200-untold-name-biff8.xls",
         "beyond-xlrd/gnm-cp1200-untold-name-biff7.xls",
         {{"Sheet1", BookRefused}, {QStringLiteral("数据"), BookRefused}}},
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

TEST(XlsCorpus, Biff5TextInCodePage1200IsToldByItsOwnBytes) {
    // Cells of Gnumeric's BIFF5 copy, each read the one way its own bytes tell.
    const auto book =
        SourceConnection::open(SourceKind::Xls, kFolder + "beyond-xlrd/gnm-cp1200-told-biff7.xls");
    ASSERT_TRUE(book->isOpen()) << book->error().toStdString();
    const struct {
        const char* sheet;
        int row;  // -1: the column's name
        int col;
        const char* text;
        const char* why;
    } cells[] = {
        {"规则", 0, 0, "2单元", "a zero byte (32 00 55 53 43 51)"},
        {"规则", 0, 1, "国", "a byte from 0x80 (FD 56)"},
        {"规则", 0, 2, "张昇", "a control byte (20 5F 07 66)"},
        {"规则", 0, 3, "USA", "an odd count"},
        {"规则", -1, 0, "zeros", "a column name of an odd count"},
        {"规则", 0, 4, "12 Main St\nApt 3", "a line feed tells nothing: 䴠 has no GBK code"},
        {"规则", 1, 4, "Rm 5\tBldg 2x", "a tab tells nothing: 㔠 has no GBK code"},
        {"规则", 0, 5, "OK", "䭏 (CJK extension A) has no GBK code"},
        {"规则", 1, 5, "Sheet1", "ㅴ has no GBK code"},
        {"规则", 2, 5, "yyyy-mm-dd", "U+2D6D has no GBK code"},
        {"规则", 3, 5, "Zhao Lei", "䰠 has no GBK code"},
        {"规则", 0, 6, "100051", "〱 has no GBK code"},
        {"规则", 3, 6, "010000", "U+3130, assigned to no character"},
        {"规则", 0, 7, "010-12345678", "a phone number: U+3130"},
        {"规则", 0, 8, "2024-3-4", "the format yyyy-mm-dd, told as a date"},
        {"通讯录", 0, 2, "100051", "a postcode among Chinese texts"},
        {"通讯录", 2, 2, "510630", "ㄵ has no GBK code"},
        {"通讯录", 0, 4, "100051", "a formula's text result"},
        {"拼音", 3, 0, "Zhao Lei", "a pinyin name"},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.why);
        const TablePtr t = book->readTable(QString::fromUtf8(c.sheet));
        ASSERT_TRUE(t);
        EXPECT_EQ(c.row < 0 ? t->columns[c.col].name : text(t, c.row, c.col),
                  QString::fromUtf8(c.text));
    }
}

TEST(XlsText, Cp1200TextIsToldByItsOwnBytes) {
    // A text as Gnumeric writes it in BIFF5: byte for byte when all ASCII, else UTF-16LE.
    auto written = [](const QString& s) {
        for (QChar c : s)
            if (c.unicode() >= 0x80)
                return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
        return s.toLatin1();
    };
    using W = XlsTextWay;
    const struct {
        const char* text;
        W way;
        const char* reads = nullptr;  // where not the text itself
    } rows[] = {
        {"", W::Bytes},
        {"USA", W::Bytes},    // an odd count
        {"2单元", W::Utf16},  // a zero byte
        {"国", W::Utf16},     // a byte from 0x80
        {"张昇", W::Utf16},   // a control byte (07)
        {"乿", W::Utf16},     // 7F 4E: DEL
        // A UTF-16 reading with a character code page 936 has no code for.
        {"100051", W::Bytes},        // 〱〰ㄵ
        {"200120", W::Bytes},        // 〲㄰〲
        {"510630", W::Bytes},        // ㄵ㘰〳
        {"010000", W::Bytes},        // U+3130, assigned to no character
        {"010-12345678", W::Bytes},  // U+3130
        {"OK", W::Bytes},            // 䭏, CJK extension A
        {"Sheet1", W::Bytes},        // ㅴ
        {"yyyy-mm-dd", W::Bytes},    // U+2D6D
        {"Zhao Lei", W::Bytes},      // 䰠
        {"a\r\nb", W::Bytes},        // ൡ (line breaks tell nothing of themselves)
        {"㑁", W::Bytes, "A4"},      // 41 34: CJK extension A, no GBK code, reads as letters
        // Every character has a GBK code: nothing tells.
        {"He", W::Untold},        // 效
        {"Ng", W::Untold},        // 李
        {"no", W::Untold},        // 潮
        {"12", W::Untold},        // ㈱
        {"Zhou Tao", W::Untold},  // 桚畯吠潡
        {"张三", W::Untold},      // 20 5F 09 4E: " _\tN"
        {"周杰", W::Untold},      // hTpg
        {"李晨", W::Untold},      // Nghf
        {"hh", W::Untold},        // 桨
    };
    for (const auto& r : rows) {
        const QString text = QString::fromUtf8(r.text);
        SCOPED_TRACE(r.text);
        const QByteArray bytes = written(text);
        EXPECT_EQ(xlsTextWay(bytes), r.way);
        if (r.way != W::Untold) {
            EXPECT_EQ(xlsText(bytes, r.way), QString::fromUtf8(r.reads ? r.reads : r.text));
        }
    }
    // Surrogates: their high byte (D8-DF) tells UTF-16, a pair or a lone one.
    EXPECT_EQ(xlsTextWay(QByteArray("\x3D\xD8\x00\xDE", 4)), W::Utf16);  // U+1F600
    EXPECT_EQ(xlsTextWay(QByteArray("\x41\xD8", 2)), W::Utf16);
    // No CJK ideograph (U+4E00-U+9FA5) whose bytes are printable, tab or line breaks reads as
    // letters: each has a code in 936, so nothing tells it.
    int ideographs = 0;
    for (char16_t u = 0x4E00; u <= 0x7E7E; ++u) {
        const int lo = u & 0xFF;
        if (lo != '\t' && lo != '\n' && lo != '\r' && (lo < 0x20 || lo > 0x7E)) continue;
        ++ideographs;
        const QByteArray bytes = written(QString(QChar(u)));
        EXPECT_EQ(xlsTextWay(bytes), W::Untold) << std::hex << int(u);
    }
    EXPECT_EQ(ideographs, 0x31 * 98);
}
