// Writes the seed corpus of fuzz_dbf (the files in fuzz/corpus/dbf/ were made by it):
//
//   make_dbf_seeds DIR
//
// Each seed is a table, and its memo file where it has one, in the input layout of harness.h:
// one byte for the kind of memo file (and the code page of a .cpg file), four for the length
// of the table, the table, the memo.
#include "../tests/support/dbfwriter.h"

#include <QDir>
#include <QString>

#include <cstdio>

using namespace testsupport;

namespace {

void seed(const QString& dir, const char* name, int memoKind, const QByteArray& dbf,
          const QByteArray& memo = QByteArray()) {
    QByteArray input(1, static_cast<char>(memoKind));
    input += le32(static_cast<uint32_t>(dbf.size())) + dbf + memo;
    writeFile(dir + QLatin1Char('/') + QLatin1String(name), input);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_dbf_seeds DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);

    {  // FoxPro 2, CP936, every dBase type, .fpt memo
        FptWriter memo(64);
        const uint32_t a = memo.add(gbk(QStringLiteral("备注第一行\r\n第二行")));
        const uint32_t b = memo.add(QByteArray(100, 'x'));
        DbfWriter w(0xF5, 0x7A);
        w.field(gbk(QStringLiteral("姓名")), 'C', 10)
            .field(gbk(QStringLiteral("地址")), 'C', 30)
            .field("ZIP", 'N', 6)
            .field("AMOUNT", 'N', 8, 2)
            .field("BORN", 'D', 8)
            .field("OK", 'L', 1)
            .field("NOTE", 'M', 10)
            .field("RATE", 'F', 8, 3);
        w.record({gbk(QStringLiteral("张三")), gbk(QStringLiteral("北京市海淀区")), "100080",
                  "12.50", "20210304", "T", memoRef(a), "-0.125"});
        w.record({"x", "y", "1", "1", "20000101", "F", memoRef(b), "1"}, true);
        w.record({"", "", "", "", "", "?", "", ""});
        seed(dir, "foxpro_fpt", 1, w.bytes(), memo.bytes());
    }
    for (bool dBase4 : {false, true}) {  // dBase III / IV with .dbt
        DbtWriter memo(dBase4);
        const uint32_t a = memo.add("short memo");
        const uint32_t b = memo.add(QByteArray(600, 'm'));
        DbfWriter w(dBase4 ? 0x8B : 0x83, 0x03);
        w.field("NAME", 'C', 8).field("MEMO", 'M', 10).field("N", 'N', 5);
        w.record({"Caf\xE9", memoRef(a), "42"})
            .record({"b", memoRef(b), ""})
            .record({"c", "", "-1"});
        seed(dir, dBase4 ? "dbase4_dbt" : "dbase3_dbt", 2, w.bytes(), memo.bytes());
    }
    {  // Visual FoxPro: I, B, Y, T, binary memo pointer, varchar, nullable, _NullFlags
        FptWriter memo(64);
        const uint32_t a = memo.add("vfp memo");
        DbfWriter w(0x30, 0x7A);
        w.backlink(true);
        w.field("ID", 'I', 4)
            .field("PRICE", 'B', 8, 2)
            .field("COST", 'Y', 8, 4)
            .field("STAMP", 'T', 8)
            .field("NOTE", 'M', 4)
            .field("NICK", 'C', 6, 0, 0x02)
            .field("CODE", 'V', 8, 0, 0x02)
            .field("_NullFlags", '0', 1, 0, 0x05);
        w.record({le32(7), doubleBytes(2.5), le64(123450), le32(2459278) + le32(43199999), le32(a),
                  "nick", QByteArray("AB") + QByteArray(5, '\0') + QByteArray(1, 2),
                  QByteArray(1, 0x02)});
        w.record(
            {le32(0), doubleBytes(-0.1), le64(0), le64(0), le32(0), "", "", QByteArray(1, 0x05)});
        seed(dir, "vfp_types", 1, w.bytes(), memo.bytes());
    }
    {  // Visual FoxPro with varchar, varbinary, general, blob and binary memo fields
        FptWriter memo(64);
        const uint32_t a = memo.add(gbk(QStringLiteral("二进制备注")));
        DbfWriter w(0x32, 0x7A);
        w.backlink(true);
        w.field("NAME", 'V', 10, 0, 0x02)
            .field("CODE", 'Q', 8, 0, 0x04)
            .field("NOTE", 'V', 6, 0, 0x04)
            .field("NICK", 'C', 6, 0, 0x02)
            .field("PIC", 'G', 4)
            .field("BLOB", 'W', 4)
            .field("MEMO", 'M', 4, 0, 0x04)
            .field("CITY", 'V', 8, 0, 0x02)
            .field("_NullFlags", '0', 2, 0, 0x05);
        const QByteArray none = le32(0);
        w.record({gbk(QStringLiteral("张三")) + QByteArray(5, '\0') + QByteArray(1, 4),
                  QByteArray("AB12", 4) + QByteArray(3, '\0') + QByteArray(1, 4), "abcdef", "x",
                  none, none, le32(a),
                  gbk(QStringLiteral("北京")) + QByteArray(3, '\0') + QByteArray(1, 4),
                  QByteArray("\x15\x01", 2)});
        w.record({"", "12345678", QByteArray(5, '\0') + QByteArray(1, 0), "nick", none, none, none,
                  "X", QByteArray("\xEA\x02", 2)});
        seed(dir, "vfp_varchar", 1, w.bytes(), memo.bytes());
    }
    {  // No code page mark, UTF-8 text and memo: the reader tells UTF-8 from the text
        FptWriter memo(64);
        const uint32_t a = memo.add(QStringLiteral("备注").toUtf8());
        DbfWriter w(0xF5, 0x00);
        w.field(QStringLiteral("地址").toUtf8(), 'C', 20).field("NOTE", 'M', 10);
        w.record({QStringLiteral("北京市海淀区").toUtf8(), memoRef(a)}).record({"plain", ""});
        seed(dir, "utf8_unmarked", 1, w.bytes(), memo.bytes());
        // The same table with a .cpg file naming UTF-8 (byte 0: 4 = .fpt and UTF-8).
        seed(dir, "utf8_cpg", 4, w.bytes(), memo.bytes());
    }
    {  // dBase III without memo: many records, one deleted, a wide field
        DbfWriter w(0x03, 0x00);
        w.field("A", 'C', 255).field("B", 'N', 10, 2).field("C", 'D', 8);
        for (int i = 0; i < 6; ++i)
            w.record({QByteArray(200 + i, 'a' + i), QByteArray::number(i * 1.5), "19991231"},
                     i == 3);
        seed(dir, "dbase3_plain", 0, w.bytes());
    }
    return 0;
}
