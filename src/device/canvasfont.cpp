/*
 * Turns the face names that layouts store into installed families and measures text so that every
 * surface gets the same widths. Each (family, bold, italic) gets one ReferenceFace, a 72 pt font
 * on a 1200 dpi image, so an em is 1200 dots. It classifies each character once as Plain (one
 * glyph with a fixed advance) or Shaped. A text made only of plain characters is measured by
 * adding their stored advances, and any other text is measured by Qt as a whole. FontFace scales
 * these dot values to millimetres for its point size, and FontFace::get shares one face per name,
 * size, bold and italic.
 */
#include "device/canvasfont.h"

#include "device/fontprogram.h"

#include <QColor>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>
#include <mutex>

namespace platform {

namespace {

// Every text is measured in a font of this size at this resolution (1200 dots to the em).
constexpr double kReferenceDpi = 1200.0;
constexpr double kReferencePoints = 72.0;
// About 0.021167 mm per dot; an em of 1200 dots at 72 pt is 25.4 mm.
constexpr double kMmPerReferenceDot = 25.4 / kReferenceDpi;

enum class Kind { Song, Sans, Mono };

struct FaceName {
    const char* name;
    Kind kind;
};

// The Windows faces the layouts and the font dialog of the old program offered.
const FaceName kWindowsFaces[] = {
    {"宋体", Kind::Song},
    {"新宋体", Kind::Song},
    {"SimSun", Kind::Song},
    {"NSimSun", Kind::Song},
    {"宋体-方正超大字符集", Kind::Song},
    {"仿宋", Kind::Song},
    {"仿宋_GB2312", Kind::Song},
    {"FangSong", Kind::Song},
    {"FangSong_GB2312", Kind::Song},
    {"楷体", Kind::Song},
    {"楷体_GB2312", Kind::Song},
    {"KaiTi", Kind::Song},
    {"KaiTi_GB2312", Kind::Song},
    {"隶书", Kind::Song},
    {"LiSu", Kind::Song},
    {"华文宋体", Kind::Song},
    {"华文中宋", Kind::Song},
    {"华文仿宋", Kind::Song},
    {"华文楷体", Kind::Song},
    {"华文隶书", Kind::Song},
    {"华文行楷", Kind::Song},
    {"STSong", Kind::Song},
    {"STZhongsong", Kind::Song},
    {"STFangsong", Kind::Song},
    {"STKaiti", Kind::Song},
    {"方正舒体", Kind::Song},
    {"细明体", Kind::Song},
    {"新细明体", Kind::Song},
    {"MingLiU", Kind::Song},
    {"PMingLiU", Kind::Song},
    {"Times New Roman", Kind::Song},
    {"Georgia", Kind::Song},
    {"Garamond", Kind::Song},
    {"MS Serif", Kind::Song},
    {"Serif", Kind::Song},
    {"黑体", Kind::Sans},
    {"SimHei", Kind::Sans},
    {"微软雅黑", Kind::Sans},
    {"Microsoft YaHei", Kind::Sans},
    {"幼圆", Kind::Sans},
    {"YouYuan", Kind::Sans},
    {"华文细黑", Kind::Sans},
    {"华文黑体", Kind::Sans},
    {"华文彩云", Kind::Sans},
    {"华文琥珀", Kind::Sans},
    {"华文新魏", Kind::Sans},
    {"方正姚体", Kind::Sans},
    {"STXihei", Kind::Sans},
    {"STHeiti", Kind::Sans},
    {"Arial", Kind::Sans},
    {"Arial Black", Kind::Sans},
    {"Arial Narrow", Kind::Sans},
    {"Tahoma", Kind::Sans},
    {"Verdana", Kind::Sans},
    {"MS Sans Serif", Kind::Sans},
    {"Microsoft Sans Serif", Kind::Sans},
    {"Segoe UI", Kind::Sans},
    {"Sans", Kind::Sans},
    {"Courier New", Kind::Mono},
    {"Courier", Kind::Mono},
    {"Fixedsys", Kind::Mono},
    {"Lucida Console", Kind::Mono},
};

// Song is the answer for Kind::Song and for any value the switch does not list.
const char* familyOf(Kind k) {
    switch (k) {
        case Kind::Sans:
            return kSansFamily;
        case Kind::Mono:
            return kMonoFamily;
        case Kind::Song:
            break;
    }
    return kSongFamily;
}

// A name that is no known Windows face and not installed: sans when it says so, else Song.
Kind guessKind(const QString& name) {
    // Mono words are checked first, so a name holding both kinds of word, such as "DejaVu Sans
    // Mono", is Mono. An empty name matches nothing and gives Song.
    static const char* const sansWords[] = {"黑",   "圆",     "hei",   "yahei",    "yuan",
                                            "sans", "gothic", "arial", "helvetica"};
    static const char* const monoWords[] = {"mono", "courier", "console"};
    const QString lower = name.toLower();
    for (const char* w : monoWords)
        if (lower.contains(QString::fromUtf8(w))) return Kind::Mono;
    for (const char* w : sansWords)
        if (lower.contains(QString::fromUtf8(w))) return Kind::Sans;
    return Kind::Song;
}

const QImage& referenceDevice() {
    static const QImage image = [] {
        QImage im(1, 1, QImage::Format_RGB32);
        // 1200 / 0.0254 = 47244.09 dots per metre, rounded to 47244.
        const int dpm = qRound(kReferenceDpi / 0.0254);
        im.setDotsPerMeterX(dpm);
        im.setDotsPerMeterY(dpm);
        return im;
    }();
    return image;
}

// Only ASCII spaces are removed; tabs and full-width blanks stay part of the name.
QString trimmedName(const QString& name) {
    int b = 0, e = name.size();
    while (b < e && name[b] == QLatin1Char(' ')) ++b;
    while (e > b && name[e - 1] == QLatin1Char(' ')) --e;
    return name.mid(b, e - b);
}

}  // namespace

// The order matters: the Windows table wins, matched without regard to case, even when a family of
// that name is installed. Next comes an installed family, and last the guess. A name made only of
// blanks trims to empty and ends at the Song family.
QString resolveFontFamily(const QString& name) {
    const QString n = trimmedName(name);
    for (const FaceName& f : kWindowsFaces)
        if (n.compare(QString::fromUtf8(f.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(familyOf(f.kind));
    if (!n.isEmpty() && QFontDatabase::hasFamily(n)) return n;
    return QString::fromUtf8(familyOf(guessKind(n)));
}

void installFontSubstitutions() {
    static std::once_flag once;
    // std::call_once keeps every later call from adding the substitutions again.
    std::call_once(once, [] {
        for (const FaceName& f : kWindowsFaces)
            QFont::insertSubstitution(QString::fromUtf8(f.name),
                                      QString::fromUtf8(familyOf(f.kind)));
    });
}

namespace {

QString textOf(char32_t c) {
    const char32_t s[1] = {c};
    return QString::fromUcs4(s, 1);
}

}  // namespace

// The same settings as the drawing font (no hinting, no kerning), at the reference size on the
// reference image. slotOf is called first, while slots_ is still empty, so the primary face
// becomes slot 0.
ReferenceFace::ReferenceFace(const QString& family, bool bold, bool italic)
    : bold_(bold), italic_(italic) {
    QFont f;
    f.setFamilies({family});
    f.setPointSizeF(kReferencePoints);
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    font_ = QFont(f, &referenceDevice());
    metrics_ = std::make_unique<QFontMetricsF>(font_, &referenceDevice());
    slotOf(QRawFont::fromFont(font_));
}

ReferenceFace::~ReferenceFace() = default;

// Faces are matched by the shared FontProgram pointer, which FontProgram::of hands out once per
// face.
int ReferenceFace::slotOf(const QRawFont& raw) {
    std::shared_ptr<FontProgram> program = FontProgram::of(raw);
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].program == program) return static_cast<int>(i);
    // Qt draws a face bold or slanted itself when the font asks for what the face lacks.
    Slot s;
    s.program = program;
    s.syntheticBold = bold_ && !program->isBold();
    s.syntheticItalic = italic_ && !program->isItalic();
    slots_.push_back(s);
    return static_cast<int>(slots_.size() - 1);
}

const ReferenceFace::Glyph& ReferenceFace::resolve(char32_t c) {
    // The table of 65536 basic-plane entries is allocated the first time any such character is
    // asked for. Because classify never returns Unknown, each character is classified only once.
    if (c < 0x10000) {
        if (!bmp_) bmp_ = std::make_unique<Glyph[]>(0x10000);
        Glyph& g = bmp_[c];
        if (g.kind == Unknown) g = classify(c);
        return g;
    }
    auto it = astral_.find(c);
    if (it == astral_.end()) it = astral_.insert(c, classify(c));
    return *it;
}

ReferenceFace::Glyph ReferenceFace::classify(char32_t c) {
    Glyph g;
    g.kind = Shaped;
    // Once there are 255 slots, no further face can be added, so the slot index still fits
    // Glyph::slot's uint8_t. Characters that need shaping never get a glyph here.
    if (slots_.size() >= 255 || !mayBePlain(c)) return g;
    const QString text = textOf(c);
    const FontProgram& primary = *slots_[0].program;
    const int mapped = primary.mapCharacter(c);
    // mapCharacter gives -1 when the face has no usable map and 0 for an unmapped character; both
    // take the fallback branch.
    if (mapped > 0) {
        if (primary.shapingSensitive(uint32_t(mapped))) return g;
        g.glyph = uint16_t(mapped);
        g.slot = 0;
    } else {
        // Not in the primary face's map: the glyph Qt draws it with, from whichever face.
        QTextLayout layout(text, font_);  // the font carries the reference resolution
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // Anything other than exactly one run with exactly one glyph (a cluster, or a split across
        // faces) leaves the character Shaped.
        if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1) return g;
        const QRawFont raw = runs[0].rawFont();
        const quint32 index = runs[0].glyphIndexes()[0];
        if (index > 0xFFFF) return g;
        const int slot = slotOf(raw);
        if (slots_[size_t(slot)].program->shapingSensitive(index)) return g;
        // A stand-in glyph at an advance not its own (a blank Qt widened) is no plain glyph.
        const QList<QPointF> own =
            raw.advancesForGlyphIndexes(QList<quint32>{index}, QRawFont::UseDesignMetrics);
        // The design advance must equal the advance Qt measures exactly; otherwise summing
        // advances would disagree with Qt.
        if (own.size() != 1 || own[0].x() != metrics_->horizontalAdvance(text)) return g;
        g.glyph = uint16_t(index);
        g.slot = uint8_t(slot);
        g.missing = index == 0;
        // Drawn as the face's empty box (read out of a PDF as the character all the same).
        if (g.missing)
            qWarning("No installed face has the character U+%04X; it prints as an empty box",
                     unsigned(c));
    }
    // The advance must be a whole number of 64ths of a dot. For example, 600.5 dots is 38432 and
    // is kept, while 600.01 dots is 38400.64 and makes the character Shaped. The bound keeps the
    // value inside int32_t.
    const double advance = metrics_->horizontalAdvance(text) * 64;
    if (advance != std::floor(advance) || std::abs(advance) > 1e9) return g;
    g.advance = static_cast<int32_t>(advance);
    g.kind = Plain;
    return g;
}

// Surrogate pairs are joined into one code point. A lone surrogate fails mayBePlain and so is
// Shaped. One non-plain character sends the whole text to Qt, so mixed texts are never part summed
// and part shaped.
double ReferenceFace::advance(const QString& text) {
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    int64_t sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && s[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), s[++i].unicode());
        const Glyph& g = glyph(c);
        if (g.kind != Plain) return metrics_->horizontalAdvance(text);
        // The sum is int64_t in 64ths of a dot. For example, two glyphs of 38400 each give 76800 /
        // 64 = 1200 dots.
        sum += g.advance;
    }
    // Qt adds advances in 64ths of a dot too: the same sum, exactly.
    return static_cast<double>(sum) / 64.0;
}

