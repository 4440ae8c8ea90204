#include "device/fontprogram.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <hb-subset.h>
#include <hb.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace platform {

namespace {

// Reads big-endian numbers from a table, giving 0 beyond its end.
class Reader {
public:
    explicit Reader(const QByteArray& data)
        : p_(reinterpret_cast<const uint8_t*>(data.constData())),
          n_(static_cast<size_t>(data.size())) {}
    size_t size() const { return n_; }
    bool has(size_t offset, size_t length) const { return offset <= n_ && length <= n_ - offset; }
    uint16_t u16(size_t o) const { return has(o, 2) ? uint16_t(p_[o] << 8 | p_[o + 1]) : 0; }
    int16_t s16(size_t o) const { return static_cast<int16_t>(u16(o)); }
    uint32_t u32(size_t o) const {
        return has(o, 4) ? uint32_t(p_[o]) << 24 | uint32_t(p_[o + 1]) << 16 |
                               uint32_t(p_[o + 2]) << 8 | p_[o + 3]
                         : 0;
    }
    QByteArray tag(size_t o) const {
        return has(o, 4) ? QByteArray(reinterpret_cast<const char*>(p_ + o), 4) : QByteArray();
    }

private:
    const uint8_t* p_;
    size_t n_;
};

// Segment i of a format-4 character map (at `at`): the characters start … end.
struct Format4Segment {
    uint32_t start, end;
    uint16_t delta, rangeOffset;
    size_t rangeAt;  // where its range offset stands
};
size_t format4Segments(const Reader& r, size_t at) {
    return r.u16(at + 6) / 2;
}
Format4Segment format4Segment(const Reader& r, size_t at, size_t i) {
    const size_t n = format4Segments(r, at);
    const size_t ends = at + 14, starts = ends + 2 * n + 2;
    const size_t deltas = starts + 2 * n, ranges = deltas + 2 * n;
    return {r.u16(starts + 2 * i), r.u16(ends + 2 * i), r.u16(deltas + 2 * i),
            r.u16(ranges + 2 * i), ranges + 2 * i};
}
// The glyph of character c of the segment; 0 for none.
uint16_t format4Glyph(const Reader& r, const Format4Segment& s, uint32_t c) {
    if (s.rangeOffset == 0) return uint16_t(c + s.delta);
    if (s.rangeOffset == 0xFFFF) return 0;
    const size_t pos = s.rangeAt + s.rangeOffset + 2 * (c - s.start);
    if (!r.has(pos, 2)) return 0;
    const uint16_t g = r.u16(pos);
    return g == 0 ? 0 : uint16_t(g + s.delta);
}

// Whether a glyph is that of a character a plain text may hold.
using PlainGlyphs = std::function<bool(uint32_t)>;

// The features a horizontal left-to-right text is shaped with by default (kerning is off for
// the program's fonts); a fraction slash, which switches on more, is kept out of plain texts.
bool defaultFeature(const QByteArray& tag, bool gsub) {
    static const char* const subst[] = {"rvrn", "ccmp", "locl", "rlig", "calt",
                                        "clig", "liga", "rclt", "ltra", "ltrm"};
    static const char* const pos[] = {"abvm", "blwm", "mark", "mkmk",
                                      "curs", "dist", "ltra", "ltrm"};
    if (gsub) {
        for (const char* t : subst)
            if (tag == t) return true;
    } else {
        for (const char* t : pos)
            if (tag == t) return true;
    }
    return false;
}

void markCoverage(const Reader& r, size_t at, std::vector<bool>& out) {
    auto mark = [&](uint32_t g) {
        if (g < out.size()) out[g] = true;
    };
    const uint16_t format = r.u16(at);
    if (format == 1) {
        const uint16_t n = r.u16(at + 2);
        for (uint16_t i = 0; i < n; ++i) mark(r.u16(at + 4 + 2 * size_t(i)));
    } else if (format == 2) {
        const uint16_t n = r.u16(at + 2);
        for (uint16_t i = 0; i < n; ++i) {
            const size_t range = at + 4 + 6 * size_t(i);
            const uint16_t first = r.u16(range), last = r.u16(range + 2);
            for (uint32_t g = first; g <= last && g < out.size(); ++g) out[g] = true;
        }
    }
}

// The glyphs a lookup subtable may act on first: where nothing of its coverage occurs in a
// text, the lookup leaves the text as it is.
// A ligature of the text's own glyphs: each of its parts after the first is the glyph of a
// character that may stand in a plain text (`plain`); a part reached only through marks,
// joining or other substitutions makes it a ligature of texts that are shaped anyway.
bool plainLigature(const Reader& r, size_t ligature, const PlainGlyphs& plain) {
    const uint16_t parts = r.u16(ligature + 2);
    for (uint16_t k = 1; k < parts; ++k)
        if (!plain(r.u16(ligature + 4 + 2 * size_t(k - 1)))) return false;
    return true;
}

// The first parts of the ligatures a plain text can hold.
void markLigatures(const Reader& r, size_t at, const PlainGlyphs& plain, std::vector<bool>& out) {
    const size_t coverage = at + r.u16(at + 2);
    const uint16_t sets = r.u16(at + 4);
    // The coverage lists the first parts in the order of the ligature sets.
    std::vector<uint32_t> first;
    const uint16_t format = r.u16(coverage);
    if (format == 1) {
        for (uint16_t i = 0, n = r.u16(coverage + 2); i < n; ++i)
            first.push_back(r.u16(coverage + 4 + 2 * size_t(i)));
    } else if (format == 2) {
        for (uint16_t i = 0, n = r.u16(coverage + 2); i < n; ++i) {
            const size_t range = coverage + 4 + 6 * size_t(i);
            for (uint32_t g = r.u16(range); g <= r.u16(range + 2); ++g) first.push_back(g);
        }
    }
    for (uint16_t i = 0; i < sets && i < first.size(); ++i) {
        const size_t set = at + r.u16(at + 6 + 2 * size_t(i));
        for (uint16_t k = 0, n = r.u16(set); k < n; ++k) {
            if (!plainLigature(r, set + r.u16(set + 2 + 2 * size_t(k)), plain)) continue;
            if (first[i] < out.size()) out[first[i]] = true;
            break;
        }
    }
}

void markSubtable(const Reader& r, size_t at, int type, bool gsub, const PlainGlyphs& plain,
                  std::vector<bool>& out, int depth = 0) {
    const int extension = gsub ? 7 : 9;
    const int context = gsub ? 5 : 7, chain = gsub ? 6 : 8;
    const uint16_t format = r.u16(at);
    if (type == extension) {
        if (depth > 0 || format != 1) return;
        markSubtable(r, at + r.u32(at + 4), r.u16(at + 2), gsub, plain, out, depth + 1);
    } else if (gsub && type == 4 && format == 1) {
        markLigatures(r, at, plain, out);
    } else if ((type == context || type == chain) && format == 3) {
        if (type == context) {
            if (r.u16(at + 2) > 0) markCoverage(r, at + r.u16(at + 6), out);
        } else {
            const size_t backtrack = r.u16(at + 2);
            const size_t input = at + 4 + 2 * backtrack;
            if (r.u16(input) > 0) markCoverage(r, at + r.u16(input + 2), out);
        }
    } else {
        // Every other subtable starts with its format and the offset of its (first) coverage:
        // for the mark attachments that is the coverage of the marks, the glyphs that move.
        markCoverage(r, at + r.u16(at + 2), out);
    }
}

void markLayoutTable(const QByteArray& table, bool gsub, const PlainGlyphs& plain,
                     std::vector<bool>& out) {
    const Reader r(table);
    if (r.size() < 10) return;
    const size_t scripts = r.u16(4), features = r.u16(6), lookups = r.u16(8);
    const uint16_t featureCount = r.u16(features);
    std::vector<bool> active(featureCount, false);
    for (uint16_t i = 0; i < featureCount; ++i)
        active[i] = defaultFeature(r.tag(features + 2 + 6 * size_t(i)), gsub);
    // A language system's required feature is applied whatever its tag.
    auto required = [&](size_t langSys) {
        const uint16_t req = r.u16(langSys + 2);
        if (req < featureCount) active[req] = true;
    };
    const uint16_t scriptCount = r.u16(scripts);
    for (uint16_t s = 0; s < scriptCount; ++s) {
        const size_t script = scripts + r.u16(scripts + 2 + 6 * size_t(s) + 4);
        if (const uint16_t def = r.u16(script)) required(script + def);
        const uint16_t langCount = r.u16(script + 2);
        for (uint16_t l = 0; l < langCount; ++l)
            required(script + r.u16(script + 4 + 6 * size_t(l) + 4));
    }
    const uint16_t lookupCount = r.u16(lookups);
    std::vector<bool> used(lookupCount, false);
    for (uint16_t i = 0; i < featureCount; ++i) {
        if (!active[i]) continue;
        const size_t feature = features + r.u16(features + 2 + 6 * size_t(i) + 4);
        const uint16_t n = r.u16(feature + 2);
        for (uint16_t k = 0; k < n; ++k) {
            const uint16_t index = r.u16(feature + 4 + 2 * size_t(k));
            if (index < lookupCount) used[index] = true;
        }
    }
    for (uint16_t i = 0; i < lookupCount; ++i) {
        if (!used[i]) continue;
        const size_t lookup = lookups + r.u16(lookups + 2 + 2 * size_t(i));
        const uint16_t type = r.u16(lookup), subtables = r.u16(lookup + 4);
        for (uint16_t k = 0; k < subtables; ++k)
            markSubtable(r, lookup + r.u16(lookup + 6 + 2 * size_t(k)), type, gsub, plain, out);
    }
}

// Glyphs the glyph definitions class as marks: shaping gives them no advance of their own.
void markGdefMarks(const QByteArray& table, std::vector<bool>& out) {
    const Reader r(table);
    const uint16_t classDef = r.u16(4);
    if (!classDef) return;
    const size_t at = classDef;
    const uint16_t format = r.u16(at);
    if (format == 1) {
        const uint16_t first = r.u16(at + 2), n = r.u16(at + 4);
        for (uint16_t i = 0; i < n; ++i)
            if (r.u16(at + 6 + 2 * size_t(i)) == 3 && size_t(first) + i < out.size())
                out[first + i] = true;
    } else if (format == 2) {
        const uint16_t n = r.u16(at + 2);
        for (uint16_t i = 0; i < n; ++i) {
            const size_t range = at + 4 + 6 * size_t(i);
            if (r.u16(range + 4) != 3) continue;
            for (uint32_t g = r.u16(range); g <= r.u16(range + 2) && g < out.size(); ++g)
                out[g] = true;
        }
    }
}

QByteArray pdfNameOf(const QString& name) {
    QByteArray out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
            u == '-' || u == '_')
            out += char(u);
    }
    return out;
}

