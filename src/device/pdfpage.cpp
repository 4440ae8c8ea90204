// The content of a PDF page: texts as runs of glyphs (plain or as Qt shapes them), bars and
// lines, with the colours, line widths and text state set only where they change.
#include "device/pdfwriterimpl.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <tuple>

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
// (Glyphs drawn from outlines take no stroke: their fonts are thickened in each glyph.)
void PdfWriter::Impl::boldness(const ReferenceFace::Slot& slot, double size, QRgb colour) {
    const int mode = slot.syntheticBold && slot.program->embedded() ? 2 : 0;
    if (mode == 2) {
        setStroke(colour);
        setLineWidth(0.25 * slot.program->metrics().underlineThickness / 1000 * size);
    }
    setRenderMode(mode);
}

void PdfWriter::Impl::setRenderMode(int mode) {
    if (mode == renderMode) return;
    renderMode = mode;
    appendInt(content, mode);
    content += " Tr\n";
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
    if (f.embedded) {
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
        ShapedGlyph& g = glyphs[size_t(i)];
        if (g.slot != fontSlot) {
            fontSlot = g.slot;
            font = &fontFor(ref.slot(g.slot));
            segments.push_back({i, i, g.slot, at});
        }
        g.glyph = font->glyphOf(g.glyph);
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
    for (const Segment& seg : segments) {
        const ReferenceFace::Slot& slot = ref.slot(seg.slot);
        boldness(slot, size, colour);
        DocFont& f = fontFor(slot);
        showGlyphs(f, seg.begin, seg.end, seg.x, baseline, size, unit, slot.syntheticItalic);
    }
    if (actual) content += "EMC\n";
}

void PdfWriter::Impl::drawShaped(double x, double baseline, const FontFace& face,
                                 const QString& text, QRgb colour) {
    ReferenceFace& ref = face.reference();
    // Laid out in the reference font, which carries the reference device's resolution. Qt
    // ends a layout's line at a line or paragraph separator, where a printed text goes on as
    // Qt measures it: they are laid out as line feeds, which stay on the line without an
    // advance.
    QString laidOut = text;
    laidOut.replace(QChar::LineSeparator, QLatin1Char('\n'));
    laidOut.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QTextLayout layout(laidOut, ref.font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return;
    const double k = face.mmPerDot();
    const double size = face.emMm();
    const double lineBaseline = line.y() + line.ascent();

    // Every glyph Qt placed, and the characters it stands for.
    struct Placed {
        int slot;
        quint32 id;      // the glyph as Qt names it
        uint16_t glyph;  // in the document's font
        int32_t advance;
        double x, y;     // as Qt placed it, reference dots
        int first = -1;  // the first character (index into the text) it stands for
        std::u32string chars;
        bool ghost = false;  // drawn invisibly, only to be read
    };
    std::vector<Placed> placed;
    auto key = [](int slot, quint32 glyph, QPointF pos) {
        return std::make_tuple(slot, glyph, pos.x(), pos.y());
    };
    std::map<std::tuple<int, quint32, double, double>, int> placedAt;
    // The runs in an order of their own (Qt gives them in the order of a hash), so that the
    // document's fonts are named and the glyphs drawn alike in every run of the program.
    QList<QGlyphRun> runs = layout.glyphRuns();
    runs.removeIf([](const QGlyphRun& run) { return run.glyphIndexes().isEmpty(); });
    auto runOrder = [](const QGlyphRun& run) {
        QPointF least = run.positions().value(0);
        for (const QPointF& p : run.positions())
            if (std::make_pair(p.x(), p.y()) < std::make_pair(least.x(), least.y())) least = p;
        return std::make_tuple(least.x(), least.y(), run.glyphIndexes(), run.rawFont().familyName(),
                               run.rawFont().styleName());
    };
    std::sort(runs.begin(), runs.end(),
              [&](const QGlyphRun& a, const QGlyphRun& b) { return runOrder(a) < runOrder(b); });
    // The slot of each face the runs are drawn with (told apart by Qt's font engine).
    std::vector<std::pair<QRawFont, int>> faceSlots;
    auto slotOf = [&](const QRawFont& raw) {
        for (const auto& [known, slot] : faceSlots)
            if (known == raw) return slot;
        faceSlots.emplace_back(raw, ref.slotOf(raw));
        return faceSlots.back().second;
    };
    for (const QGlyphRun& run : runs) {
        const QRawFont raw = run.rawFont();
        const int slot = slotOf(raw);
        DocFont& f = fontFor(ref.slot(slot));
        const QList<quint32> ids = run.glyphIndexes();
        const QList<QPointF> pos = run.positions();
        const QList<QPointF> adv = raw.advancesForGlyphIndexes(ids, QRawFont::UseDesignMetrics);
        for (qsizetype i = 0; i < ids.size() && i < pos.size(); ++i) {
            const uint16_t glyph = f.glyphOf(ids[i]);
            if (ids[i] > 0xFFFF || glyph >= f.advance.size()) continue;
            const int32_t a = i < adv.size() ? int32_t(std::lround(adv[i].x() * 64)) : 0;
            placedAt.emplace(key(slot, ids[i], pos[i]), int(placed.size()));
            placed.push_back({slot, ids[i], glyph, a, pos[i].x(), pos[i].y(), -1, {}, false});
        }
    }
    // The glyphs Qt gives for the units [from, from + length) of the text, in their order in
    // `placed`.
    auto glyphsOf = [&](qsizetype from, qsizetype length, std::vector<int>* out) {
        out->clear();
        for (const QGlyphRun& run : layout.glyphRuns(int(from), int(length))) {
            const int slot = slotOf(run.rawFont());
            const QList<quint32> ids = run.glyphIndexes();
            const QList<QPointF> pos = run.positions();
            for (qsizetype g = 0; g < ids.size() && g < pos.size(); ++g) {
                const auto it = placedAt.find(key(slot, ids[g], pos[g]));
                if (it != placedAt.end()) out->push_back(it->second);
            }
        }
        std::sort(out->begin(), out->end());
        out->erase(std::unique(out->begin(), out->end()), out->end());
    };
    // Which glyphs each character is drawn with, as Qt tells it character by character: a
    // ligature's glyph comes with each of its characters, a mark with the base it sits on.
    // Qt places the glyphs of a part of the text as drawn only while no character before the
    // part is one it lays out without an advance yet counts one for (a line feed or a soft
    // hyphen): in a text that holds a control, format or separator character, a character's
    // glyphs are those the text up to it has beyond the text before it, and one that brings
    // none shares the latest glyph before it of those Qt gives for it.
    const bool fromStart = std::any_of(text.begin(), text.end(), [](QChar ch) {
        const QChar::Category k = ch.category();
        return k == QChar::Other_Control || k == QChar::Other_Format ||
               k == QChar::Separator_Line || k == QChar::Separator_Paragraph;
    });
    // Characters sharing a glyph form a cluster; within it each character goes to the first
    // glyph it brings, or else joins the glyph before (a ligature's later characters).
    std::vector<int> mine, before, upTo;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const char32_t c =
            n == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        if (!fromStart) {
            glyphsOf(i, n, &mine);
        } else {
            glyphsOf(0, i + n, &upTo);
            mine.clear();
            std::set_difference(upTo.begin(), upTo.end(), before.begin(), before.end(),
                                std::back_inserter(mine));
            int shared = -1;
            if (mine.empty())
                for (const QGlyphRun& run : layout.glyphRuns(int(i), int(n))) {
                    const int slot = slotOf(run.rawFont());
                    for (const quint32 id : run.glyphIndexes())
                        for (const int g : before) {
                            const Placed& p = placed[size_t(g)];
                            if (p.slot == slot && p.id == id &&
                                (shared < 0 || p.first > placed[size_t(shared)].first))
                                shared = g;
                        }
                }
            if (shared >= 0) mine.push_back(shared);
            before.swap(upTo);
        }
        i += n;
        if (mine.empty()) continue;  // drawn with no glyph (a control, a joiner)
        int to = -1;
        for (int g : mine)
            if (placed[size_t(g)].first < 0) {
                to = g;
                break;
            }
        if (to < 0) {
            // No glyph of its own: with the glyph that took the cluster's last character.
            to = mine[0];
            for (int g : mine)
                if (placed[size_t(g)].first > placed[size_t(to)].first) to = g;
        }
        if (placed[size_t(to)].first < 0) placed[size_t(to)].first = int(i - n);
        placed[size_t(to)].chars += c;
        for (int g : mine)
            if (placed[size_t(g)].first < 0) placed[size_t(g)].first = int(i - n);
    }

    // A right-to-left ligature (lam-alef) stands for its first character only; each further
    // character follows as its own glyph, drawn invisibly just left of it. A reader that takes
    // the glyphs from right to left and one that takes them as drawn then both read the
    // characters in the order they are written, where the characters of one glyph would be
    // turned round by the first kind.
    for (size_t i = 0, n = placed.size(); i < n; ++i) {
        if (placed[i].chars.size() < 2) continue;
        const QChar::Direction dir = QChar::direction(placed[i].chars[0]);
        if (dir != QChar::DirR && dir != QChar::DirAL) continue;
        const FontProgram& program = *fontFor(ref.slot(placed[i].slot)).program;
        const std::u32string chars = placed[i].chars;
        std::vector<Placed> ghosts;
        for (size_t c = 1; c < chars.size(); ++c) {
            const int g = program.mapCharacter(chars[c]);
            if (g <= 0 || g >= program.glyphCount()) break;
            Placed ghost = placed[i];
            ghost.glyph = uint16_t(g);
            // A hundredth of an em left of the ligature for each, and a hundredth as wide
            // (1 Tz below), so that it lies just beside it.
            ghost.x -= ReferenceFace::kDotsPerEm / 100 * double(c);
            ghost.chars = std::u32string(1, chars[c]);
            ghost.ghost = true;
            ghosts.push_back(ghost);
        }
        if (ghosts.size() + 1 != chars.size()) continue;
        placed[i].chars.resize(1);
        placed.insert(placed.end(), ghosts.begin(), ghosts.end());
    }

    // Each glyph's characters into its font's map. A glyph that already stands for other
    // characters, an empty box, or a glyph of no character of its own is read out of the file
    // by the characters of its unit (the glyphs that came with the same character) instead.
    std::vector<bool> wrap(text.size() + 1, false);
    for (Placed& p : placed) {
        DocFont& f = fontFor(ref.slot(p.slot));
        if (f.advance[p.glyph] < 0) f.advance[p.glyph] = p.advance;
        if (p.chars.empty() || p.glyph == 0 || !f.use(p.glyph, p.advance, p.chars))
            wrap[size_t(p.first + 1)] = true;
    }
    // In the order of the characters, so that a reader that takes the text in the order it is
    // drawn reads right-to-left words as they are written; those that take it from left to
    // right turn right-to-left words round themselves.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.first < b.first; });
    beginText();
    setFill(colour);
    for (size_t i = 0; i < placed.size();) {
        size_t end = i + 1;
        while (end < placed.size() && placed[end].first == placed[i].first) ++end;
        std::u32string unit;
        for (size_t g = i; g < end; ++g) unit += placed[g].chars;
        const bool span = wrap[size_t(placed[i].first + 1)] && !unit.empty();
        if (span) {
            content += "/Span<</ActualText";
            appendTextString(content, QString::fromUcs4(unit.data(), qsizetype(unit.size())));
            content += ">>BDC\n";
        }
        for (; i < end; ++i) {
            const Placed& p = placed[i];
            const ReferenceFace::Slot& slot = ref.slot(p.slot);
            DocFont& f = fontFor(slot);
            boldness(slot, size, colour);
            if (p.ghost) {
                setRenderMode(3);
                content += "1 Tz\n";
            }
            glyphs.assign(1, ShapedGlyph{p.glyph, uint8_t(p.slot), false, f.advance[p.glyph], 0});
            showGlyphs(f, 0, 1, x + p.x * k, baseline + (p.y - lineBaseline) * k, size, k / 64,
                       slot.syntheticItalic);
            if (p.ghost) content += "100 Tz\n";
        }
        if (span) content += "EMC\n";
    }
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
