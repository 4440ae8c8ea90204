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
// The range of a shared or array formula or a data table: its rows, then its columns.
inline QByteArray range(int firstRow, int lastRow, int firstCol, int lastCol) {
    return u16(firstRow) + u16(lastRow) + u8(firstCol) + u8(lastCol);
}
// An XF record of the general number format, BIFF8's (20 bytes) or BIFF5's (16): a cell names
// one of the workbook's XFs by its place among them.
inline QByteArray xf(int format = 0, bool biff8 = true) {
    return record(0x00E0, u16(0) + u16(format) + QByteArray(biff8 ? 16 : 12, '\0'));
}
// A worksheet's WINDOW2, BIFF8's (18 bytes) or BIFF5's (10): a worksheet has one for each window
// of the workbook (WINDOW1, one where none is given).
inline QByteArray window2(bool biff8 = true) {
    return record(0x023E, QByteArray(biff8 ? 18 : 10, '\0'));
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
        QByteArray g = bof8(0x0005) + xf();
        for (const auto& [name, cells] : sheets) {
            g += record(0x0085,
                        u32(at) + u8(0) + u8(0) + u8(name.size()) + u8(1) + chars(name, true));
            at += static_cast<uint32_t>(bof8(0x0010).size() + cells.size() + window2().size() + 4);
        }
        return g + record(0x000A);
    };
    QByteArray stream = globals(static_cast<uint32_t>(globals(0).size()));
    for (const auto& sheet : sheets)
        stream += bof8(0x0010) + sheet.second + window2() + record(0x000A);
    return stream;
}
// The same in a compound file.
inline QByteArray workbook8(const QList<QPair<QString, QByteArray>>& sheets) {
    return compoundFile(stream8(sheets));
}

// A compound file laid out sector by sector, for damage to its chains: the root holds the
// stream "Workbook" in regular sectors and, when `small` is not empty, the stream "Small" in the
// mini stream. In the file's order: the FAT sectors, the DIFAT sectors, the directory (one
// sector), the workbook, the mini FAT (one sector), the mini stream and `freeSectors` free
// sectors (enough of them, 14 000 at 512 bytes, make a FAT of more than the header's 109
// sectors, the rest listed in the DIFAT). Every chain runs forward through neighbouring sectors;
// a version 4 header (shift 12) counts the directory's sectors.
struct CompoundLayout {
    QByteArray file;
    int sectorSize = 512;
    std::vector<uint32_t> fat, difat, directory, workbook, miniFat, miniStream, freeSectors;

