// Fonts of the drawing surfaces: the Windows face names the layouts store, mapped to the faces
// installed here, and text measured the same way on every surface.
#pragma once

#include "platform/textitemfont.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>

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

class ReferenceFace;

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
