// The workbooks of tests/fixtures/xls-corpus/, written by LibreOffice and Gnumeric, read by our
// reader and by python3-xlrd (xlrdcompare.h): the same sheets, column names and values.
#include "data/sourceconnection.h"

#include "basic/encoding.h"
#include "data/readers/xlstext.h"

#include <QDir>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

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
        // 通讯录 holds untold Chinese texts.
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
        // Formulas' text results longer than a record, which go on in CONTINUE records too.
        {"gnm-long-formula-texts-biff8.xls",
         "beyond-xlrd/gnm-long-formula-texts-biff7.xls",
         {{"Results", Reads}}},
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
        // 0.00E+00 and 0.0% are printable bytes only, so byte for byte; the Chinese date format is
        // UTF-16.
        {"gnm-cp1200-formats-biff8.xls",
         "beyond-xlrd/gnm-cp1200-formats-biff7.xls",
         {{QStringLiteral("日期"), Reads}, {QStringLiteral("比例"), Reads}}},
        // Names by its odd count, Sheet1 by ㅴ, which has no GBK code.
        {"gnm-cp1200-sheets-biff8.xls",
         "beyond-xlrd/gnm-cp1200-sheets-biff7.xls",
         {{"Names", Reads}, {"Sheet1", Reads}}},
        // hh, untold as a text (桨), is a format of printable bytes only, so byte for byte: a time.
        {"gnm-cp1200-hh-biff8.xls",
         "beyond-xlrd/gnm-cp1200-hh-biff7.xls",
         {{QStringLiteral("日期"), Reads}, {QStringLiteral("其他"), Reads}}},
        // Sheet2 by ㉴, which has no GBK code.
        {"gnm-cp1200-names-biff8.xls",
         "beyond-xlrd/gnm-cp1200-names-biff7.xls",
         {{QStringLiteral("通讯录"), Reads}, {"Sheet2", Reads}}},
        // Postcodes and phone numbers told by their bytes, beside Chinese texts; each rule on its
        // own; pinyin names (Liu Yang by ⁵, U+2075), and the same with 周杰 and 李晨 (hTpg and
        // Nghf) among them.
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
        // 华为™, ❶, ‡ and ☺ (`NS:N"!`, "v'", "! " and ":&" as letters) are untold beside postcodes
        // told; ♥ 会员, • 项目 and ⑪号 are told by a zero or high byte.
        {"gnm-cp1200-symbols-biff8.xls",
         "beyond-xlrd/gnm-cp1200-symbols-biff7.xls",
         {{QStringLiteral("符号"), Refused}, {QStringLiteral("通讯录"), Reads}}},
        // Common number formats, one to a row, each byte for byte where its bytes are printable
        // (m/d/yy, dd, yyyy, mmmm\ yyyy, hh ...) and UTF-16 where it holds Chinese; names told by
        // ⁎ ⁏ ⁕ and U+2E43 (SUN Lili, LUO Yi, HOU Ping, C.P.).
        {"gnm-cp1200-common-formats-biff8.xls",
         "beyond-xlrd/gnm-cp1200-common-formats-biff7.xls",
         {{QStringLiteral("日期"), Reads},
          {QStringLiteral("时间"), Reads},
          {QStringLiteral("数额"), Reads},
          {QStringLiteral("通讯录"), Reads}}},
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
    // In the common formats, every date prints as the date, every time as the time of day.
    const auto formats = SourceConnection::open(
        SourceKind::Xls, kFolder + "beyond-xlrd/gnm-cp1200-common-formats-biff7.xls");
    const TablePtr dates = formats->readTable(QStringLiteral("日期"));
    const TablePtr times = formats->readTable(QStringLiteral("时间"));
    const TablePtr people = formats->readTable(QStringLiteral("通讯录"));
    ASSERT_TRUE(dates && times && people);
    EXPECT_EQ(dates->rowCount(), 37);
    for (int r = 0; r < dates->rowCount(); ++r) EXPECT_EQ(text(dates, r, 0), "1985-3-12") << r;
    EXPECT_EQ(times->rowCount(), 12);
    for (int r = 0; r < times->rowCount(); ++r) {
        EXPECT_EQ(text(times, r, 0), "14:30:15") << r;
        if (r < 6) {
            EXPECT_EQ(text(times, r, 1), "1985-3-12 14:30:15") << r;
        }
    }
    EXPECT_EQ(text(people, 0, 2), "1985-3-12");  // m/d/yyyy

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
        {"拼音", 3, 0, "Zhao Lei", "a pinyin name: 䰠 has no GBK code"},
        {"拼音", 4, 0, "Liu Yang", "a pinyin name: ⁵, a superscript, has no GBK code"},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.why);
        const TablePtr t = book->readTable(QString::fromUtf8(c.sheet));
        ASSERT_TRUE(t);
        EXPECT_EQ(c.row < 0 ? t->columns[c.col].name : text(t, c.row, c.col),
                  QString::fromUtf8(c.text));
    }
}

