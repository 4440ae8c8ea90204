// The content of a PDF page: texts as runs of glyphs (plain or as Qt shapes them), bars and
// lines, with the colours, line widths and text state set only where they change.
#include "platform/pdfwriterimpl.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace platform {

using namespace pdf;

namespace {

void appendColour(std::string& out, QRgb c, const char* op) {
    appendNumber(out, qRed(c) / 255.0, 4);
    out += ' ';
    appendNumber(out, qGreen(c) / 255.0, 4);
    out += ' ';
    appendNumber(out, qBlue(c) / 255.0, 4);
    out += op;
}

}  // namespace

void PdfWriter::Impl::setFill(QRgb c) {
    if (c == fill) return;
    fill = c;
    appendColour(content, c, " rg\n");
}

// A face drawn bold without a bold face: its outlines stroked as well as filled, with a
// line a quarter of the face's underline thickness wide (round joins), which gives about
// the ink of Qt's way (the text drawn twice, the copy half that thickness to the left).
// (Glyphs drawn from outlines ignore the stroke; drawText draws those twice.)
void PdfWriter::Impl::boldness(const ReferenceFace::Slot& slot, double size, QRgb colour) {
    const int mode = slot.syntheticBold ? 2 : 0;
    if (mode == 2) {
        setStroke(colour);
        setLineWidth(0.25 * slot.program->metrics().underlineThickness / 1000 * size);
    }
    if (mode != renderMode) {
        renderMode = mode;
        content += mode ? "2 Tr\n" : "0 Tr\n";
    }
}

void PdfWriter::Impl::setStroke(QRgb c) {
    if (c == stroke) return;
    stroke = c;
    appendColour(content, c, " RG\n");
}

void PdfWriter::Impl::setLineWidth(double w) {
    if (w == lineWidth) return;
    lineWidth = w;
    appendNumber(content, w, 5);
    content += " w\n";
}

void PdfWriter::Impl::selectFont(int resource, double size) {
    if (resource == textResource && size == textSize) return;
    textResource = resource;
    textSize = size;
    content += "/F";
    appendInt(content, resource);
    content += ' ';
    appendNumber(content, size, 5);
    content += " Tf\n";
}

// Text objects run on from text to text and end before anything else is drawn; each text
// starts a line, placed relative to the line before (positions in whole micrometres, so
// that the relative moves add up exactly).
void PdfWriter::Impl::beginText() {
    if (inText) return;
    content += "BT\n";
    inText = true;
    haveLine = false;
}

void PdfWriter::Impl::endText() {
    if (!inText) return;
    content += "ET\n";
    inText = false;
}

// The start of a line: the y axis turned back up (the page's runs down), slanted for a
// synthesised italic as Qt slants it.
void PdfWriter::Impl::textLine(double x, double y, bool slanted) {
    const long long mx = roundToInt(x * 1000), my = roundToInt(y * 1000);
    if (haveLine && !slanted && !lineSlanted) {
        appendMicro(content, mx - lineX);
        content += ' ';
        appendMicro(content, lineY - my);
        content += " Td\n";
    } else {
        content += slanted ? "1 0 0.3 -1 " : "1 0 0 -1 ";
        appendMicro(content, mx);
        content += ' ';
        appendMicro(content, my);
        content += " Tm\n";
    }
    haveLine = true;
    lineSlanted = slanted;
    lineX = mx;
    lineY = my;
}