// The PostScript name of a face from its naming table (Windows or Macintosh record).
QString postScriptNameOf(const QByteArray& table) {
    const Reader r(table);
    const uint16_t count = r.u16(2);
    const size_t strings = r.u16(4);
    QString mac;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t rec = 6 + 12 * size_t(i);
        const uint16_t platform = r.u16(rec), encoding = r.u16(rec + 2);
        if (r.u16(rec + 6) != 6) continue;
        const size_t length = r.u16(rec + 8), offset = strings + r.u16(rec + 10);
        if (!r.has(offset, length)) continue;
        const char* s = table.constData() + offset;
        if (platform == 3 && (encoding == 1 || encoding == 0)) {
            QString name;
            for (size_t k = 0; k + 1 < length; k += 2)
                name += QChar(char16_t(uint8_t(s[k]) << 8 | uint8_t(s[k + 1])));
            return name;
        }
        if (platform == 1 && mac.isEmpty()) mac = QString::fromLatin1(s, int(length));
    }
    return mac;
}

}  // namespace

bool mayBePlain(char32_t c) {
    // The bulk of a CJK face: ideographs and Hangul syllables, letters written left to right.
    if ((c >= 0x4E00 && c <= 0x9FEF) || (c >= 0x3400 && c <= 0x4DB5) ||
        (c >= 0xAC00 && c <= 0xD7A3))
        return true;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2044) return false;
    if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return false;
    if ((c >= 0x1100 && c < 0x1200) || (c >= 0xA960 && c < 0xA980) || (c >= 0xD7B0 && c < 0xD800))
        return false;  // conjoining Hangul jamo
    switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_NotAssigned:
            return false;
        default:
            break;
    }
    switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirNSM:
        case QChar::DirBN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return false;
        default:
            break;
    }
    switch (QChar::script(c)) {
        case QChar::Script_Common:
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Bopomofo:
        case QChar::Script_Hangul:
        case QChar::Script_Yi:
            return true;
        default:
            return false;
    }
}

