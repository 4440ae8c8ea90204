// Fonts of the drawing surfaces: the Windows face names the layouts store, mapped to the faces
// installed here, and text measured the same way on every surface.
#pragma once

#include "basic/textitemfont.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QFontMetricsF;
class QRawFont;

namespace platform {

// The installed faces that stand in for the Windows faces.
inline const char* const kSongFamily = "AR PL UMing CN";     // 宋体 and the other Song faces
inline const char* const kSansFamily = "WenQuanYi Zen Hei";  // 黑体 and the sans faces
inline const char* const kMonoFamily = "WenQuanYi Zen Hei Mono";

// The installed family that draws a face name as the layouts and the font dialog give it:
// the Windows faces (宋体, 黑体, 楷体_GB2312, Arial, …) go to the installed Song or sans face, an
// installed family stays itself, and any other name falls back to the Song face as Chinese
// Windows does. The program keeps the name as given; only drawing uses the result.
QString resolveFontFamily(const QString& name);

// Registers the mappings above as QFont substitutions, so widgets and the font dialog show
// the Windows names with the same faces. Safe to call more than once.
void installFontSubstitutions();

class FontProgram;

// A face (family, bold, italic) at one large reference size, at which every text is measured;
// each size of the face scales it. It also knows how each character is drawn: which installed
// face's glyph stands for it, and its advance.
class ReferenceFace {
public:
    // The reference size: an em of this many dots.
    static constexpr double kDotsPerEm = 1200.0;

    ReferenceFace(const QString& family, bool bold, bool italic);
    ~ReferenceFace();
    ReferenceFace(const ReferenceFace&) = delete;
    ReferenceFace& operator=(const ReferenceFace&) = delete;

    const QFont& font() const { return font_; }
    const QFontMetricsF& metrics() const { return *metrics_; }

    // How a character is drawn. Plain: one glyph of the face in `slot` at its own advance, the
    // same whatever stands around it (the primary face's, or the face Qt falls back to for a
    // character the primary lacks). Shaped: only Qt's text shaping can place it (marks,
    // right-to-left and complex scripts, controls, ligatures); a text holding one is measured
    // and drawn as Qt lays it out.
    enum Kind : uint8_t { Unknown = 0, Plain = 1, Shaped = 2 };
    struct Glyph {
        uint16_t glyph = 0;
        uint8_t slot = 0;
        Kind kind = Unknown;
        bool missing = false;  // no installed face has it: the primary face's empty box
        int32_t advance = 0;   // in 1/64 dots of the reference size
    };
    const Glyph& glyph(char32_t c) {
        if (c < 0x10000 && bmp_) {
            const Glyph& g = bmp_[c];
            if (g.kind != Unknown) return g;
        }
        return resolve(c);
    }

    // The faces glyphs are drawn from: 0 is the primary face, the others those Qt fell back to.
    struct Slot {
        std::shared_ptr<FontProgram> program;
        bool syntheticBold = false;    // bold asked for, the face has none: drawn thicker
        bool syntheticItalic = false;  // italic asked for, the face has none: drawn slanted
    };
    const Slot& slot(int i) const { return slots_[size_t(i)]; }
    // The slot of a face Qt chose for this font (added on first sight).
    int slotOf(const QRawFont& raw);

    // The advance of a text in reference dots, as Qt measures it.
    double advance(const QString& text);

private:
    const Glyph& resolve(char32_t c);
    Glyph classify(char32_t c);

    QFont font_;
    std::unique_ptr<QFontMetricsF> metrics_;
    bool bold_ = false, italic_ = false;
    std::unique_ptr<Glyph[]> bmp_;   // by character, for the basic plane
    QHash<char32_t, Glyph> astral_;  // the other planes
    std::vector<Slot> slots_;
};

// One font (face, size, bold, italic) as the surfaces use it. Sizes and widths are in
// millimetres, taken from the unhinted outlines at one fixed large size and scaled linearly, so
// a text measures the same on the preview, the printer and the recording canvas whatever the
// device, and a zoomed text measures exactly the zoom times its width at 100 %.
class FontFace {
public:
    // The shared face for a font record (underline, strike-through and colour play no part).
    static std::shared_ptr<const FontFace> get(const TextItemFont& font);

    // The font to draw with: the resolved family at the point size, no decoration. Set it on a
    // painter of any device; the point size follows the device's resolution.
    const QFont& drawFont() const { return drawFont_; }

    double ascent() const { return ascent_; }
    double descent() const { return descent_; }
    double height() const { return ascent_ + descent_; }
    double underlinePos() const { return underlinePos_; }  // below the baseline
    double strikeOutPos() const { return strikeOutPos_; }  // above the baseline
    double lineWidth() const { return lineWidth_; }        // of underline and strike-through

    // The advance width of a text, trailing blanks included.
    double width(const QString& text) const;

    // The face at the reference size, and millimetres per reference dot at this size.
    ReferenceFace& reference() const { return *ref_; }
    double mmPerDot() const { return scale_; }
    double emMm() const { return scale_ * ReferenceFace::kDotsPerEm; }  // the size in mm

    explicit FontFace(const TextItemFont& font);

private:
    QFont drawFont_;
    std::shared_ptr<ReferenceFace> ref_;
    double scale_ = 0;  // millimetres per reference unit at this size
    double ascent_ = 0, descent_ = 0, underlinePos_ = 0, strikeOutPos_ = 0, lineWidth_ = 0;
};

// The smallest point size drawn; a smaller or non-positive size draws at this size.
inline constexpr double kMinFontSize = 1.0;

// Colour number 0x00BBGGRR to a colour; system colour numbers (high bit set) give black.
QColor colourFromNumber(int32_t colour);

}  // namespace platform