// The glyphs [begin, end) of one face drawn from `x`: one string a font resource.
void PdfWriter::Impl::showGlyphs(DocFont& f, int begin, int end, double x, double y, double size,
                                 double mmPerUnit, bool slanted) {
    if (f.trueType) {
        selectFont(f.resource, size);
        textLine(x, y, slanted);
        // Two bytes a glyph (its id), each escaped at worst.
        const size_t at = content.size();
        content.resize(at + 4 * size_t(end - begin) + 5);
        char* p = content.data() + at;
        *p++ = '(';
        for (int i = begin; i < end; ++i) {
            const uint16_t g = glyphs[size_t(i)].glyph;
            p = putStringByte(p, uint8_t(g >> 8));
            p = putStringByte(p, uint8_t(g));
        }
        *p++ = ')';
        *p++ = 'T';
        *p++ = 'j';
        *p++ = '\n';
        content.resize(size_t(p - content.data()));
        return;
    }
    int i = begin;
    while (i < end) {
        const int part = outlineCode(f, glyphs[size_t(i)].glyph) >> 8;
        selectFont(f.parts[size_t(part)].resource, size);
        textLine(x, y, slanted);
        content += '(';
        for (; i < end; ++i) {
            const uint16_t code = outlineCode(f, glyphs[size_t(i)].glyph);
            if ((code >> 8) != part) break;
            char buf[2];
            content.append(buf, size_t(putStringByte(buf, uint8_t(code)) - buf));
            x += glyphs[size_t(i)].advance * mmPerUnit;
        }
        content += ")Tj\n";
    }
}

void PdfWriter::Impl::drawText(double x, double baseline, const FontFace& face, const QChar* s,
                               qsizetype n, QRgb colour) {
    ReferenceFace& ref = face.reference();
    glyphs.clear();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && s[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), s[++i].unicode());
        const ReferenceFace::Glyph& g = ref.glyph(c);
        if (g.kind != ReferenceFace::Plain) {
            drawShaped(x, baseline, face, QString(s, n), colour);
            return;
        }
        glyphs.push_back({g.glyph, g.slot, g.missing, g.advance, c});
    }
    if (glyphs.empty()) return;
    const double unit = face.mmPerDot() / 64.0;  // mm per advance unit
    // Runs of one face each; a glyph that stands for another character elsewhere in the
    // document, or an empty box, is read out of the file by the text it was drawn for.
    segments.clear();
    bool actual = false;
    double at = x;
    DocFont* font = nullptr;
    int fontSlot = -1;
    for (int i = 0; i < int(glyphs.size()); ++i) {
        const ShapedGlyph& g = glyphs[size_t(i)];
        if (g.slot != fontSlot) {
            fontSlot = g.slot;
            font = &fontFor(ref.slot(g.slot).program);
            segments.push_back({i, i, g.slot, at});
        }
        segments.back().end = i + 1;
        if (g.missing) {
            if (font->advance[g.glyph] < 0) font->advance[g.glyph] = g.advance;
            actual = true;
        } else if (!font->use(g.glyph, g.advance, g.c)) {
            actual = true;
        }
        at += g.advance * unit;
    }
    beginText();
    setFill(colour);
    const double size = face.emMm();
    if (actual) {
        content += "/Span<</ActualText";
        appendTextString(content, QString(s, n));
        content += ">>BDC\n";
    }
    bool outlineCopy = false;
    for (const Segment& seg : segments) {
        const ReferenceFace::Slot& slot = ref.slot(seg.slot);
        boldness(slot, size, colour);
        DocFont& f = fontFor(slot.program);
        showGlyphs(f, seg.begin, seg.end, seg.x, baseline, size, unit, slot.syntheticItalic);
        outlineCopy |= slot.syntheticBold && !f.trueType;
    }
    if (actual) content += "EMC\n";
    if (!outlineCopy) return;
    // Glyphs drawn from outlines take no stroke: a bold one is drawn once more half the
    // underline thickness to the left, as Qt drew every bold, the copy read out as nothing.
    content += "/Span<</ActualText()>>BDC\n";
    for (const Segment& seg : segments) {
        const ReferenceFace::Slot& slot = ref.slot(seg.slot);
        DocFont& f = fontFor(slot.program);
        if (!slot.syntheticBold || f.trueType) continue;
        const double shift = 0.5 * slot.program->metrics().underlineThickness / 1000 * size;
        showGlyphs(f, seg.begin, seg.end, seg.x - shift, baseline, size, unit,
                   slot.syntheticItalic);
    }
    content += "EMC\n";
}

