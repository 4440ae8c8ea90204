// The fonts of a PDF document: the glyphs each face draws, embedded as subsets keeping their
// glyph ids, their widths, and the maps back to the characters they stand for.
#include "device/pdfwriterimpl.h"

#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace platform {

using namespace pdf;

namespace {

// Six capital letters that name a font subset, different for each font of a document.
std::string subsetTag(const QByteArray& name, int serial, int glyphs) {
    // An xor-and-multiply hash over the name's bytes, then the serial and glyph count, so two
    // subsets of one face in a document, or one face subset differently, get different tags.
    uint32_t h = 2166136261u;
    for (const char c : name) h = (h ^ uint8_t(c)) * 16777619u;
    h = (h ^ uint32_t(serial)) * 16777619u;
    h = (h ^ uint32_t(glyphs)) * 16777619u;
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        // Each letter takes the value modulo 26 ('A' for 0, 'Z' for 25); dividing by 26 moves to
        // the next base-26 digit.
        tag += char('A' + h % 26);
        h /= 26;
        // After three divisions the value has lost most of its range, so it is stirred again with
        // the serial before the last three letters are taken.
        if (i == 2) h = h * 16777619u + uint32_t(serial);
    }
    return tag;
}

}  // namespace

// Finds or creates the document font for a slot; one font per program and thickening, shared by
// every text drawn with it.
DocFont& PdfWriter::Impl::fontFor(const ReferenceFace::Slot& slot) {
    const FontProgram* program = slot.program.get();
    // A face drawn from its outlines and thickened has fonts of its own (the thickening is in
    // their glyphs); the others are thickened by the drawing.
    const bool bold = slot.syntheticBold && !program->embedded();
    // The bold flag goes in the pointer's low bit, which alignment leaves clear, so a program
    // drawn both plain and thickened from outlines yields two keys and two fonts.
    const uintptr_t key = reinterpret_cast<uintptr_t>(program) | uintptr_t(bold);
    // A one-entry cache, since consecutive glyphs of a text mostly share a face.
    if (key == lastKey) return *lastFont;
    const auto it = fontOf.find(key);
    if (it != fontOf.end()) {
        lastKey = key;
        lastFont = it->second;
        return *lastFont;
    }
    auto f = std::make_unique<DocFont>();
    f->source = program;
    // An embedded program is subset and written as it is; otherwise the slot's own program
    // supplies the outlines.
    f->program = program->embeddedShared() ? program->embeddedShared() : slot.program;
    f->embedded = program->embedded() != nullptr;
    f->bold = bold;
    f->serial = ++serial;
    // Clamped to 1…65536 so the tables are never empty and every index fits a 16-bit glyph id.
    const size_t glyphCount = size_t(std::clamp(f->program->glyphCount(), 1, 65536));
    // An advance of -1 marks a glyph never drawn; writeEmbeddedFont takes the glyphs with an
    // advance of 0 or more as the subset.
    f->advance.assign(glyphCount, -1);
    f->unicode.assign(glyphCount, 0);
    // An embedded font is one resource; outline fonts get a resource per part of up to 255 glyphs,
    // assigned in outlineCode, and need the code table for that.
    if (f->embedded)
        f->resource = ++resources;
    else
        f->code.assign(glyphCount, 0);
    DocFont* raw = f.get();
    // The vector owns the font; the map and the cache keep raw pointers, which stay valid because
    // the font lives on the heap.
    fonts.push_back(std::move(f));
    fontOf.emplace(key, raw);
    lastKey = key;
    lastFont = raw;
    return *raw;
}

// The font resource and code of a glyph of a drawn-outline face.
uint16_t PdfWriter::Impl::outlineCode(DocFont& f, uint16_t glyph) {
    // Code 0 means not yet assigned. A code holds the part index in its high byte and the glyph's
    // 1-based place in that part in its low byte, so it is never 0.
    uint16_t& c = f.code[glyph];
    if (c == 0) {
        // A part holds at most 255 glyphs (codes 1…255 of a one-byte Type 3 font). Example: the
        // 300th distinct glyph lands in part 1 at place 45, code 0x012D.
        if (f.parts.empty() || f.parts.back().glyphs.size() >= 255) {
            f.parts.emplace_back();
            f.parts.back().resource = ++resources;
        }
        f.parts.back().glyphs.push_back(glyph);
        c = uint16_t((f.parts.size() - 1) << 8 | f.parts.back().glyphs.size());
    }
    return c;
}

