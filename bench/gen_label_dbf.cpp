// Writes a dBase III table of Chinese address records for the label benchmarks, with the
// columns of the sample address file: 邮政编码, 通信地址, 单位名称, 部门, 姓名, 职务, 电话, 编号.
// Addresses and organisations vary in length (some longer than a label's line).
//
//   gen_label_dbf --records N FILE
#include "platform/encoding.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Each column is written as a character column (type C) that is exactly this many bytes wide.
struct Field {
    const char* name;
    int length;
};

// These widths set the record length to 1 + 220 = 221 bytes; with eight columns the header length
// is 32 + 32 × 8 + 1 = 289 bytes.
const Field kFields[] = {{"邮政编码", 6}, {"通信地址", 80}, {"单位名称", 60}, {"部门", 20},
                         {"姓名", 12},    {"职务", 16},     {"电话", 16},     {"编号", 10}};

QByteArray le16(int v) {
    QByteArray b(2, '\0');
    b[0] = static_cast<char>(v & 0xFF);
    b[1] = static_cast<char>((v >> 8) & 0xFF);
    return b;
}

// The low 16 bits are written first, then the high 16 bits, which gives the four bytes in
// little-endian order.
QByteArray le32(long v) {
    return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>(v >> 16));
}

// The text is encoded in code page 936, cut to at most `length` bytes, then padded with spaces to
// exactly that width.
QByteArray padded(const QString& text, int length) {
    QByteArray b = platform::encodeCp936(text).left(length);
    return b + QByteArray(length - b.size(), ' ');
}

// The values depend only on `i` and come in the order of kFields. For example, i = 0 gives
// postcode 100000, an address ending in 科技大厦0层, a unit starting with 中华人民共和国, department 办公室 and
// number A0000001.
QStringList record(long i) {
    static const char* const cities[] = {"北京市海淀区",       "上海市浦东新区",
                                         "广州市天河区",       "深圳市南山区",
                                         "江苏省南京市秦淮区", "湖北省武汉市武昌区"};
    static const char* const streets[] = {"中关村大街", "世纪大道", "体育西路",
                                          "科技园路",   "太平南路", "中南路"};
    static const char* const units[] = {"机械厂",     "设计研究所", "物流有限公司",
                                        "教育委员会", "税务局",     "商贸中心"};
    static const char* const surnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄"};
    static const char* const given[] = {"伟", "芳", "静", "强", "磊", "洋", "艳", "杰"};
    static const char* const titles[] = {"", "处长", "主任", "经理", "工程师", ""};
    QString address = QString::fromUtf8(cities[i % 6]) + QString::fromUtf8(streets[(i / 6) % 6]) +
                      QString::number(1 + i % 997) + QStringLiteral("号");
    if (i % 5 == 0)
        address += QStringLiteral("科技大厦") + QString::number(i % 30) + QStringLiteral("层");
    const QString unit = (i % 7 == 0 ? QStringLiteral("中华人民共和国") : QString()) +
                         QStringLiteral("第") + QString::number(1 + i % 311) +
                         QString::fromUtf8(units[(i / 3) % 6]);
    return {QStringLiteral("%1").arg(100000 + (i * 7919) % 900000),
            address,
            unit,
            i % 4 == 0 ? QStringLiteral("办公室") : QString(),
            QString::fromUtf8(surnames[i % 8]) + QString::fromUtf8(given[(i / 8) % 8]),
            QString::fromUtf8(titles[i % 6]),
            QStringLiteral("010-%1").arg(60000000 + i % 30000000),
            QStringLiteral("A%1").arg(i + 1, 7, 10, QLatin1Char('0'))};
}

}  // namespace

// The first argument that is not an option becomes the file. Any further one sets records back to
// -1, which leads to the usage message.
int main(int argc, char** argv) {
    long records = -1;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--records") && i + 1 < argc)
            records = std::atol(argv[++i]);
        else if (!file)
            file = argv[i];
        else
            records = -1;
    }
    // Zero records is accepted and writes only the header and the end mark.
    if (records < 0 || !file) {
        std::fprintf(stderr, "usage: gen_label_dbf --records N FILE\n");
        return 2;
    }
    const int fieldCount = sizeof kFields / sizeof kFields[0];
    int recordLength = 1;
    for (const Field& f : kFields) recordLength += f.length;
    const int headerLength = 32 + 32 * fieldCount + 1;

    QByteArray header;
    header += char(0x03);
    header += char(126);  // last update: 2026-1-1
    header += char(1);
    header += char(1);
    // Bytes 4–7 hold the record count, 8–9 the header length and 10–11 the record length.
    header += le32(records);
    header += le16(headerLength);
    header += le16(recordLength);
    // The 17 zero bytes fill offsets 12–28, so the code page mark lands at offset 29 and two zeros
    // complete the 32 bytes.
    header += QByteArray(17, '\0');
    header += char(0x7A);  // code page 936
    header += QByteArray(2, '\0');
    for (const Field& f : kFields) {
        // The name takes up to 10 bytes and zeros pad it to 11, then come the type, four zeros,
        // the width at offset 16, zero decimals and 14 zeros, making 32 bytes.
        QByteArray d = platform::encodeCp936(QString::fromUtf8(f.name)).left(10);
        d += QByteArray(11 - d.size(), '\0');
        d += 'C';
        d += QByteArray(4, '\0');
        d += char(f.length);
        d += char(0);
        d += QByteArray(14, '\0');
        header += d;
    }
    header += char(0x0D);

    QFile out(QString::fromLocal8Bit(file));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "error=cannot write %s\n", file);
        return 1;
    }
    out.write(header);
    QByteArray buffer;
    for (long i = 0; i < records; ++i) {
        const QStringList values = record(i);
        // A leading space marks the record as not deleted.
        buffer += ' ';
        for (int f = 0; f < fieldCount; ++f) buffer += padded(values[f], kFields[f].length);
        // The buffer is written out once it passes 1 MiB, so memory stays bounded for large
        // counts.
        if (buffer.size() > (1 << 20)) {
            out.write(buffer);
            buffer.clear();
        }
    }
    // 0x1A ends the table.
    buffer += char(0x1A);
    out.write(buffer);
    // The exit status is 1 if any write to the file failed.
    return out.error() == QFile::NoError ? 0 : 1;
}