namespace {
QHash<QString, std::shared_ptr<FontProgram>>* registry = nullptr;
// The programs hold raw fonts, which must go before the application does.
void dropRegistry() {
    delete registry;
    registry = nullptr;
}
}  // namespace

std::shared_ptr<FontProgram> FontProgram::of(const QRawFont& raw) {
    if (!registry) {
        registry = new QHash<QString, std::shared_ptr<FontProgram>>;
        qAddPostRoutine(dropRegistry);
    }
    auto& programs = *registry;
    // Faces are told apart by name and by their header (which holds their dates and checksum).
    const QString key = raw.familyName() + QLatin1Char('\x1f') + raw.styleName() +
                        QLatin1Char('\x1f') + QString::fromLatin1(raw.fontTable("head").toHex());
    auto it = programs.constFind(key);
    if (it != programs.constEnd()) return *it;
    auto program = std::make_shared<FontProgram>(raw);
    programs.insert(key, program);
    return program;
}

FontProgram::FontProgram(const QRawFont& raw) : raw_(raw) {
    readStyleAndMetrics();
    readNames();
    chooseCharacterMap();
    if (table("head").isEmpty()) findOpenTypeTwin();
}

void FontProgram::findOpenTypeTwin() {
    // The OpenType (CFF) files fontconfig lists for the family and style.
    if (!FcInit()) return;
    // (Qt names a family that several foundries make with the foundry: "C059 [urw]".)
    QString familyName = raw_.familyName();
    const int foundry = familyName.lastIndexOf(QLatin1String(" ["));
    if (foundry > 0 && familyName.endsWith(QLatin1Char(']'))) familyName.truncate(foundry);
    const QByteArray family = familyName.toUtf8(), style = raw_.styleName().toUtf8();
    FcPattern* pattern = FcPatternBuild(
        nullptr, FC_FAMILY, FcTypeString, reinterpret_cast<const FcChar8*>(family.constData()),
        FC_STYLE, FcTypeString, reinterpret_cast<const FcChar8*>(style.constData()), FC_FONTFORMAT,
        FcTypeString, reinterpret_cast<const FcChar8*>("CFF"), static_cast<char*>(nullptr));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, static_cast<char*>(nullptr));
    FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    for (int i = 0; fonts && i < fonts->nfont && !twin_; ++i) {
        FcChar8* path = nullptr;
        int index = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path) != FcResultMatch) continue;
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        QFile file(QFile::decodeName(reinterpret_cast<const char*>(path)));
        if (index != 0 || file.size() > (64 << 20) || !file.open(QIODevice::ReadOnly)) continue;
        const QRawFont raw(file.readAll(), 1000, QFont::PreferNoHinting);
        if (!raw.isValid() || raw.familyName() != familyName) continue;
        auto twin = std::make_shared<FontProgram>(raw);
        if (twin->outlines() != Outlines::Cff) continue;
        // Each character's glyph in both faces, of the same advance; the twin must have every
        // character it is asked for.
        std::vector<uint16_t> glyphs(65536, 0);
        bool same = true;
        int mapped = 0;
        const double k = 1000.0 / raw_.pixelSize();
        twin->forEachMapping([&](char32_t c, uint32_t g) {
            if (!same) return;
            const QString s = QString::fromUcs4(&c, 1);
            quint32 ids[2] = {0, 0};
            int n = 2;
            if (!raw_.glyphIndexesForChars(s.constData(), int(s.size()), ids, &n) || n != 1 ||
                ids[0] == 0 || ids[0] > 0xFFFF)
                return;
            const QList<QPointF> a =
                raw_.advancesForGlyphIndexes(QList<quint32>{ids[0]}, QRawFont::UseDesignMetrics);
            const QList<QPointF> b = twin->raw().advancesForGlyphIndexes(
                QList<quint32>{quint32(g)}, QRawFont::UseDesignMetrics);
            // (Qt gives the Type 1 face's advances in 64ths of a pixel.)
            if (a.size() != 1 || b.size() != 1 || std::abs(a[0].x() * k - b[0].x()) > k / 60)
                same = false;
            glyphs[ids[0]] = uint16_t(g);
            ++mapped;
        });
        if (!same || mapped == 0) continue;
        twin_ = std::move(twin);
        twinGlyph_ = std::move(glyphs);
    }
    if (fonts) FcFontSetDestroy(fonts);
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
}