    uint32_t at(int64_t offset) const {
        const auto* p = reinterpret_cast<const unsigned char*>(file.constData()) + offset;
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
    void put(int64_t offset, uint32_t value) {
        file.replace(static_cast<int>(offset), 4, u32(value));
    }
    int64_t sectorAt(uint32_t id) const { return (int64_t(id) + 1) * sectorSize; }
    // The FAT entry of sector `id`: the sector after it in its chain.
    int64_t fatEntryAt(uint32_t id) const {
        const uint32_t perSector = static_cast<uint32_t>(sectorSize / 4);
        return sectorAt(fat[id / perSector]) + 4 * (id % perSector);
    }
    uint32_t next(uint32_t id) const { return at(fatEntryAt(id)); }
    void setNext(uint32_t id, uint32_t value) { put(fatEntryAt(id), value); }
    // The mini FAT entry of mini sector `id`.
    void setMiniNext(uint32_t id, uint32_t value) { put(sectorAt(miniFat[0]) + 4 * id, value); }
    // A field of the header.
    void setHeader(int offset, uint32_t value) { put(offset, value); }
    // The first sector and the size of directory entry `entry` (0 root, 1 Workbook, 2 Small).
    void setStart(int entry, uint32_t value) {
        put(sectorAt(directory[0]) + 128 * entry + 116, value);
    }
    void setSize(int entry, uint32_t value) {
        put(sectorAt(directory[0]) + 128 * entry + 120, value);
    }
    uint32_t sectors() const { return static_cast<uint32_t>(file.size() / sectorSize - 1); }
};

inline CompoundLayout compoundLayout(QByteArray workbook, const QByteArray& small = QByteArray(),
                                     int shift = 9, int freeSectors = 0) {
    CompoundLayout l;
    l.sectorSize = 1 << shift;
    const int size = l.sectorSize, perSector = size / 4;
    if (workbook.size() < 4096) workbook.append(QByteArray(4096 - workbook.size(), '\0'));
    auto sectorsOf = [&](int bytes) { return (bytes + size - 1) / size; };
    const int miniSectors = (small.size() + 63) / 64;
    const int rest = 1 + sectorsOf(workbook.size()) +
                     (small.isEmpty() ? 0 : 1 + sectorsOf(miniSectors * 64)) + freeSectors;
    int fatCount = 1, difatCount = 0;
    for (;;) {
        const int need = (fatCount + difatCount + rest + perSector - 1) / perSector;
        const int difatNeed = need > 109 ? (need - 109 + perSector - 2) / (perSector - 1) : 0;
        if (need == fatCount && difatNeed == difatCount) break;
        fatCount = need;
        difatCount = difatNeed;
    }
    uint32_t id = 0;
    auto take = [&](std::vector<uint32_t>* list, int count) {
        for (int i = 0; i < count; ++i) list->push_back(id++);
    };
    take(&l.fat, fatCount);
    take(&l.difat, difatCount);
    take(&l.directory, 1);
    take(&l.workbook, sectorsOf(workbook.size()));
    if (!small.isEmpty()) {
        take(&l.miniFat, 1);
        take(&l.miniStream, sectorsOf(miniSectors * 64));
    }
    take(&l.freeSectors, freeSectors);

    std::vector<uint32_t> next(static_cast<size_t>(fatCount) * perSector, kFree);
    for (uint32_t s : l.fat) next[s] = 0xFFFFFFFD;
    for (uint32_t s : l.difat) next[s] = 0xFFFFFFFC;
    for (const auto* chain : {&l.directory, &l.workbook, &l.miniFat, &l.miniStream})
        for (size_t i = 0; i < chain->size(); ++i)
            next[(*chain)[i]] = i + 1 < chain->size() ? (*chain)[i + 1] : kEnd;

    QByteArray header;
    header += QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, '\0');
    header += u16(0x3E) + u16(shift == 12 ? 4 : 3) + u16(0xFFFE) + u16(shift) + u16(6) +
              QByteArray(6, '\0');
    header += u32(shift == 12 ? 1 : 0) + u32(fatCount) + u32(l.directory[0]) + u32(0) + u32(4096) +
              u32(small.isEmpty() ? kEnd : l.miniFat[0]) + u32(small.isEmpty() ? 0 : 1) +
              u32(difatCount ? l.difat[0] : kEnd) + u32(difatCount);
    for (int i = 0; i < 109; ++i) header += u32(i < fatCount ? l.fat[i] : kFree);
    header.append(QByteArray(size - header.size(), '\0'));

    QByteArray body;
    for (uint32_t n : next) body += u32(n);
    for (int d = 0; d < difatCount; ++d) {
        for (int i = 0; i < perSector - 1; ++i) {
            const int k = 109 + d * (perSector - 1) + i;
            body += u32(k < fatCount ? l.fat[k] : kFree);
        }
        body += u32(d + 1 < difatCount ? l.difat[d + 1] : kEnd);
    }
    auto entry = [](const QString& n, int type, uint32_t left, uint32_t right, uint32_t child,
                    uint32_t start, uint32_t length) {
        QByteArray e = chars(n, true);
        e.append(QByteArray(64 - e.size(), '\0'));
        e += u16(n.isEmpty() ? 0 : (n.size() + 1) * 2) + u8(type) + u8(1);
        e += u32(left) + u32(right) + u32(child) + QByteArray(16 + 4 + 16, '\0');
        return e + u32(start) + u32(length) + u32(0);
    };
    QByteArray dir =
        entry(QStringLiteral("Root Entry"), 5, kFree, kFree, 1,
              small.isEmpty() ? kEnd : l.miniStream[0], static_cast<uint32_t>(miniSectors * 64)) +
        entry(QStringLiteral("Workbook"), 2, kFree, small.isEmpty() ? kFree : 2, kFree,
              l.workbook[0], static_cast<uint32_t>(workbook.size()));
    if (!small.isEmpty())
        dir += entry(QStringLiteral("Small"), 2, kFree, kFree, kFree, 0,
                     static_cast<uint32_t>(small.size()));
    while (dir.size() < size) dir += entry(QString(), 0, kFree, kFree, kFree, 0, 0);
    body += dir;
    auto padded = [&](QByteArray b) {
        b.append(QByteArray(sectorsOf(b.size()) * size - b.size(), '\0'));
        return b;
    };
    body += padded(workbook);
    if (!small.isEmpty()) {
        QByteArray miniFat;
        for (int i = 0; i < miniSectors; ++i) miniFat += u32(i + 1 < miniSectors ? i + 1 : kEnd);
        while (miniFat.size() < size) miniFat += u32(kFree);
        body += miniFat + padded(small + QByteArray(miniSectors * 64 - small.size(), '\0'));
    }
    body += QByteArray(freeSectors * size, '\0');
    l.file = header + body;
    return l;
}

}  // namespace xlsbuilder