void PdfWriter::Impl::drawShaped(double x, double baseline, const FontFace& face,
                                 const QString& text, QRgb colour) {
    ReferenceFace& ref = face.reference();
    // Laid out in the reference font, which carries the reference device's resolution.
    QTextLayout layout(text, ref.font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return;
    const double k = face.mmPerDot();
    const double size = face.emMm();
    const double lineBaseline = line.y() + line.ascent();
    beginText();
    setFill(colour);
    content += "/Span<</ActualText";
    appendTextString(content, text);
    content += ">>BDC\n";
    struct Placed {
        int slot;
        uint16_t glyph;
        double x, y;
    };
    std::vector<Placed> placed;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const int slot = ref.slotOf(raw);
        DocFont& f = fontFor(ref.slot(slot).program);
        const QList<quint32> ids = run.glyphIndexes();
        const QList<QPointF> pos = run.positions();
        const QList<QPointF> adv = raw.advancesForGlyphIndexes(ids, QRawFont::UseDesignMetrics);
        for (qsizetype i = 0; i < ids.size() && i < pos.size(); ++i) {
            if (ids[i] > 0xFFFF || ids[i] >= f.advance.size()) continue;
            const uint16_t g = uint16_t(ids[i]);
            if (f.advance[g] < 0)
                f.advance[g] = i < adv.size() ? int32_t(std::lround(adv[i].x() * 64)) : 0;
            placed.push_back(
                {slot, g, x + pos[i].x() * k, baseline + (pos[i].y() - lineBaseline) * k});
        }
    }
    // Left to right, whatever the direction of the text: a reader takes the span of the text
    // from its first glyph to its last.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.x < b.x; });
    for (const Placed& p : placed) {
        const ReferenceFace::Slot& slot = ref.slot(p.slot);
        DocFont& f = fontFor(slot.program);
        boldness(slot, size, colour);
        glyphs.assign(1, ShapedGlyph{p.glyph, uint8_t(p.slot), false, f.advance[p.glyph], 0});
        showGlyphs(f, 0, 1, p.x, p.y, size, k / 64, slot.syntheticItalic);
    }
    content += "EMC\n";
}

void PdfWriter::newPage(double widthPt, double heightPt) {
    if (!isOpen()) return;
    d->endPage();
    d->pageOpen = true;
    d->pageWidth = widthPt;
    d->pageHeight = heightPt;
    d->content.clear();
    d->fill = qRgb(0, 0, 0);
    d->stroke = qRgb(0, 0, 0);
    d->lineWidth = -1;
    d->textResource = -1;
    d->textSize = -1;
    d->inText = false;
    d->renderMode = 0;
    // Millimetres from the top-left corner, lines with square ends (and round joins for the
    // outlines of bold text).
    std::string& c = d->content;
    appendNumber(c, kPointsPerMm, 9);
    c += " 0 0 ";
    appendNumber(c, -kPointsPerMm, 9);
    c += " 0 ";
    appendNumber(c, heightPt);
    c += " cm\n2 J 1 j\n";
}

void PdfWriter::drawText(double x, double baseline, const FontFace& face, const QChar* text,
                         qsizetype length, QRgb colour) {
    if (!isOpen() || !d->pageOpen || length <= 0) return;
    d->drawText(x, baseline, face, text, length, colour);
}

void PdfWriter::fillRect(double x, double y, double width, double height, QRgb colour) {
    if (!isOpen() || !d->pageOpen) return;
    d->endText();
    d->setFill(colour);
    std::string& c = d->content;
    appendNumber(c, x);
    c += ' ';
    appendNumber(c, y);
    c += ' ';
    appendNumber(c, width);
    c += ' ';
    appendNumber(c, height);
    c += " re f\n";
}

void PdfWriter::drawLine(double x1, double y1, double x2, double y2, double width, QRgb colour) {
    if (!isOpen() || !d->pageOpen) return;
    d->endText();
    d->setStroke(colour);
    d->setLineWidth(width);
    std::string& c = d->content;
    appendNumber(c, x1);
    c += ' ';
    appendNumber(c, y1);
    c += " m ";
    appendNumber(c, x2);
    c += ' ';
    appendNumber(c, y2);
    c += " l S\n";
}

}  // namespace platform