namespace {

// A text as Gnumeric writes it in BIFF5: byte for byte when all ASCII, else UTF-16LE.
QByteArray biff5Bytes(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    return s.toLatin1();
}

QByteArray biff5Bytes(char16_t u) {
    return biff5Bytes(QString(QChar(u)));
}

bool cp936Has(char16_t u) {
    const qsizetype size = encodeCp936(QString(QChar(u))).size();
    return size == 1 || size == 2;  // else GB18030's four bytes
}

// The units that tell a text byte for byte where GBK lacks them: U+3000-U+4DBF, the letters of
// U+0900-U+0DFF and U+2C00-U+2DFF, the superscripts and subscripts, U+2E00-U+2FFF, the marks of
// U+203F-U+205E but ⁄ and ⁉, and elsewhere in U+2000-U+2BFF the code points that are no typed
// character.
bool inTellingSet(char16_t u) {
    if ((u >= 0x3000 && u <= 0x4DBF) || (u >= 0x0900 && u <= 0x0DFF) ||
        (u >= 0x2C00 && u <= 0x2DFF) || (u >= 0x2070 && u <= 0x209F) ||
        (u >= 0x2E00 && u <= 0x2FFF) || (u >= 0x203F && u <= 0x205E && u != 0x2044 && u != 0x2049))
        return true;
    if (u >= 0x2000 && u <= 0x2BFF) {
        const QChar::Category c = QChar::category(char32_t(u));
        return c == QChar::Other_NotAssigned || c == QChar::Other_Format ||
               c == QChar::Separator_Line || c == QChar::Separator_Paragraph;
    }
    return false;
}

bool printable(int b) {
    return b >= 0x20 && b <= 0x7E;
}

}  // namespace