QByteArray FontProgram::table(const char* tag) const {
    return raw_.fontTable(tag);
}

namespace {

bool readAt(int fd, uint64_t offset, char* to, size_t n) {
    while (n > 0) {
        const ssize_t r = ::pread(fd, to, n, off_t(offset));
        if (r <= 0) return false;
        to += r;
        offset += uint64_t(r);
        n -= size_t(r);
    }
    return true;
}

uint32_t be32(const char* p) {
    return uint32_t(uint8_t(p[0])) << 24 | uint32_t(uint8_t(p[1])) << 16 |
           uint32_t(uint8_t(p[2])) << 8 | uint8_t(p[3]);
}

// The header table of face `index` of a font file (of a collection, or a single face when
// `index` is 0); empty when the file holds no such face.
QByteArray headOf(const QString& path, int index) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return QByteArray();
    QByteArray head;
    char buf[16];
    uint64_t face = 0;
    if (readAt(fd, 0, buf, 12)) {
        if (QByteArray(buf, 4) == "ttcf") {
            if (index >= 0 && index < int(be32(buf + 8)) &&
                readAt(fd, 12 + 4 * uint64_t(index), buf, 4))
                face = be32(buf);
            else
                face = ~uint64_t(0);
        } else if (index != 0) {
            face = ~uint64_t(0);
        }
    }
    if (face != ~uint64_t(0) && readAt(fd, face, buf, 12)) {
        const int tables = uint8_t(buf[4]) << 8 | uint8_t(buf[5]);
        QByteArray records(16 * tables, '\0');
        if (readAt(fd, face + 12, records.data(), size_t(records.size()))) {
            for (int t = 0; t < tables; ++t) {
                const char* r = records.constData() + 16 * t;
                if (QByteArray(r, 4) != "head") continue;
                const uint32_t at = be32(r + 8), length = be32(r + 12);
                if (length > 0 && length < 4096) {
                    head.resize(int(length));
                    if (!readAt(fd, at, head.data(), length)) head.clear();
                }
                break;
            }
        }
    }
    ::close(fd);
    return head;
}

}  // namespace

