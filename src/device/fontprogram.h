// An installed face as the printer's PDF output reads it: its tables (through Qt, so a face of a
// collection file works), its Unicode character map, the glyphs that text shaping may change,
// its own style, and the metrics a PDF font descriptor states.
#pragma once

#include <QByteArray>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Whether a character may stand for one glyph at its own advance whatever stands around it:
// not a mark, nothing that joins, reorders or vanishes (controls, format characters,
// right-to-left and complex scripts). Whether it does also depends on the face.
bool mayBePlain(char32_t c);

class FontProgram {
public:
    // The program of the face `raw` draws with: one per face for the whole run, whatever the
    // size, weight or slant the raw font was asked for.
    static std::shared_ptr<FontProgram> of(const QRawFont& raw);

    explicit FontProgram(const QRawFont& raw);

    // A raw font of the face (its size is of no concern to the program).
    const QRawFont& raw() const { return raw_; }
    QString familyName() const { return raw_.familyName(); }
    // The face's PostScript name as a PDF name may hold it (ASCII letters, digits, '-', '_').
    QByteArray postScriptName() const { return psName_; }

    // The outlines of the face: TrueType (glyf and loca) or CFF (an OpenType face), which are
    // embedded as subsets of the face; any other face (Type 1, bitmaps) is drawn from the
    // outlines Qt gives.
    enum class Outlines { TrueType, Cff, Other };
    Outlines outlines() const { return outlines_; }
    // The program a PDF embeds for this face: the face itself (TrueType, CFF), or, for a Type 1
    // face, the OpenType face of the same family and style when one is installed with the same
    // glyphs under other ids (as the URW fonts are); null when it is drawn from its outlines.
    const FontProgram* embedded() const {
        return outlines_ != Outlines::Other ? this : twin_.get();
    }
    std::shared_ptr<FontProgram> embeddedShared() const { return twin_; }
    // The id in embedded() of a glyph of this face.
    uint16_t embeddedGlyph(uint16_t glyph) const {
        return twin_ ? (glyph < twinGlyph_.size() ? twinGlyph_[glyph] : 0) : glyph;
    }
    // The face's own weight and slant, as FreeType states them: a bold or italic font drawn
    // with a face that lacks them is bold or slanted by the drawing.
    bool isBold() const { return bold_; }
    bool isItalic() const { return italic_; }

    int glyphCount() const { return glyphCount_; }
    int unitsPerEm() const { return unitsPerEm_; }

    // The glyph of a character by the face's Unicode map: 0 when the map has none, -1 when the
    // face has no map this reader knows (then only Qt can say).
    int mapCharacter(char32_t c) const;
    // Every character the face's Unicode map gives a glyph, with that glyph, in the map's order.
    void forEachMapping(const std::function<void(char32_t, uint32_t)>& fn) const;

    // Whether a glyph may take part in the shaping that Qt applies by default (a ligature, a
    // contextual or composed form, a mark or its attachment): a text holding one is not a plain
    // row of glyphs at their advances.
    bool shapingSensitive(uint32_t glyph) const;

    // Font-wide metrics in thousandths of an em, as a PDF font descriptor states them.
    struct Metrics {
        double ascent = 800, descent = -200, capHeight = 700, italicAngle = 0;
        double bbox[4] = {0, -200, 1000, 800};
        double underlineThickness = 50;  // also the offset of a synthesised bold
        int flags = 4;                   // symbolic
    };
    const Metrics& metrics() const { return metrics_; }

    // A table of the face, read afresh each time (large tables are not kept).
    QByteArray table(const char* tag) const;

    // The face cut down to the glyphs marked in `used` (by glyph id; glyph 0 and the parts of
    // composite glyphs come along), every glyph keeping its id, without the tables a PDF reader
    // has no use for: an OpenType font. Empty when the face is not embeddable or cannot be cut.
    QByteArray subset(const std::vector<bool>& used) const;

private:
    void readNames();
    void readStyleAndMetrics();
    void chooseCharacterMap();
    void findShapingSensitiveGlyphs() const;
    void findOpenTypeTwin();
    bool locateFile() const;

    QRawFont raw_;
    QByteArray psName_;
    Outlines outlines_ = Outlines::Other;
    std::shared_ptr<FontProgram> twin_;  // a Type 1 face's OpenType twin
    std::vector<uint16_t> twinGlyph_;    // by glyph id of this face: the twin's
    bool bold_ = false, italic_ = false;
    int glyphCount_ = 0;
    int unitsPerEm_ = 1000;
    Metrics metrics_;
    QByteArray cmap_;  // the character map table, when it has a known Unicode subtable
    int cmapOffset_ = -1;
    int cmapFormat_ = 0;
    mutable bool shapingRead_ = false;
    mutable std::vector<bool> shaping_;
    // The face's file and its index in a collection (found on first use).
    mutable bool fileLooked_ = false;
    mutable QString file_;
    mutable int index_ = 0;
};

}  // namespace platform
