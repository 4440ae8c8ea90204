// Small Excel workbooks built in memory, for what no spreadsheet program at hand writes (a
// phonetic guide, an encrypted or damaged workbook, the single-sheet files of Excel 2.x-4.0):
// BIFF records, and a compound file that holds a workbook stream.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <cstring>
#include <vector>

namespace xlsbuilder {

inline QByteArray u8(int v) {
    return QByteArray(1, static_cast<char>(v & 0xFF));
}
inline QByteArray u16(int v) {
    return u8(v) + u8(v >> 8);
}
inline QByteArray u32(uint32_t v) {
    return u16(static_cast<int>(v & 0xFFFF)) + u16(static_cast<int>(v >> 16));
}
inline QByteArray f64(double d) {
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &d, 8);
    return b;
}
inline QByteArray record(int type, const QByteArray& body = QByteArray()) {
    return u16(type) + u16(body.size()) + body;
}
// The characters of a BIFF8 text: one byte each when all are Latin-1, else two.
inline QByteArray chars(const QString& s, bool wide) {
    QByteArray out;
    for (QChar c : s) out += wide ? u16(c.unicode()) : u8(c.unicode());
    return out;
}
// A BIFF8 text with a 16-bit count and its flag byte.
inline QByteArray text16(const QString& s, bool wide = true) {
    return u16(s.size()) + u8(wide ? 1 : 0) + chars(s, wide);
}
// Row, column and XF of a cell record.
inline QByteArray cell(int row, int col, int xf = 0) {
    return u16(row) + u16(col) + u16(xf);
}

// A BIFF8 BOF record of the substream `kind` (0x0005 globals, 0x0010 worksheet, 0x0020 chart).
inline QByteArray bof8(int kind) {
    return record(0x0809, u16(0x0600) + u16(kind) + QByteArray(12, '\0'));
}
// A BIFF8 LABEL cell.
inline QByteArray label8(int row, int col, const QString& text) {
    return record(0x0204, cell(row, col) + text16(text));
}

constexpr uint32_t kEnd = 0xFFFFFFFE;
constexpr uint32_t kFree = 0xFFFFFFFF;

// A compound file whose root holds one stream named `name`: version 3 with 512-byte sectors
// (shift 9) or version 4 with 4 096-byte sectors (shift 12). Sector 0 is the FAT, sector 1
// the directory, the stream follows from sector 2 (padded to the 4 096 bytes below which it
// would go to the mini stream), its sectors in order or, `reversed`, last first, so that no
// two of its sectors that follow each other in the stream are neighbours in the file.
inline QByteArray compoundFile(QByteArray stream, const QString& name = QStringLiteral("Workbook"),
                               int shift = 9, bool reversed = false) {
    const int size = 1 << shift;
    if (stream.size() < 4096) stream.append(QByteArray(4096 - stream.size(), '\0'));
    const int sectors = (stream.size() + size - 1) / size;
    QByteArray header;
    header += QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, '\0');
    header += u16(0x3E) + u16(shift == 12 ? 4 : 3) + u16(0xFFFE) + u16(shift) + u16(6) +
              QByteArray(6, '\0');
    header +=
        u32(0) + u32(1) + u32(1) + u32(0) + u32(4096) + u32(kEnd) + u32(0) + u32(kEnd) + u32(0);
    header += u32(0);
    for (int i = 1; i < 109; ++i) header += u32(kFree);
    header.append(QByteArray(size - header.size(), '\0'));
    // Sector k of the stream lies in sector place(k) of the file.
    auto place = [&](int k) { return 2 + (reversed ? sectors - 1 - k : k); };
    std::vector<uint32_t> next(static_cast<size_t>(sectors + 2), kFree);
    next[0] = 0xFFFFFFFD;
    next[1] = kEnd;
    for (int k = 0; k < sectors; ++k)
        next[static_cast<size_t>(place(k))] = k + 1 < sectors ? place(k + 1) : kEnd;
    QByteArray fat;
    for (uint32_t n : next) fat += u32(n);
    while (fat.size() < size) fat += u32(kFree);
    auto entry = [](const QString& n, int type, uint32_t child, uint32_t start, uint32_t length) {
        QByteArray e = chars(n, true);
        e.append(QByteArray(64 - e.size(), '\0'));
        e += u16(n.isEmpty() ? 0 : (n.size() + 1) * 2) + u8(type) + u8(1);
        e += u32(kFree) + u32(kFree) + u32(child) + QByteArray(16 + 4 + 16, '\0');
        return e + u32(start) + u32(length) + u32(0);
    };
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0) +
                     entry(name, 2, kFree, place(0), static_cast<uint32_t>(stream.size()));
    while (dir.size() < size) dir += entry(QString(), 0, kFree, 0, 0);
    stream.append(QByteArray(sectors * size - stream.size(), '\0'));
    QByteArray body(stream.size(), '\0');
    for (int k = 0; k < sectors; ++k)
        body.replace((place(k) - 2) * size, size, stream.mid(k * size, size));
    return header + fat + dir + body;
}

// The workbook stream of a BIFF8 workbook of the worksheets `sheets` (name, the records between
// BOF and EOF), in the list's order.
inline QByteArray stream8(const QList<QPair<QString, QByteArray>>& sheets) {
    auto globals = [&](uint32_t at) {
        QByteArray g = bof8(0x0005);
        for (const auto& [name, cells] : sheets) {
            g += record(0x0085,
                        u32(at) + u8(0) + u8(0) + u8(name.size()) + u8(1) + chars(name, true));
            at += static_cast<uint32_t>(bof8(0x0010).size() + cells.size() + 4);
        }
        return g + record(0x000A);
    };
    QByteArray stream = globals(static_cast<uint32_t>(globals(0).size()));
    for (const auto& sheet : sheets) stream += bof8(0x0010) + sheet.second + record(0x000A);
    return stream;
}
// The same in a compound file.
inline QByteArray workbook8(const QList<QPair<QString, QByteArray>>& sheets) {
    return compoundFile(stream8(sheets));
}

}  // namespace xlsbuilder