bool FontProgram::locateFile() const {
    if (fileLooked_) return !file_.isEmpty();
    fileLooked_ = true;
    // The files fontconfig lists for the family; the face is the one whose header is the
    // header Qt reads (it holds the face's checksum and dates).
    const QByteArray head = table("head");
    if (head.isEmpty() || !FcInit()) return false;
    const QByteArray family = raw_.familyName().toUtf8();
    FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString,
                                        reinterpret_cast<const FcChar8*>(family.constData()),
                                        static_cast<char*>(nullptr));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, static_cast<char*>(nullptr));
    FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    for (int i = 0; fonts && i < fonts->nfont && file_.isEmpty(); ++i) {
        FcChar8* path = nullptr;
        int index = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path) != FcResultMatch) continue;
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        const QString file = QFile::decodeName(reinterpret_cast<const char*>(path));
        if (headOf(file, index & 0xFFFF) == head) {
            file_ = file;
            index_ = index & 0xFFFF;
        }
    }
    if (fonts) FcFontSetDestroy(fonts);
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    return !file_.isEmpty();
}

void FontProgram::readNames() {
    psName_ = pdfNameOf(postScriptNameOf(table("name")));
    if (psName_.isEmpty()) psName_ = pdfNameOf(raw_.familyName() + raw_.styleName());
    if (psName_.isEmpty()) psName_ = "Font";
}

