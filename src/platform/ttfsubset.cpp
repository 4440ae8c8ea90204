/*
 * Builds a TrueType font from a face's tables that keeps only the chosen glyphs' outlines. The
 * big-endian readers and writers check bounds: a read past the end gives 0 and a write past the
 * end is dropped. glyphOffsets turns the location table into byte ranges, and components walks a
 * composite glyph's parts. subsetTrueType gathers the kept set on a stack and rewrites glyf, loca
 * and hmtx for ids 0 to the last kept one. It then patches the counts in head, hhea and maxp and
 * writes the table directory and the padded tables. The head checksum adjustment is written last
 * because it depends on every other byte.
 */
#include "platform/ttfsubset.h"

#include "platform/fontprogram.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Big-endian 16-bit read. An offset whose two bytes do not both lie in the array reads 0, so a
// truncated table gives zeros instead of reading past its end.
uint16_t get16(const QByteArray& b, size_t o) {
    if (o + 2 > size_t(b.size())) return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData()) + o;
    return uint16_t(p[0] << 8 | p[1]);
}

uint32_t get32(const QByteArray& b, size_t o) {
    if (o + 4 > size_t(b.size())) return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData()) + o;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Writes past the end are dropped, not grown, so a patched table keeps its size.
void put16(QByteArray& b, size_t o, uint16_t v) {
    if (o + 2 > size_t(b.size())) return;
    b[int(o)] = char(v >> 8);
    b[int(o + 1)] = char(v);
}

void put32(QByteArray& b, size_t o, uint32_t v) {
    if (o + 4 > size_t(b.size())) return;
    for (int i = 0; i < 4; ++i) b[int(o) + i] = char(v >> (24 - 8 * i));
}

// Appends always grow the array; the bounded put16 and put32 only patch bytes already there.
void append16(QByteArray& b, uint16_t v) {
    b += char(v >> 8);
    b += char(v);
}

void append32(QByteArray& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b += char(v >> (24 - 8 * i));
}

// The TrueType table checksum is the sum of big-endian 32-bit words, wrapping modulo 2^32, with
// the last word zero-padded. For example, the bytes 01 02 03 04 05 sum to 0x01020304 + 0x05000000.
uint32_t checksum(const QByteArray& data) {
    uint32_t sum = 0;
    const size_t n = size_t(data.size());
    for (size_t i = 0; i < n; i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < n ? uint8_t(data[int(i + k)]) : 0);
        sum += word;
    }
    return sum;
}

// Where each glyph's data lies in the glyph table, by the location table (one more entry than
// glyphs); empty when the tables disagree.
std::vector<uint32_t> glyphOffsets(const QByteArray& loca, bool longOffsets, int glyphs,
                                   uint32_t glyfSize) {
    std::vector<uint32_t> at(size_t(glyphs) + 1);
    for (int i = 0; i <= glyphs; ++i) {
        // The short format stores half the offset, hence the doubling: an entry of 0x0010 means
        // byte 32. A missing entry reads 0, which fails the order check below unless every earlier
        // entry was 0 too.
        at[i] = longOffsets ? get32(loca, 4 * size_t(i)) : 2u * get16(loca, 2 * size_t(i));
        // Each offset must lie inside glyf and must not go backwards. Any break empties the
        // result, and the caller then gives up.
        if (at[i] > glyfSize || (i > 0 && at[i] < at[i - 1])) return {};
    }
    return at;
}

// The glyphs a composite glyph is made of.
void components(const QByteArray& glyf, std::vector<uint16_t>* out) {
    const size_t end = size_t(glyf.size());
    // A negative contour count marks a composite; simple and empty glyphs have no parts.
    // Components start after the 10-byte glyph header.
    if (end < 10 || static_cast<int16_t>(get16(glyf, 0)) >= 0) return;
    size_t p = 10;
    for (;;) {
        if (p + 4 > end) return;
        const uint16_t flags = get16(glyf, p);
        // This is the component's glyph id. Ids past the face's glyph count are dropped by the
        // caller.
        out->push_back(get16(glyf, p + 2));
        // The flags and glyph id take 4 bytes, then come the two arguments: 4 bytes as words when
        // bit 0x0001 is set, else 2 bytes.
        p += 4 + ((flags & 0x0001) ? 4 : 2);
        // Then comes the transform: one scale (2 bytes), separate x and y scales (4 bytes), or a
        // 2x2 matrix (8 bytes).
        if (flags & 0x0008)
            p += 2;
        else if (flags & 0x0040)
            p += 4;
        else if (flags & 0x0080)
            p += 8;
        // Bit 0x0020 says that another component follows.
        if (!(flags & 0x0020)) return;
    }
}

}  // namespace