TEST(XlsText, Cp1200TextIsToldByItsOwnBytes) {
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
        // A UTF-16 reading with a unit code page 936 has no code for, in U+3000-U+4DBF.
        {"100051", W::Bytes},        // 〱〰ㄵ
        {"200120", W::Bytes},        // 〲㄰〲
        {"510630", W::Bytes},        // ㄵ㘰〳
        {"010000", W::Bytes},        // U+3130, assigned to no character
        {"010-12345678", W::Bytes},  // U+3130
        {"2024-03-04", W::Bytes},    // 〲
        {"OK", W::Bytes},            // 䭏, CJK extension A
        {"Sheet1", W::Bytes},        // ㅴ
        {"Zhao Lei", W::Bytes},      // 䰠
        {"㑁", W::Bytes, "A4"},      // 41 34: CJK extension A, no GBK code, reads as letters
        {"㉑", W::Bytes, "Q2"},      // 51 32: a circled number GBK lacks, read as letters
        // Letters of U+0900-U+0DFF and U+2C00-U+2DFF.
        {"yyyy-mm-dd", W::Bytes},  // U+2D6D
        {"a\r\nb", W::Bytes},      // ൡ (line breaks tell nothing of themselves)
        // A format control in U+2000-U+2BFF.
        {"Zhang Li", W::Bytes},  // "g " is U+2067
        {"No. 12", W::Bytes},    // ". " is U+202E
        // A superscript, where a letter from p to z and a space land.
        {"Liu Yang", W::Bytes},  // "u " is ⁵ (U+2075), the rest ideographs
        // Characters nobody types: a character before '.' or '/', a capital before a space.
        {"C.P.", W::Bytes},      // "C." is U+2E43, supplementary punctuation
        {"m/d/yy", W::Bytes},    // "m/" is the Kangxi radical U+2F6D
        {"SUN Lili", W::Bytes},  // "N " is ⁎ (U+204E)
        {"LUO Yi", W::Bytes},    // "O " is ⁏ (U+204F)
        {"HOU Ping", W::Bytes},  // "U " is ⁕ (U+2055)
        // Misread: a character of those sets that GBK lacks reads as its bytes.
        {"㈲", W::Bytes, "22"},  // 32 32, a parenthesised ideograph
        {"⁴", W::Bytes, "t "},   // 74 20, a superscript
        {"⽇", W::Bytes, "G/"},  // 47 2F, the Kangxi radical that looks like 日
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
        // Symbols users type have no GBK code but tell nothing: read as letters, they would be
        // another text.
        {"华为™", W::Untold},  // 4E 53 3A 4E 22 21: `NS:N"!`
        {"♥", W::Untold},      // e&
        {"•", W::Untold},      // 22 20
        {"⑪", W::Untold},      // j$
        {"❶", W::Untold},      // v'
        {"‡", W::Untold},      // 21 20
        {"☺", W::Untold},      // :&
        {"⁉", W::Untold},      // "I "
        {"⁄", W::Untold},      // "D ", a fraction slash
    };
    for (const auto& r : rows) {
        const QString text = QString::fromUtf8(r.text);
        SCOPED_TRACE(r.text);
        const QByteArray bytes = biff5Bytes(text);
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
        const QByteArray bytes = biff5Bytes(QString(QChar(u)));
        EXPECT_EQ(xlsTextWay(bytes), W::Untold) << std::hex << int(u);
    }
    EXPECT_EQ(ideographs, 0x31 * 98);
}

TEST(XlsText, Cp1200FormatOfPrintableBytesIsByteForByte) {
    // As UTF-16 such a format would hold no format code, so it is read byte for byte though as a
    // text nothing tells it (dd is 摤, hh 桨, yyyy/m/d 祹祹浯搯); one holding Chinese is UTF-16.
    using K = platform::readers::XlsDateKind;
    const struct {
        const char* format;
        K kind;
    } rows[] = {
        {"dd", K::Date},       {"dddd", K::Date},     {"mmmm", K::Date},
        {"yyyy", K::Date},     {"yyyymmdd", K::Date}, {"yymmdd", K::Date},
        {"yyyy/m/d", K::Date}, {"yyyy-m-d", K::Date}, {"yyyy.m.d", K::Date},
        {"hh", K::Time},       {"0.0%", K::None},     {"yyyy\"年\"m\"月\"d\"日\"", K::Date},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.format);
        std::map<uint32_t, K> kinds;
        std::set<uint32_t> untold;
        platform::readers::xlsFormatKinds({{164, biff5Bytes(QString::fromUtf8(r.format))}}, &kinds,
                                          &untold);
        EXPECT_TRUE(untold.empty());
        EXPECT_EQ(kinds[164], r.kind);
    }
    // Another byte keeps the rule of texts: a tab among letters whose units all have GBK codes
    // (栉桨), a time read byte for byte and no date as UTF-16, leaves the format untold.
    std::map<uint32_t, K> kinds;
    std::set<uint32_t> untold;
    platform::readers::xlsFormatKinds({{164, QByteArray("\thhh")}}, &kinds, &untold);
    EXPECT_EQ(untold, std::set<uint32_t>{164});
}