void FontProgram::readStyleAndMetrics() {
    const QByteArray headData = table("head");
    const Reader head(headData);
    if (head.size() < 54) {
        // No font tables (a Type 1 face): what Qt tells of it.
        unitsPerEm_ = std::max(1, qRound(raw_.unitsPerEm()));
        glyphCount_ = 65536;
        const QString style = raw_.styleName().toLower();
        bold_ = style.contains(QLatin1String("bold")) || style.contains(QLatin1String("black")) ||
                style.contains(QLatin1String("heavy"));
        italic_ =
            style.contains(QLatin1String("italic")) || style.contains(QLatin1String("oblique"));
        const double k = 1000.0 / raw_.pixelSize();
        metrics_.ascent = raw_.ascent() * k;
        metrics_.descent = -raw_.descent() * k;
        metrics_.capHeight = raw_.capHeight() * k;
        metrics_.bbox[1] = metrics_.descent;
        metrics_.bbox[3] = metrics_.ascent;
        metrics_.underlineThickness = raw_.lineThickness() * k;
    } else {
        unitsPerEm_ = std::max<int>(16, head.u16(18));
        const double k = 1000.0 / unitsPerEm_;
        for (int i = 0; i < 4; ++i) metrics_.bbox[i] = head.s16(36 + 2 * i) * k;
        const QByteArray maxp = table("maxp");
        glyphCount_ = Reader(maxp).u16(4);
        const QByteArray hheaData = table("hhea");
        const Reader hhea(hheaData);
        metrics_.ascent = hhea.s16(4) * k;
        metrics_.descent = hhea.s16(6) * k;
        const QByteArray os2Data = table("OS/2");
        const Reader os2(os2Data);
        if (os2.size() >= 78) {
            // FreeType's reading of the style: the OS/2 selection bits when there are any.
            const uint16_t selection = os2.u16(62);
            italic_ = selection & (512 | 1);
            bold_ = selection & 32;
            if (os2.u16(0) >= 2 && os2.size() >= 90 && os2.s16(88) > 0)
                metrics_.capHeight = os2.s16(88) * k;
            else
                metrics_.capHeight = metrics_.ascent;
        } else {
            const uint16_t macStyle = head.u16(44);
            bold_ = macStyle & 1;
            italic_ = macStyle & 2;
            metrics_.capHeight = metrics_.ascent;
        }
        const QByteArray postData = table("post");
        const Reader post(postData);
        if (post.size() >= 32) {
            metrics_.italicAngle = static_cast<int32_t>(post.u32(4)) / 65536.0;
            if (post.s16(10) > 0) metrics_.underlineThickness = post.s16(10) * k;
        }
        // The glyph count table's version tells the outlines: 1.0 with TrueType glyphs, 0.5
        // with CFF ones (CFF2, the variable kind, cannot go into a PDF).
        const uint32_t maxpVersion = Reader(maxp).u32(0);
        if (glyphCount_ > 0 && maxpVersion == 0x00010000 && !table("loca").isEmpty())
            outlines_ = Outlines::TrueType;
        else if (glyphCount_ > 0 && maxpVersion == 0x00005000 && table("CFF2").isEmpty())
            outlines_ = Outlines::Cff;
    }
    if (italic_) metrics_.flags |= 64;
}