QByteArray subsetTrueType(const FontProgram& program, const std::vector<bool>& used) {
    if (!program.hasTrueTypeOutlines()) return QByteArray();
    QByteArray head = program.table("head"), hhea = program.table("hhea");
    QByteArray maxp = program.table("maxp");
    const QByteArray hmtx = program.table("hmtx"), loca = program.table("loca");
    GlyphTable glyf(program);
    // This is maxp's glyph count. A maxp shorter than 6 bytes reads 0 here and fails the check
    // below.
    const int glyphs = get16(maxp, 4);
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || glyphs == 0) return QByteArray();
    // Byte 50 of head is the index-to-location format; 1 means 32-bit offsets.
    const std::vector<uint32_t> at = glyphOffsets(loca, get16(head, 50) == 1, glyphs, glyf.size());
    if (at.empty()) return QByteArray();

    // The glyphs to keep: those used, the empty glyph and, in turn, the parts of composites.
    std::vector<QByteArray> data(static_cast<size_t>(glyphs));
    std::vector<bool> keep(size_t(glyphs), false);
    // Glyph 0 is always kept. Entries of `used` past the face's glyph count are ignored by the
    // loop bound.
    std::vector<uint16_t> pending{0};
    for (size_t g = 0; g < used.size() && g < keep.size(); ++g)
        if (used[g]) pending.push_back(uint16_t(g));
    // This is the highest kept id, and the new glyph count is last + 1. For example, keeping 0, 5
    // and 12 gives 13 glyphs, with 1–4 and 6–11 empty.
    int last = 0;
    while (!pending.empty()) {
        const uint16_t g = pending.back();
        pending.pop_back();
        // Parts may repeat or name ids outside the face; both are skipped, which also ends any
        // cycle of composites.
        if (g >= glyphs || keep[g]) continue;
        keep[g] = true;
        last = std::max<int>(last, g);
        // A glyph with an empty range keeps empty data. A non-empty range that glyf cannot return
        // aborts the whole subset.
        if (at[g + 1] > at[g]) {
            data[g] = glyf.range(at[g], at[g + 1]);
            if (data[g].isEmpty()) return QByteArray();
        }
        // Parts go onto the same stack, so they are kept in turn and their own parts after them.
        components(data[g], &pending);
    }
    const int count = last + 1;  // glyph ids are kept: those past the last kept one go

    QByteArray newGlyf, newLoca, newHmtx;
    newLoca.reserve(4 * (count + 1));
    newHmtx.reserve(4 * count);
    const int metrics = std::max<int>(1, get16(hhea, 34));
    for (int g = 0; g < count; ++g) {
        // Glyph g's loca entry is where its data starts. An unkept glyph adds no bytes, so its
        // start equals the next one's, which marks it empty.
        append32(newLoca, uint32_t(newGlyf.size()));
        uint16_t advance = 0;
        int16_t lsb = 0;
        if (keep[g]) {
            newGlyf += data[g];
            while (newGlyf.size() % 4) newGlyf += '\0';
            // hmtx holds `metrics` full pairs, then left side bearings only, and glyphs past the
            // pairs share the last advance. For example, with metrics 3 and g 5, the advance comes
            // from pair 2 (byte 8) and the lsb from byte 12 + 2·2 = 16.
            advance = get16(hmtx, 4 * size_t(std::min(g, metrics - 1)));
            lsb = static_cast<int16_t>(
                g < metrics ? get16(hmtx, 4 * size_t(g) + 2)
                            : get16(hmtx, 4 * size_t(metrics) + 2 * size_t(g - metrics)));
        }
        // Every new glyph gets a full pair, which is why hhea's metric count is set to count
        // below.
        append16(newHmtx, advance);
        append16(newHmtx, uint16_t(lsb));
    }
    // The closing entry gives the end of the last glyph, so loca has count + 1 entries.
    append32(newLoca, uint32_t(newGlyf.size()));
    // The adjustment is zeroed before any checksum is taken, as the format requires for the
    // whole-font sum.
    put32(head, 8, 0);   // checksum adjustment, set below
    put16(head, 50, 1);  // long offsets
    put16(hhea, 34, uint16_t(count));
    put16(maxp, 4, uint16_t(count));

    struct Table {
        const char* tag;
        QByteArray data;
    };
    std::vector<Table> tables = {{"cvt ", program.table("cvt ")},
                                 {"fpgm", program.table("fpgm")},
                                 {"glyf", newGlyf},
                                 {"head", head},
                                 {"hhea", hhea},
                                 {"hmtx", newHmtx},
                                 {"loca", newLoca},
                                 {"maxp", maxp},
                                 {"prep", program.table("prep")}};
    // Optional tables the face lacks, such as cvt, fpgm or prep, are left out of the directory.
    tables.erase(std::remove_if(tables.begin(), tables.end(),
                                [](const Table& t) { return t.data.isEmpty(); }),
                 tables.end());
    // For the directory search fields, power is the largest power of two not above n. For example,
    // n = 9 gives power 8, searchRange 128, entrySelector 3 and rangeShift 16.
    const uint16_t n = uint16_t(tables.size());
    uint16_t power = 1, log2 = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    QByteArray font;
    append32(font, 0x00010000);
    append16(font, n);
    append16(font, uint16_t(power * 16));
    append16(font, log2);
    append16(font, uint16_t(n * 16 - power * 16));
    // Table data starts after the 12-byte header and 16 bytes per directory entry. Each table
    // begins 4-byte aligned, so offsets advance by the padded size.
    uint32_t offset = 12 + 16 * uint32_t(n);
    size_t headAt = 0;
    for (const Table& t : tables) {
        font.append(t.tag, 4);
        append32(font, checksum(t.data));
        append32(font, offset);
        append32(font, uint32_t(t.data.size()));
        // Where head lands is recorded so its checksum adjustment can be patched once the whole
        // font exists.
        if (std::strcmp(t.tag, "head") == 0) headAt = offset;
        offset += (uint32_t(t.data.size()) + 3) & ~3u;
    }
    for (const Table& t : tables) {
        font += t.data;
        while (font.size() % 4) font += '\0';
    }
    // With the adjustment still 0, the whole-font sum is taken and the adjustment stored so the
    // font sums to the format's constant. The head checksum in the directory was taken with the
    // zero, as the format intends.
    put32(font, headAt + 8, 0xB1B0AFBAu - checksum(font));
    return font;
}

}  // namespace platform