// Writes a ToUnicode CMap stream mapping codes to text and returns its object number; an empty map
// gives a CMap with no entries.
int PdfWriter::Impl::writeToUnicode(const std::vector<std::pair<uint32_t, std::u32string>>& map,
                                    bool twoBytes) {
    std::string cmap =
        "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
        "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n";
    // Two-byte codes for the Type 0 fonts (glyph ids), one byte for the Type 3 parts.
    cmap += twoBytes ? "<0000><FFFF>\n" : "<00><FF>\n";
    cmap += "endcodespacerange\n";
    // Entries go in blocks of at most 100, the limit a bfchar block may hold.
    for (size_t i = 0; i < map.size(); i += 100) {
        const size_t n = std::min<size_t>(100, map.size() - i);
        appendInt(cmap, static_cast<long long>(n));
        cmap += " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            cmap += '<';
            if (twoBytes) {
                appendHex16(cmap, map[k].first);
            } else {
                static const char digits[] = "0123456789ABCDEF";
                cmap += digits[(map[k].first >> 4) & 15];
                cmap += digits[map[k].first & 15];
            }
            cmap += "><";
            for (const char32_t c : map[k].second) appendUtf16(cmap, c);
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    const int object = newObject();
    writeStream(object, cmap.data(), cmap.size());
    return object;
}

// The caller reserves the Type 0 object number so the resource map can be built before this writes
// it.
void PdfWriter::Impl::writeEmbeddedFont(DocFont& f, int type0) {
    const FontProgram& p = *f.program;
    std::vector<bool> used(f.advance.size(), false);
    int count = 0;
    for (size_t g = 0; g < used.size(); ++g)
        if (f.advance[g] >= 0) {
            used[g] = true;
            ++count;
        }
    // The subset tag depends on how many glyphs are kept, so it changes with the subset.
    const std::string name =
        subsetTag(p.postScriptName(), f.serial, count) + '+' + p.postScriptName().toStdString();
    const FontProgram::Metrics& m = p.metrics();

    const QByteArray subset = p.subset(used);
    const bool cff = p.outlines() == FontProgram::Outlines::Cff;
    int fontFile = 0;
    // An empty subset leaves the descriptor without a font file, and the font is then not
    // embedded.
    if (!subset.isEmpty()) {
        fontFile = newObject();
        // TrueType as it is, CFF as an OpenType font.
        std::string extra;
        if (cff) {
            extra = "/Subtype/OpenType";
        } else {
            // TrueType streams carry their uncompressed length as Length1; CFF is written as an
            // OpenType font instead.
            extra = "/Length1 ";
            appendInt(extra, subset.size());
        }
        writeStream(fontFile, subset.constData(), size_t(subset.size()), extra);
    }
    const int descriptor = newObject();
    std::string d = "<</Type/FontDescriptor/FontName/" + name + "/Flags ";
    appendInt(d, m.flags);
    d += "/FontBBox[";
    for (int i = 0; i < 4; ++i) {
        if (i) d += ' ';
        appendNumber(d, m.bbox[i], 0);
    }
    d += "]/ItalicAngle ";
    appendNumber(d, m.italicAngle, 2);
    d += "/Ascent ";
    appendNumber(d, m.ascent, 0);
    d += "/Descent ";
    appendNumber(d, m.descent, 0);
    d += "/CapHeight ";
    appendNumber(d, m.capHeight, 0);
    d += "/StemV 80";
    if (fontFile) {
        d += cff ? "/FontFile3 " : "/FontFile2 ";
        appendInt(d, fontFile);
        d += " 0 R";
    }
    d += ">>";
    writeObject(descriptor, d);

    // Widths in thousandths of an em. Readers take only a whole number for the default
    // width: the commonest width, rounded; every glyph of another width is listed.
    auto width = [](int32_t adv) { return adv / (64.0 * ReferenceFace::kDotsPerEm) * 1000; };
    std::unordered_map<int32_t, int> frequency;
    for (size_t g = 0; g < used.size(); ++g)
        if (used[g]) ++frequency[f.advance[g]];
    int32_t common = 0;
    int most = -1;
    // The commonest advance becomes the default; ties go to the smaller advance so the output does
    // not depend on the hash map's order.
    for (const auto& [adv, n] : frequency)
        if (n > most || (n == most && adv < common)) {
            common = adv;
            most = n;
        }
    const long long defaultWidth = std::llround(width(common));
    auto listed = [&](size_t g) {
        // Compared with the rounded default, so a glyph of the commonest advance is still listed
        // when its width is not whole.
        return used[g] && width(f.advance[g]) != static_cast<double>(defaultWidth);
    };
    std::string w = "[";
    size_t g = 0;
    // Consecutive listed glyphs share one group: glyphs 3 and 4 listed, 5 not, 9 listed gives [3[w
    // w]9[w]].
    while (g < used.size()) {
        if (!listed(g)) {
            ++g;
            continue;
        }
        appendInt(w, static_cast<long long>(g));
        w += '[';
        bool first = true;
        for (; g < used.size() && listed(g); ++g) {
            if (!first) w += ' ';
            first = false;
            appendNumber(w, width(f.advance[g]));
        }
        w += ']';
    }
    w += ']';

    const int cidFont = newObject();
    std::string c = std::string("<</Type/Font/Subtype/") + (cff ? "CIDFontType0" : "CIDFontType2") +
                    "/BaseFont/" + name +
                    "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
                    "/FontDescriptor ";
    appendInt(c, descriptor);
    c += " 0 R/DW ";
    appendInt(c, defaultWidth);
    c += "/W";
    c += w;
    // A TrueType CID font needs the map from CIDs to glyph ids; Identity fits because the codes
    // written are the glyph ids themselves.
    c += cff ? ">>" : "/CIDToGIDMap/Identity>>";
    writeObject(cidFont, c);

    // Keyed by glyph id, which with Identity-H is also the code drawn, so readers map each shown
    // glyph back to its text.
    std::vector<std::pair<uint32_t, std::u32string>> map;
    for (size_t k = 0; k < f.unicode.size(); ++k)
        if (f.unicode[k] != 0) map.emplace_back(uint32_t(k), f.textOf(uint16_t(k)));
    const int toUnicode = writeToUnicode(map, true);

    std::string t =
        "<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding/Identity-H/DescendantFonts[";
    appendInt(t, cidFont);
    t += " 0 R]/ToUnicode ";
    appendInt(t, toUnicode);
    t += " 0 R>>";
    writeObject(type0, t);
}

// Writes each part of an outline face as a Type 3 font whose glyph procedures draw the outlines,
// and records its resource's object.
void PdfWriter::Impl::writeOutlineFonts(DocFont& f, std::map<int, int>* objects) {
    // The outlines at 1000 pixels to the em: glyph space in thousandths of an em.
    QRawFont raw = f.program->raw();
    // At 1000 pixels the path's coordinates are already glyph units for the FontMatrix of 0.001.
    raw.setPixelSize(1000);
    auto width = [](int32_t adv) { return adv / (64.0 * ReferenceFace::kDotsPerEm) * 1000; };
    // Thickened: each glyph stroked as well as filled, as the drawing thickens other faces.
    const double stroke = f.bold ? 0.25 * f.program->metrics().underlineThickness : 0;
    for (const DocFont::Part& part : f.parts) {
        // The Differences start at code 1 and name the glyphs /g1, /g2 …, matching the low byte
        // outlineCode hands out.
        std::string procs = "<<", widths = "[", differences = "[1";
        QRectF box;
        std::vector<std::pair<uint32_t, std::u32string>> map;
        for (size_t i = 0; i < part.glyphs.size(); ++i) {
            const uint16_t g = part.glyphs[i];
            const QPainterPath path = raw.pathForGlyph(g);
            const QRectF b =
                path.boundingRect().adjusted(-stroke / 2, -stroke / 2, stroke / 2, stroke / 2);
            box = box.united(b);
            // A glyph given a code but never an advance counts as width 0.
            const double w = width(std::max(f.advance[g], 0));
            std::string proc;
            appendNumber(proc, w);
            proc += " 0 ";
            appendNumber(proc, b.left(), 1);
            proc += ' ';
            // y is negated because Qt's paths run down while glyph space runs up; top and bottom
            // swap for the same reason.
            appendNumber(proc, -b.bottom(), 1);
            proc += ' ';
            appendNumber(proc, b.right(), 1);
            proc += ' ';
            appendNumber(proc, -b.top(), 1);
            proc += " d1\n";
            if (stroke > 0) {
                appendNumber(proc, stroke, 2);
                proc += " w 1 j\n";
            }
            for (int e = 0; e < path.elementCount(); ++e) {
                const QPainterPath::Element el = path.elementAt(e);
                auto point = [&](const QPainterPath::Element& p) {
                    appendNumber(proc, p.x, 2);
                    proc += ' ';
                    appendNumber(proc, -p.y, 2);
                    proc += ' ';
                };
                if (el.isMoveTo()) {
                    // Each subpath but the first is closed before the next starts.
                    if (e > 0) proc += "h\n";
                    point(el);
                    proc += "m\n";
                } else if (el.isLineTo()) {
                    point(el);
                    proc += "l\n";
                } else if (el.isCurveTo() && e + 2 < path.elementCount()) {
                    point(el);
                    point(path.elementAt(e + 1));
                    point(path.elementAt(e + 2));
                    proc += "c\n";
                    e += 2;
                }
            }
            // Thickened glyphs are filled and stroked together (B); an empty path, such as a
            // space, draws nothing.
            if (path.elementCount() > 0) proc += stroke > 0 ? "h B\n" : "h f\n";
            const int object = newObject();
            writeStream(object, proc.data(), proc.size());
            procs += "/g";
            appendInt(procs, static_cast<long long>(i + 1));
            procs += ' ';
            appendInt(procs, object);
            procs += " 0 R";
            differences += "/g";
            appendInt(differences, static_cast<long long>(i + 1));
            if (i) widths += ' ';
            appendNumber(widths, w);
            if (f.unicode[g] != 0) map.emplace_back(uint32_t(i + 1), f.textOf(g));
        }
        procs += ">>";
        widths += ']';
        differences += ']';
        const int toUnicode = writeToUnicode(map, false);
        const int object = newObject();
        std::string font = "<</Type/Font/Subtype/Type3/FontBBox[";
        appendNumber(font, box.left(), 0);
        font += ' ';
        appendNumber(font, -box.bottom(), 0);
        font += ' ';
        appendNumber(font, box.right(), 0);
        font += ' ';
        appendNumber(font, -box.top(), 0);
        font += "]/FontMatrix[0.001 0 0 0.001 0 0]/CharProcs " + procs +
                "/Encoding<</Type/Encoding/Differences" + differences + ">>/FirstChar 1/LastChar ";
        appendInt(font, static_cast<long long>(part.glyphs.size()));
        font += "/Widths" + widths + "/Resources<<>>/ToUnicode ";
        appendInt(font, toUnicode);
        font += " 0 R>>";
        writeObject(object, font);
        objects->emplace(part.resource, object);
    }
}

// Runs after every page is written, once each font knows all the glyphs drawn with it.
void PdfWriter::Impl::writeFonts() {
    // An ordered map, so the resource dictionary lists the fonts by resource number.
    std::map<int, int> objects;  // resource number → font object
    for (const auto& f : fonts) {
        if (f->embedded) {
            const int type0 = newObject();
            writeEmbeddedFont(*f, type0);
            objects.emplace(f->resource, type0);
        } else {
            writeOutlineFonts(*f, &objects);
        }
    }
    std::string r = "<</ProcSet[/PDF/Text]";
    if (!objects.empty()) {
        r += "/Font<<";
        for (const auto& [resource, object] : objects) {
            r += "/F";
            appendInt(r, resource);
            r += ' ';
            appendInt(r, object);
            r += " 0 R";
        }
        r += ">>";
    }
    r += ">>";
    // One resource dictionary, shared by every page, which refers to it as object 3.
    writeObject(kResources, r);
}

}  // namespace platform