namespace {

// Weak pointers let a reference face live only as long as some FontFace holds it. An expired entry
// stays in the hash until its key is asked for again, and is then replaced.
std::shared_ptr<ReferenceFace> referenceFace(const QString& family, bool bold, bool italic) {
    static QHash<QString, std::weak_ptr<ReferenceFace>> faces;
    const QString key = family + QLatin1Char(bold ? 'B' : '-') + QLatin1Char(italic ? 'I' : '-');
    if (auto f = faces.value(key).lock()) return f;
    auto f = std::make_shared<ReferenceFace>(family, bold, italic);
    faces.insert(key, f);
    return f;
}

}  // namespace

FontFace::FontFace(const TextItemFont& font) {
    installFontSubstitutions();
    // Zero, negative and sizes under 1 pt are all drawn and measured at kMinFontSize.
    const double size = font.FontSize >= kMinFontSize ? font.FontSize : kMinFontSize;
    const QString family = resolveFontFamily(font.FontName);
    QFont f;
    f.setFamilies({family});
    f.setPointSizeF(size);
    f.setBold(font.FontBold);
    f.setItalic(font.FontItalic);
    // Unhinted outlines and no kerning: glyphs advance by their design widths on every device,
    // as the measurement assumes.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    drawFont_ = f;
    ref_ = referenceFace(family, font.FontBold, font.FontItalic);
    // For 9 pt: 0.021167 × 9 / 72 ≈ 0.0026458 mm per dot, so an em is 3.175 mm, which is 9/72 of
    // an inch.
    scale_ = kMmPerReferenceDot * size / kReferencePoints;
    const QFontMetricsF& m = ref_->metrics();
    // Ascent, descent and the decoration metrics come from the reference size, not from this point
    // size, so they scale linearly like the widths.
    ascent_ = m.ascent() * scale_;
    descent_ = m.descent() * scale_;
    underlinePos_ = m.underlinePos() * scale_;
    strikeOutPos_ = m.strikeOutPos() * scale_;
    lineWidth_ = m.lineWidth() * scale_;
}