void FontProgram::chooseCharacterMap() {
    QByteArray cmap = table("cmap");
    const Reader r(cmap);
    const uint16_t count = r.u16(2);
    // Qt draws with the last Unicode map of the face, as FreeType lists them.
    int chosen = -1, format = 0;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t rec = 4 + 8 * size_t(i);
        const uint16_t platform = r.u16(rec), encoding = r.u16(rec + 2);
        const uint32_t offset = r.u32(rec + 4);
        if (!r.has(offset, 4)) continue;
        const uint16_t f = r.u16(offset);
        const bool unicode = (platform == 0 && f != 14) || (platform == 2 && encoding == 1) ||
                             (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode) continue;
        chosen = static_cast<int>(offset);
        format = f;
    }
    if (chosen < 0 || (format != 4 && format != 12)) return;
    const size_t length = format == 4 ? r.u16(chosen + 2) : r.u32(chosen + 4);
    if (!r.has(chosen, length)) return;
    cmap_ = cmap;
    cmapOffset_ = chosen;
    cmapFormat_ = format;
}

int FontProgram::mapCharacter(char32_t c) const {
    if (cmapOffset_ < 0) return -1;
    const Reader r(cmap_);
    const size_t at = static_cast<size_t>(cmapOffset_);
    if (cmapFormat_ == 4) {
        if (c > 0xFFFF) return 0;
        const size_t segments = format4Segments(r, at);
        // The first segment that ends at or after the character.
        size_t lo = 0, hi = segments;
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (r.u16(at + 14 + 2 * mid) < c)  // the segment's end
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo >= segments) return 0;
        const Format4Segment segment = format4Segment(r, at, lo);
        return c < segment.start ? 0 : format4Glyph(r, segment, c);
    }
    // Format 12: groups of consecutive characters.
    const uint32_t groups = r.u32(at + 12);
    size_t lo = 0, hi = groups;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const size_t g = at + 16 + 12 * mid;
        if (r.u32(g + 4) < c)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo >= groups) return 0;
    const size_t g = at + 16 + 12 * lo;
    const uint32_t start = r.u32(g);
    if (c < start) return 0;
    const uint32_t glyph = r.u32(g + 8) + (c - start);
    return glyph < 65536 ? static_cast<int>(glyph) : 0;
}

void FontProgram::forEachMapping(const std::function<void(char32_t, uint32_t)>& fn) const {
    if (cmapOffset_ < 0) return;
    const Reader r(cmap_);
    const size_t at = static_cast<size_t>(cmapOffset_);
    if (cmapFormat_ == 4) {
        for (size_t i = 0, n = format4Segments(r, at); i < n; ++i) {
            const Format4Segment segment = format4Segment(r, at, i);
            for (uint32_t c = segment.start; c <= segment.end; ++c)
                if (const uint16_t g = format4Glyph(r, segment, c)) fn(c, g);
        }
        return;
    }
    // Format 12: groups of consecutive characters on consecutive glyphs.
    for (uint32_t i = 0, n = r.u32(at + 12); i < n && i < 0x110000; ++i) {
        const size_t group = at + 16 + 12 * size_t(i);
        const uint32_t start = r.u32(group), glyph = r.u32(group + 8);
        const uint32_t end = std::min<uint32_t>(r.u32(group + 4), 0x10FFFF);
        for (uint32_t c = start; c <= end; ++c) {
            const uint32_t g = glyph + (c - start);
            if (g > 0 && g < 65536) fn(c, g);
        }
    }
}

bool FontProgram::shapingSensitive(uint32_t glyph) const {
    if (!shapingRead_) findShapingSensitiveGlyphs();
    return glyph < shaping_.size() ? shaping_[glyph] : false;
}