TEST(XlsText, OnlyTheUnitsOfTheTellingSetsThatGbkLacksTell) {
    // Every unit whose bytes are printable, tab or line breaks, as a text of one character: told
    // byte for byte where it lies in a telling set and GBK lacks it, else untold. So no symbol
    // users type (U+2000-U+2FFF outside those sets: punctuation, letter-like symbols, arrows,
    // enclosed alphanumerics, shapes, dingbats ...) is read as letters, whether GBK has it or not.
    using W = XlsTextWay;
    auto allowed = [](int b) { return printable(b) || b == '\t' || b == '\n' || b == '\r'; };
    std::string wrong;
    std::vector<char16_t> symbols;  // printable bytes, outside the telling sets, no GBK code
    for (int i = 0; i < 0x10000; ++i) {
        const auto u = static_cast<char16_t>(i);
        if (!allowed(u & 0xFF) || !allowed(u >> 8)) continue;
        const bool tells = inTellingSet(u) && !cp936Has(u);
        if (xlsTextWay(biff5Bytes(u)) != (tells ? W::Bytes : W::Untold))
            wrong += QString::asprintf(" U+%04X", i).toStdString();
        if (printable(u & 0xFF) && printable(u >> 8) && !inTellingSet(u) && !cp936Has(u))
            symbols.push_back(u);
    }
    EXPECT_TRUE(wrong.empty()) << "read the wrong way:" << wrong;
    for (char16_t u : {0x2122, 0x2665, 0x2022, 0x246A, 0x2776, 0x2021, 0x263A})  // ™ ♥ • ⑪ ❶ ‡ ☺
        EXPECT_NE(std::find(symbols.begin(), symbols.end(), u), symbols.end()) << std::hex << u;

    // The rule is per unit: texts of two to four such symbols, or of them and ideographs whose
    // bytes are printable, stay untold.
    std::vector<char16_t> ideographs;
    for (char16_t u = 0x4E20; u <= 0x7E7E; ++u)
        if (printable(u & 0xFF)) ideographs.push_back(u);
    std::mt19937 random(1200);
    auto pick = [&random](const std::vector<char16_t>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    };
    std::string told;
    for (int n = 0; n < 20000; ++n) {
        const int length = 2 + n % 3;
        std::vector<char16_t> units = {pick(symbols)};
        while (int(units.size()) < length)
            units.push_back(n % 2 == 0 ? pick(symbols) : pick(ideographs));
        std::shuffle(units.begin(), units.end(), random);
        const QString text(reinterpret_cast<const QChar*>(units.data()), length);
        if (xlsTextWay(biff5Bytes(text)) != W::Untold)
            told += " " + biff5Bytes(text).toHex(' ').toStdString() + ";";
    }
    EXPECT_TRUE(told.empty()) << "told:" << told;
}

TEST(XlsText, DigitTextsAreTold) {
    // Every text of 2, 4 or 6 digits (a number, a year, a postcode) is told byte for byte but
    // where each of its pairs of digits, as a UTF-16 unit, has a GBK code. Of the digit pairs only
    // "12" (㈱, U+3231) has one, so 12, 1212 and 121212 are untold.
    bool pairHas[10][10];  // [first][second digit]: the unit second * 256 + first has a GBK code
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b) pairHas[a][b] = cp936Has(char16_t(('0' + b) << 8 | ('0' + a)));
    QStringList untold, gbkPairsOnly;
    for (int digits = 2; digits <= 6; digits += 2) {
        int end = 1;
        for (int i = 0; i < digits; ++i) end *= 10;
        for (int n = 0; n < end; ++n) {
            const QByteArray text = QByteArray::number(n).rightJustified(digits, '0');
            if (xlsTextWay(text) != XlsTextWay::Bytes) untold << QString::fromLatin1(text);
            bool gbkOnly = true;
            for (int i = 0; i < digits; i += 2)
                gbkOnly = gbkOnly && pairHas[text[i] - '0'][text[i + 1] - '0'];
            if (gbkOnly) gbkPairsOnly << QString::fromLatin1(text);
        }
    }
    const QStringList expected = {"12", "1212", "121212"};
    EXPECT_EQ(gbkPairsOnly, expected);
    EXPECT_EQ(untold, expected);
}