double FontFace::width(const QString& text) const {
    // An empty text is 0 wide without consulting the reference face.
    if (text.isEmpty()) return 0;
    return ref_->advance(text) * scale_;
}

namespace {

// What makes a face: underline, strike-through and colour play no part.
struct FaceKey {
    QString name;
    double size;
    bool bold, italic;
    bool operator==(const FaceKey& o) const {
        // The name is compared as stored, neither trimmed nor resolved. Names that differ by
        // blanks or case therefore get separate FontFaces, though they share the ReferenceFace of
        // their resolved family. Sizes must be equal exactly.
        return size == o.size && bold == o.bold && italic == o.italic && name == o.name;
    }
};

size_t qHash(const FaceKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.name, k.size, k.bold, k.italic);
}

// The cache lives on the heap and is deleted by a post routine, so its fonts go before
// QCoreApplication does.
QHash<FaceKey, std::shared_ptr<const FontFace>>* faceCache = nullptr;
// The faces hold fonts, which must go before the application does.
void dropFaceCache() {
    delete faceCache;
    faceCache = nullptr;
}

}  // namespace

std::shared_ptr<const FontFace> FontFace::get(const TextItemFont& font) {
    if (!faceCache) {
        faceCache = new QHash<FaceKey, std::shared_ptr<const FontFace>>;
        qAddPostRoutine(dropFaceCache);
    }
    auto& cache = *faceCache;
    const FaceKey key{font.FontName, font.FontSize, font.FontBold, font.FontItalic};
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    // At 512 entries the whole cache is emptied. Faces already handed out stay alive through their
    // shared pointers.
    if (cache.size() >= 512) cache.clear();
    auto face = std::make_shared<const FontFace>(font);
    cache.insert(key, face);
    return face;
}

QColor colourFromNumber(int32_t colour) {
    // A negative number has the high bit set; this covers the system colour numbers.
    if (colour < 0) return QColor(0, 0, 0);
    const auto c = static_cast<uint32_t>(colour);
    // The low byte is red, then green, then blue. For example, 0x00FF8000 gives red 0x00, green
    // 0x80 and blue 0xFF.
    return QColor(static_cast<int>(c & 0xff), static_cast<int>((c >> 8) & 0xff),
                  static_cast<int>((c >> 16) & 0xff));
}

}  // namespace platform