void FontProgram::findShapingSensitiveGlyphs() const {
    shapingRead_ = true;
    const size_t glyphs = static_cast<size_t>(std::min(glyphCount_, 65536));
    shaping_.assign(glyphs, false);
    const QByteArray gsub = table("GSUB"), gpos = table("GPOS");
    // The glyphs of characters a plain text may hold, found on the first question only: most
    // faces have no ligature whose parts need it, and a CJK face maps tens of thousands of
    // characters.
    std::vector<bool> plainSet;
    bool plainFound = false;
    const PlainGlyphs plain = [&](uint32_t g) {
        if (!plainFound) {
            plainFound = true;
            plainSet.assign(glyphs, false);
            forEachMapping([&](char32_t c, uint32_t glyph) {
                if (glyph > 0 && glyph < glyphs && !plainSet[glyph] && mayBePlain(c))
                    plainSet[glyph] = true;
            });
        }
        return g < plainSet.size() && plainSet[g];
    };
    markLayoutTable(gsub, true, plain, shaping_);
    markLayoutTable(gpos, false, plain, shaping_);
    markGdefMarks(table("GDEF"), shaping_);
}

namespace {

// A table of the face as Qt reads it, for a HarfBuzz face built table by table.
hb_blob_t* tableFromQt(hb_face_t*, hb_tag_t tag, void* program) {
    if (tag == 0) return nullptr;  // the whole file: none
    const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
    auto* data = new QByteArray(static_cast<const FontProgram*>(program)->table(name));
    if (data->isEmpty()) {
        delete data;
        return nullptr;
    }
    return hb_blob_create(data->constData(), static_cast<unsigned>(data->size()),
                          HB_MEMORY_MODE_READONLY, data,
                          [](void* d) { delete static_cast<QByteArray*>(d); });
}

// Tables a PDF reader does not use: text layout, colour and bitmap glyphs, vertical metrics
// (text is written horizontally), glyph names. Leaving out the layout tables also keeps the
// glyphs they lead to out of the subset.
const char* const kDroppedTables[] = {
    "GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "COLR", "CPAL", "SVG ", "sbix", "CBDT",
    "CBLC", "EBDT", "EBLC", "EBSC", "kern", "morx", "mort", "kerx", "feat", "vhea", "vmtx",
    "VORG", "hdmx", "LTSH", "VDMX", "DSIG", "meta", "STAT", "post", "cmap"};

}  // namespace

QByteArray FontProgram::subset(const std::vector<bool>& used) const {
    if (outlines_ == Outlines::Other) return QByteArray();
    // The face from its file where fontconfig names it (mapped, not read whole), else from
    // the tables Qt reads.
    hb_face_t* face = nullptr;
    if (locateFile()) {
        if (hb_blob_t* blob =
                hb_blob_create_from_file_or_fail(QFile::encodeName(file_).constData())) {
            face = hb_face_create(blob, static_cast<unsigned>(index_));
            hb_blob_destroy(blob);
        }
    }
    if (!face)
        face = hb_face_create_for_tables(tableFromQt, const_cast<FontProgram*>(this), nullptr);
    QByteArray out;
    if (hb_subset_input_t* input = hb_subset_input_create_or_fail()) {
        hb_set_t* glyphs = hb_subset_input_glyph_set(input);
        for (size_t g = 0; g < used.size() && g < 65536; ++g)
            if (used[g]) hb_set_add(glyphs, static_cast<hb_codepoint_t>(g));
        // Glyph ids kept, so that the text drawn with them needs no new numbering; glyph 0
        // keeps its outline (the empty box a missing character prints as).
        hb_subset_input_set_flags(input,
                                  HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
        hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
        for (const char* tag : kDroppedTables) hb_set_add(dropped, hb_tag_from_string(tag, 4));
        if (hb_face_t* cut = hb_subset_or_fail(face, input)) {
            hb_blob_t* blob = hb_face_reference_blob(cut);
            unsigned length = 0;
            const char* data = hb_blob_get_data(blob, &length);
            if (data && length > 0) out = QByteArray(data, static_cast<qsizetype>(length));
            hb_blob_destroy(blob);
            hb_face_destroy(cut);
        }
        hb_subset_input_destroy(input);
    }
    hb_face_destroy(face);
    return out;
}

}  // namespace platform
