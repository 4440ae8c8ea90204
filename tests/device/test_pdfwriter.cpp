// The printer's own PDF output read back by independent readers (pdftotext, pdffonts,
// pdftoppm): texts where the layout put them and exactly as printed, the faces embedded as
// subsets, colours, bars, lines, page sizes and orientation; the measurement it shares with the
// layout; the character maps and the font subsets it is built on.
#include "device/canvasfont.h"
#include "device/fontprogram.h"
#include "device/printercanvas.h"
#include "support/pdfcheck.h"
#include "support/printertofolder.h"
#include "support/programrun.h"
#include "support/qtprint.h"
#include "widgets/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHashSeed>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

using namespace platform;
using namespace testsupport;

namespace {

TextItemFont fontOf(const char* name, double size, bool bold = false, bool italic = false,
                    bool underline = false, bool strike = false, int32_t colour = 0) {
    return TextItemFont{bold, italic, QString::fromUtf8(name), size, strike, underline, colour};
}

// One text of the sample page, its top-left corner at (x, y) mm.
struct Sample {
    double x, y;
    TextItemFont font;
    const char* text;
};

const Sample kPortrait[] = {
    {10, 10, fontOf("宋体", 12), "北京市海淀区中关村大街27号"},
    {10, 20, fontOf("黑体", 14, true), "张先生"},
    {10, 30, fontOf("黑体", 12), "上海市浦东新区"},
    {10, 40, fontOf("宋体", 12, true), "广州市天河区"},
    {10, 50, fontOf("宋体", 12, false, true), "成都市武侯区"},
    {10, 60, fontOf("宋体", 12, false, false, true, false, 0xFF0000), "下划线蓝色"},
    {10, 70, fontOf("黑体", 12, false, false, false, true, 0x0000FF), "删除线红色"},
    {10, 80, fontOf("宋体", 12, false, false, false, false, 0x008000), "稀有𠀋字"},
    {10, 90, fontOf("黑体", 12), "甲𠀋乙"},
    {10, 100, fontOf("Arial", 10), "Email:zhang@example.cn"},
    {120, 100, fontOf("宋体", 10), "Tel:010-62751234"},
    {10, 270, fontOf("宋体", 30), "大字Big"},
};

const Sample kLandscape[] = {
    {10, 10, fontOf("宋体", 12), "横向第二页"},
    {250, 190, fontOf("黑体", 12), "右下角"},
};

const Sample kCustom[] = {
    {5, 5, fontOf("宋体", 10), "自定义纸张"},
    {5, 140, fontOf("黑体", 10, true, false, true, false, 0x0000FF), "红色粗体"},
    // Most glyphs of the sans face in this file are digits, of a width not a whole thousandth.
    {5, 120, fontOf("黑体", 12, true), "672181"},
};

void print(PagedCanvas& p, const Sample& s) {
    p.setFont(s.font);
    p.setCurrentX(s.x);
    p.setCurrentY(s.y);
    p.Print(QString::fromUtf8(s.text));
}

// The program's output; empty when it failed (and a program that could not be started or
// stopped making progress fails the test, saying which).
QString run(const QString& program, const QStringList& args) {
    const testsupport::ProgramRun r = testsupport::runProgram(program, args);
    if (!r.notFinished.isEmpty()) ADD_FAILURE() << r.notFinished.toStdString();
    return r.ok() ? QString::fromUtf8(r.out) : QString();
}

// pdffonts' table: name, type, encoding, embedded, subset, ToUnicode, by font.
struct PdfFont {
    QString name, type;
    bool embedded = false, subset = false, toUnicode = false;
};
std::vector<PdfFont> pdfFonts(const QString& file) {
    std::vector<PdfFont> fonts;
    const QStringList lines = run(QStringLiteral("pdffonts"), {file}).split(QLatin1Char('\n'));
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() < 7) continue;
        // name, type words …, encoding, emb, sub, uni, object, generation
        PdfFont font;
        font.name = f[0];
        font.type = f.mid(1, f.size() - 7).join(QLatin1Char(' '));
        font.embedded = f[f.size() - 5] == QLatin1String("yes");
        font.subset = f[f.size() - 4] == QLatin1String("yes");
        font.toUnicode = f[f.size() - 3] == QLatin1String("yes");
        fonts.push_back(font);
    }
    return fonts;
}

QImage render(const QString& pdf, int page, int dpi, const QString& dir) {
    const QString base = QDir(dir).filePath(QStringLiteral("render"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
         QString::number(page), QStringLiteral("-l"), QString::number(page),
         QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Pixels of a rectangle (mm) of a page rendered at `dpi` that pass `test`.
template <typename Test>
int countPixels(const QImage& page, int dpi, QRectF mm, Test test) {
    const double k = dpi / 25.4;
    int n = 0;
    for (int y = int(mm.top() * k); y < int(mm.bottom() * k); ++y)
        for (int x = int(mm.left() * k); x < int(mm.right() * k); ++x)
            if (x >= 0 && y >= 0 && x < page.width() && y < page.height() && test(page.pixel(x, y)))
                ++n;
    return n;
}

bool dark(QRgb c) {
    return qGray(c) < 128;
}

using PdfOutput = PrinterToFolder;

}  // namespace

TEST_F(PdfOutput, SamplePagesReadBackAsTheLayoutPutThem) {
    ProgramPrinter& p = programPrinter();
    {
        PrintRun run(p);
        for (const Sample& s : kPortrait) print(p, s);
        // Past the right edge: not sent at all.
        p.setFont(fontOf("宋体", 12));
        p.setCurrentX(p.ScaleWidth() + 1);
        p.setCurrentY(120);
        p.Print(QStringLiteral("看不见"));
        p.setDrawWidth(1);
        p.Line(10, 130, 200, 130);
        p.setDrawWidth(24);                    // 24 dots of 1/1200 inch: 0.508 mm
        p.Line(10, 140, 200, 140, 0xFF0000);   // blue (colour numbers are 0xBBGGRR)
        p.Line(150, 150, 150, 250, 0x0000FF);  // red
        p.NewPage();
        p.setOrientation(Orientation::Landscape);
        for (const Sample& s : kLandscape) print(p, s);
        p.setDrawWidth(12);
        p.Line(0, 0, 100, 50);
        p.EndDoc();
        p.setOrientation(Orientation::Portrait);
        p.setPaperSize(100, 150);
        for (const Sample& s : kCustom) print(p, s);
        p.EndDoc();
    }
    EXPECT_TRUE(dialogs->messages().isEmpty());
    const QStringList files = p.writtenFiles();
    ASSERT_EQ(files.size(), 2);

    // Page sizes: A4 upright, A4 turned, the custom paper in whole points.
    ASSERT_EQ(pdfPageCount(files[0]), 2);
    EXPECT_NEAR(pdfPageSizeMm(files[0], 1).width(), 210, 0.2);
    EXPECT_NEAR(pdfPageSizeMm(files[0], 1).height(), 297, 0.2);
    EXPECT_NEAR(pdfPageSizeMm(files[0], 2).width(), 297, 0.2);
    EXPECT_NEAR(pdfPageSizeMm(files[0], 2).height(), 210, 0.2);
    EXPECT_NEAR(pdfPageSizeMm(files[1]).width(), 283 * 25.4 / 72, 1e-6);
    EXPECT_NEAR(pdfPageSizeMm(files[1]).height(), 425 * 25.4 / 72, 1e-6);

    // Every text read back exactly, on its page, its left edge and advance where the layout
    // put them, its top at the print position.
    struct Expect {
        const Sample* samples;
        size_t count;
        QString file;
        int page;
    };
    const Expect expected[] = {{kPortrait, std::size(kPortrait), files[0], 1},
                               {kLandscape, std::size(kLandscape), files[0], 2},
                               {kCustom, std::size(kCustom), files[1], 1}};
    for (const Expect& e : expected) {
        const std::vector<PdfWord> words = pdfWords(e.file);
        for (size_t i = 0; i < e.count; ++i) {
            const Sample& s = e.samples[i];
            const QString text = QString::fromUtf8(s.text);
            SCOPED_TRACE(s.text);
            const PdfWord* w = nullptr;
            for (const PdfWord& word : words)
                if (word.text == text && word.page == e.page) w = &word;
            ASSERT_NE(w, nullptr);
            const auto face = FontFace::get(s.font);
            EXPECT_NEAR(w->xMin, s.x, 0.01);
            EXPECT_NEAR(w->xMax, s.x + face->width(text), 0.01);
            EXPECT_NEAR(w->yMin, s.y, 0.6);
            EXPECT_GT(w->yMax, s.y + face->ascent());
        }
    }
    const QString page1 = pdfText(files[0], 1);
    EXPECT_FALSE(page1.contains(QStringLiteral("看不见")));
    EXPECT_TRUE(page1.contains(QStringLiteral("稀有𠀋字")));

    // The faces embedded as subsets with their characters: the Song and sans faces, and the
    // face Qt falls back to for 𠀋.
    const std::vector<PdfFont> fonts = pdfFonts(files[0]);
    std::map<QString, PdfFont> byFace;
    for (const PdfFont& f : fonts) byFace[f.name.mid(f.name.indexOf(QLatin1Char('+')) + 1)] = f;
    ASSERT_EQ(fonts.size(), 3u);
    for (const char* face : {"UMingCN", "WenQuanYiZenHei", "HanaMinA"}) {
        SCOPED_TRACE(face);
        ASSERT_EQ(byFace.count(QString::fromLatin1(face)), 1u);
        const PdfFont& f = byFace[QString::fromLatin1(face)];
        EXPECT_EQ(f.type, QStringLiteral("CID TrueType"));
        EXPECT_TRUE(f.embedded && f.subset && f.toUnicode);
        EXPECT_EQ(f.name.indexOf(QLatin1Char('+')), 6);
    }

    // The pictures: ink where the texts, bars and lines are, in their colours.
    const int dpi = 100;
    const QImage page = render(files[0], 1, dpi, dir.path());
    ASSERT_FALSE(page.isNull());
    auto blue = [](QRgb c) { return qBlue(c) > 160 && qRed(c) < 100 && qGreen(c) < 100; };
    auto red = [](QRgb c) { return qRed(c) > 160 && qBlue(c) < 100 && qGreen(c) < 100; };
    auto green = [](QRgb c) { return qGreen(c) > 80 && qRed(c) < 80 && qBlue(c) < 80; };
    const auto under = FontFace::get(kPortrait[5].font);
    const double underWidth = under->width(QString::fromUtf8(kPortrait[5].text));
    EXPECT_GT(countPixels(page, dpi, QRectF(10, 60, underWidth, 5), blue), 100);
    // The underline runs the whole advance just below the baseline.
    const double underY = 60 + under->ascent() + under->underlinePos();
    EXPECT_GT(countPixels(page, dpi, QRectF(11, underY - 0.3, underWidth - 2, 0.8), blue),
              int((underWidth - 2) * dpi / 25.4 * 0.9));
    const auto strike = FontFace::get(kPortrait[6].font);
    const double strikeY = 70 + strike->ascent() - strike->strikeOutPos();
    const double strikeWidth = strike->width(QString::fromUtf8(kPortrait[6].text));
    EXPECT_GT(countPixels(page, dpi, QRectF(11, strikeY - 0.4, strikeWidth - 2, 0.8), red),
              int((strikeWidth - 2) * dpi / 25.4 * 0.9));
    EXPECT_GT(countPixels(page, dpi, QRectF(10, 80, 30, 5), green), 50);
    // 𠀋 inked in both faces (no empty box: a box is ink only along its edges).
    for (double y : {80.0, 90.0}) {
        const Sample& s = y == 80 ? kPortrait[7] : kPortrait[8];
        const auto face = FontFace::get(s.font);
        const QString text = QString::fromUtf8(s.text);
        const double x = s.x + face->width(text.left(text.indexOf(QStringLiteral("𠀋"))));
        EXPECT_GT(countPixels(page, dpi, QRectF(x, y, face->width(QStringLiteral("𠀋")), 5),
                              [](QRgb c) { return qGray(c) < 200; }),
                  20)
            << y;
    }
    // Lines: a hairline, a blue one 0.5 mm wide, a red upright one; nothing in between.
    EXPECT_GT(countPixels(page, dpi, QRectF(20, 129.5, 170, 1), dark), 500);
    EXPECT_GT(countPixels(page, dpi, QRectF(20, 139.5, 170, 1), blue), 1000);
    EXPECT_GT(countPixels(page, dpi, QRectF(149.5, 160, 1, 80), red), 200);
    EXPECT_EQ(countPixels(page, dpi, QRectF(20, 131, 120, 8), dark), 0);

    // The turned page: as wide as A4 is long, its line from the corner.
    const QImage landscape = render(files[0], 2, dpi, dir.path());
    EXPECT_NEAR(landscape.width(), 842 / 72.0 * dpi, 1);
    EXPECT_GT(countPixels(landscape, dpi, QRectF(58, 28, 4, 4), dark), 3);
    EXPECT_EQ(countPixels(landscape, dpi, QRectF(58, 36, 4, 4), dark), 0);
}

TEST_F(PdfOutput, SyntheticBoldAndItalicAreDrawnAsQtDrewThem) {
    // The installed Chinese faces have no bold or italic face: the printer thickens and slants
    // them itself, so bold prints with more ink and italic leans right at the top.
    ProgramPrinter& p = programPrinter();
    const QString text = QStringLiteral("国国国国国");
    {
        PrintRun run(p);
        const struct {
            double y;
            bool bold, italic;
        } rows[] = {{10, false, false}, {30, true, false}, {50, false, true}};
        for (const auto& r : rows) {
            p.setFont(fontOf("宋体", 24, r.bold, r.italic));
            p.setCurrentX(10);
            p.setCurrentY(r.y);
            p.Print(text);
        }
    }
    ASSERT_EQ(p.writtenFiles().size(), 1);
    const QString file = p.writtenFiles().first();
    // Bold and italic read back once each, by both readers.
    EXPECT_EQ(pdfText(file).count(text), 3);
    EXPECT_EQ(mutoolText(file).count(text), 3);
    const int dpi = 150;
    const QImage page = render(file, 1, dpi, dir.path());
    const double w = FontFace::get(fontOf("宋体", 24))->width(text);
    const int plain = countPixels(page, dpi, QRectF(9, 9, w + 2, 12), dark);
    const int bold = countPixels(page, dpi, QRectF(9, 29, w + 2, 12), dark);
    EXPECT_GT(bold, plain * 1.2);
    EXPECT_LT(bold, plain * 2.0);
    // Slanted: the top half of the row lies further right than the bottom half.
    auto centre = [&](double top, double height) {
        double sum = 0;
        int n = 0;
        const double k = dpi / 25.4;
        for (int y = int(top * k); y < int((top + height) * k); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (dark(page.pixel(x, y))) {
                    sum += x;
                    ++n;
                }
        return n ? sum / n : 0.0;
    };
    const double lean = centre(50, 4) - centre(54, 4);
    const double upright = centre(10, 4) - centre(14, 4);
    EXPECT_GT(lean, upright + 3);

    // A face drawn from its outlines (no TrueType glyphs) and without a bold face is
    // thickened too.
    p.clearWrittenFiles();
    const QString latin = QStringLiteral("Bold Zapf");
    {
        PrintRun run(p);
        for (bool bold : {false, true}) {
            p.setFont(fontOf("Z003", 24, bold));
            p.setCurrentX(10);
            p.setCurrentY(bold ? 30 : 10);
            p.Print(latin);
        }
    }
    ASSERT_EQ(p.writtenFiles().size(), 1);
    EXPECT_EQ(pdfText(p.writtenFiles().first()).count(latin), 2);
    EXPECT_EQ(mutoolText(p.writtenFiles().first()).count(latin), 2);
    const QImage outlines = render(p.writtenFiles().first(), 1, dpi, dir.path());
    const double lw = FontFace::get(fontOf("Z003", 24))->width(latin);
    EXPECT_GT(countPixels(outlines, dpi, QRectF(9, 29, lw + 2, 12), dark),
              countPixels(outlines, dpi, QRectF(9, 9, lw + 2, 12), dark) * 1.1);
}

TEST_F(PdfOutput, TextsQtMustShapeAndFacesWithoutTrueTypeOutlines) {
    // Marks, right-to-left text, a CFF face and a Type 1 face read back as printed.
    ProgramPrinter& p = programPrinter();
    const struct {
        const char* font;
        const char* text;
    } cases[] = {
        {"宋体", "Pi\xCC\x84nyi\xCC\x84n"},            // ī as i and a combining macron
        {"宋体", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"},  // سلام
        {"C059", "Roman"},                             // CFF outlines
        {"Nimbus Sans", "Sans"},                       // a Type 1 face
    };
    {
        PrintRun run(p);
        double y = 10;
        for (const auto& c : cases) {
            p.setFont(fontOf(c.font, 12));
            p.setCurrentX(10);
            p.setCurrentY(y);
            p.Print(QString::fromUtf8(c.text));
            y += 10;
        }
    }
    ASSERT_EQ(p.writtenFiles().size(), 1);
    const QString file = p.writtenFiles().first();
    const std::vector<PdfWord> words = pdfWords(file);
    const QString page = pdfText(file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // Right-to-left letters are drawn in the order they are written, which pdftotext reads
        // back as a line, though not as one word of its word list.
        if (text.isRightToLeft()) {
            EXPECT_TRUE(page.contains(text));
            continue;
        }
        const PdfWord* found = nullptr;
        for (const PdfWord& w : words)
            if (w.text == text || w.text == text.normalized(QString::NormalizationForm_C))
                found = &w;
        ASSERT_NE(found, nullptr);
        EXPECT_NEAR(found->xMin, 10, 0.3);
        EXPECT_NEAR(found->xMax, 10 + FontFace::get(fontOf(c.font, 12))->width(text), 0.3);
    }
    // The CFF face embedded as CFF, and so the Type 1 face, by its OpenType twin; nothing
    // drawn from outlines.
    std::map<QString, QString> types;
    for (const PdfFont& f : pdfFonts(file)) {
        types[f.name.mid(f.name.indexOf(QLatin1Char('+')) + 1)] = f.type;
        EXPECT_TRUE(f.embedded && f.toUnicode) << f.name.toStdString();
        EXPECT_NE(f.type, QStringLiteral("Type 3")) << f.name.toStdString();
    }
    EXPECT_EQ(types[QStringLiteral("C059-Roman")], QStringLiteral("CID Type 0C (OT)"));
    EXPECT_EQ(types[QStringLiteral("NimbusSans-Regular")], QStringLiteral("CID Type 0C (OT)"));
    EXPECT_EQ(pdfReadErrors(file), QString());
}

TEST_F(PdfOutput, EveryScriptReadsBackWholeAndInLogicalOrder) {
    // One line of each script an address may hold: every reader extracts each line as it was
    // printed (right-to-left words in their logical order), with no character lost to a
    // replacement mark, and reads the file without a complaint.
    const struct {
        const char* font;
        const char* text;
    } lines[] = {
        {"宋体", "北京市海淀区中关村大街"},
        {"宋体", "Ångström café naïve Øresund"},
        {"Arial", "Ωμέγα Ελλάδα Αθήνα"},
        {"黑体", "Москва Россия улица"},
        {"宋体", "とうきょう カタカナ"},
        {"黑体", "서울특별시 종로구"},
        {"宋体", "شارع الملك فهد"},
        {"黑体", "רחוב הרצל"},
        {"宋体", "Pi\xCC\x84nyi\xCC\x84n Se\xCC\x81ul"},  // combining macron, acute
        {"DejaVu Sans", "office affluent"},               // ligatures
        {"宋体", "\xF0\x9F\x98\x80\xF0\x9F\x91\x8D"},     // 😀👍
        {"宋体", "稀有𠀋字"},
        {"宋体", "地址 Адрес شارع السلام"},  // with a lam-alef ligature
    };
    ProgramPrinter& p = programPrinter();
    {
        PrintRun run(p);
        double y = 10;
        for (const auto& l : lines) {
            p.setFont(fontOf(l.font, 12));
            p.setCurrentX(10);
            p.setCurrentY(y);
            p.Print(QString::fromUtf8(l.text));
            y += 12;
        }
    }
    ASSERT_EQ(p.writtenFiles().size(), 1);
    const QString file = p.writtenFiles().first();
    // Lines compared composed, with their blanks as single spaces and without the marks of
    // direction pdftotext puts around right-to-left words.
    auto lineSet = [](const QString& text) {
        QStringList out;
        for (QString l : text.split(QLatin1Char('\n'))) {
            l.remove(QRegularExpression(QStringLiteral("[\u202A-\u202E]")));
            l = l.normalized(QString::NormalizationForm_C).simplified();
            if (!l.isEmpty()) out << l;
        }
        return out;
    };
    const QString readers[] = {pdfText(file), mutoolText(file)};
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r == 0 ? "pdftotext" : "mutool");
        const QStringList got = lineSet(readers[r]);
        EXPECT_FALSE(readers[r].contains(QChar(0xFFFD))) << readers[r].toStdString();
        for (const auto& l : lines) {
            const QString want =
                QString::fromUtf8(l.text).normalized(QString::NormalizationForm_C).simplified();
            EXPECT_TRUE(got.contains(want)) << l.text << "\n" << got.join('\n').toStdString();
        }
    }
    EXPECT_EQ(pdfReadErrors(file), QString());
}

TEST_F(PdfOutput, BreaksAndOtherInklessCharactersLeaveEveryGlyphAfterThemReadable) {
    // Characters laid out without ink inside a text (line breaks, a tab, a soft hyphen, line
    // and paragraph separators): every glyph drawn after them reads back in both readers, and
    // no character is lost to a replacement mark.
    const struct {
        const char* text;
        std::vector<const char*> words;  // each read back within the text's line
    } lines[] = {
        {"甲\n乙丙丁", {"甲乙丙丁"}},
        {"Berkeley Gardens\r\n12  Brewery", {"Berkeley", "Gardens12", "Brewery"}},
        {"甲\r乙\t丙丁", {"甲乙", "丙丁"}},
        {"ab\u00ADcd", {"abcd"}},
        {"ab\u2028cd\u2029ef", {"abcdef"}},
        {"سلام\r\nعالم", {"سلام", "عالم"}},
    };
    ProgramPrinter& p = programPrinter();
    {
        PrintRun run(p);
        double y = 10;
        for (const auto& l : lines) {
            p.setFont(fontOf("宋体", 12));
            p.setCurrentX(10);
            p.setCurrentY(y);
            p.Print(QString::fromUtf8(l.text));
            y += 12;
        }
    }
    ASSERT_EQ(p.writtenFiles().size(), 1);
    const QString file = p.writtenFiles().first();
    const QString readers[] = {pdfText(file), mutoolText(file)};
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r == 0 ? "pdftotext" : "mutool");
        EXPECT_FALSE(readers[r].contains(QChar(0xFFFD))) << readers[r].toStdString();
        QStringList read;
        for (const QString& line : readers[r].split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty()) read << line;
        for (const auto& l : lines)
            for (const char* word : l.words)
                EXPECT_TRUE(std::any_of(
                    read.begin(), read.end(),
                    [&](const QString& line) { return line.contains(QString::fromUtf8(word)); }))
                    << word << "\n"
                    << readers[r].toStdString();
    }
    EXPECT_EQ(pdfReadErrors(file), QString());
}

TEST_F(PdfOutput, EqualJobsGiveEqualFilesApartFromTheDate) {
    // Texts Qt shapes from several faces at once, as a right-to-left workbook has them: the
    // fonts are named and written in the same order whatever order Qt's hashes (seeded anew
    // in every run of the program) give the glyph runs in.
    ProgramPrinter& p = programPrinter();
    auto print = [&] {
        PrintRun run(p);
        p.setFont(fontOf("宋体", 12));
        p.setCurrentX(10);
        p.setCurrentY(10);
        p.Print(QString::fromUtf8("شارع الملك فهد 12 Ωμέγα 😀 北京 Москва"));
        p.Print(QString::fromUtf8("רחוב הרצל 5 Pi\xCC\x84nyi\xCC\x84n"));
    };
    auto withoutDate = [](const QString& file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        const qsizetype at = bytes.indexOf("/CreationDate(");
        if (at >= 0) bytes.remove(at, bytes.indexOf(')', at) + 1 - at);
        return bytes;
    };
    QHashSeed::setDeterministicGlobalSeed();
    print();
    for (int i = 0; i < 5; ++i) {
        QHashSeed::resetRandomGlobalSeed();
        print();
    }
    const QStringList files = p.writtenFiles();
    ASSERT_EQ(files.size(), 6);
    const QByteArray first = withoutDate(files[0]);
    for (int i = 1; i < files.size(); ++i) EXPECT_TRUE(withoutDate(files[i]) == first) << i;
}

TEST_F(PdfOutput, AFileThatCannotBeWrittenCompletelyIsReportedNotListed) {
    // A device that takes no bytes (a full disk): the job is reported once, not listed as written.
    if (!QFileInfo::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
    ProgramPrinter& p = programPrinter();
    p.setOutputFolder(QString());
    p.setPdfFile(QStringLiteral("/dev/full"));
    {
        PrintRun run(p);
        p.Print(QStringLiteral("满"));
    }
    EXPECT_TRUE(p.writtenFiles().isEmpty());
    EXPECT_EQ(dialogs->messages(),
              QStringList{QStringLiteral("无法写入打印文件：/dev/full（磁盘已满）")});
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());  // written, not replaced
    EXPECT_EQ(dialogs->shown.back().title, QStringLiteral("提示信息"));
}

TEST(FontMeasure, AdvancesAddUpToQtsMeasureOfTheWholeText) {
    // The layout measures with the same per-character advances the PDF places glyphs by; they
    // add up to exactly what Qt measures for the whole text (as the layout measured before).
    const char* const texts[] = {
        "北京市海淀区中关村大街27号",
        "100084  ",
        "Email: zhang.san@example.com.cn",
        "（北京）有限公司，第3层；电话：010-62751234",
        "ＡＢＣ１２３　全角",
        "稀有𠀋字",
        "ÀÉÎõü ñ ß Ωμέγα Ж",
        "招财进宝",
        "a\xCC\x81",  // a combining mark: shaped by Qt
        "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85",
        "tab\there",
    };
    for (const char* name : {"宋体", "黑体", "Courier New", "DejaVu Sans"})
        for (int style = 0; style < 4; ++style) {
            const auto face = FontFace::get(fontOf(name, 12, style & 1, style & 2));
            const QFontMetricsF& qt = face->reference().metrics();
            for (const char* t : texts) {
                const QString text = QString::fromUtf8(t);
                EXPECT_EQ(face->width(text), qt.horizontalAdvance(text) * face->mmPerDot())
                    << name << " " << style << " " << t;
            }
        }
}

TEST(FontMeasure, CharacterMapsAgreeWithQt) {
    // Our reading of each installed Chinese face's character map gives the glyphs Qt draws.
    for (const char* family : {kSongFamily, kSansFamily, kMonoFamily, "HanaMinA", "DejaVu Sans"}) {
        SCOPED_TRACE(family);
        QFont font;
        font.setFamilies({QString::fromUtf8(family)});
        const QRawFont raw = QRawFont::fromFont(font);
        ASSERT_TRUE(raw.isValid());
        const auto program = FontProgram::of(raw);
        int mapped = 0, differ = 0;
        for (char32_t c = 0x20; c < 0x30000; ++c) {
            // The characters drawn as plain glyphs (Qt has stand-ins of its own for some others,
            // such as a blank for a no-break space the face lacks).
            if (c == 0xA0 || !mayBePlain(c)) continue;
            const QString s = QString::fromUcs4(&c, 1);
            quint32 qt[2] = {0, 0};
            int n = 2;
            if (!raw.glyphIndexesForChars(s.constData(), int(s.size()), qt, &n)) qt[0] = 0;
            const int ours = program->mapCharacter(c);
            if (ours > 0) ++mapped;
            if (ours != int(qt[0])) ++differ;
        }
        EXPECT_GT(mapped, 100);
        EXPECT_EQ(differ, 0);
        // The walk over the whole map gives each character the glyph a look-up gives.
        int walked = 0, walkDiffers = 0;
        program->forEachMapping([&](char32_t c, uint32_t glyph) {
            ++walked;
            if (program->mapCharacter(c) != int(glyph)) ++walkDiffers;
        });
        EXPECT_GE(walked, mapped);
        EXPECT_EQ(walkDiffers, 0);
    }
}

TEST(FontMeasure, IdeographsAndSyllablesArePlainLetters) {
    // The ranges taken as plain without asking the character tables are letters written left
    // to right throughout.
    for (const auto& [first, last] :
         {std::pair<char32_t, char32_t>{0x4E00, 0x9FEF}, {0x3400, 0x4DB5}, {0xAC00, 0xD7A3}})
        for (char32_t c = first; c <= last; ++c) {
            ASSERT_EQ(QChar::category(c), QChar::Letter_Other) << std::hex << uint32_t(c);
            ASSERT_EQ(QChar::direction(c), QChar::DirL) << std::hex << uint32_t(c);
        }
}

namespace {

// Big-endian numbers of a font's bytes.
int u16(const QByteArray& b, int o) {
    return int(uint8_t(b[o])) << 8 | uint8_t(b[o + 1]);
}
uint32_t u32(const QByteArray& b, int o) {
    return uint32_t(u16(b, o)) << 16 | uint32_t(u16(b, o + 2));
}

// The tables of a font file (no collection): offset and length by tag.
std::map<QByteArray, std::pair<int, int>> tablesOf(const QByteArray& font) {
    std::map<QByteArray, std::pair<int, int>> tables;
    for (int i = 0, n = u16(font, 4); i < n; ++i)
        tables[font.mid(12 + 16 * i, 4)] = {int(u32(font, 12 + 16 * i + 8)),
                                            int(u32(font, 12 + 16 * i + 12))};
    return tables;
}

// The glyph table entries of TrueType glyph and location tables, by glyph id.
std::vector<QByteArray> glyphsOf(const QByteArray& glyf, const QByteArray& loca, int count,
                                 bool longOffsets) {
    auto at = [&](int g) { return longOffsets ? int(u32(loca, 4 * g)) : 2 * u16(loca, 2 * g); };
    std::vector<QByteArray> out;
    for (int g = 0; g < count; ++g) out.push_back(glyf.mid(at(g), at(g + 1) - at(g)));
    return out;
}

}  // namespace

TEST(FontSubset, KeepsTheUsedGlyphsTheirIdsAndTheirParts) {
    // The subsets HarfBuzz cuts: every used glyph keeps its id and its outline, a composite
    // glyph (é of the TrueType faces) comes with its parts, every other glyph is left empty,
    // and the result loads as a font; a CFF face stays CFF.
    for (const char* family : {kSongFamily, "DejaVu Sans", "C059"}) {
        SCOPED_TRACE(family);
        QFont font;
        font.setFamilies({QString::fromUtf8(family)});
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setPixelSize(100);
        const QRawFont raw = QRawFont::fromFont(font);
        const auto program = FontProgram::of(raw);
        const bool cff = QByteArray(family) == "C059";
        ASSERT_EQ(program->outlines(),
                  cff ? FontProgram::Outlines::Cff : FontProgram::Outlines::TrueType);
        std::vector<bool> used(size_t(program->glyphCount()), false);
        std::vector<int> ids;
        for (const char* t : {"北", "é", "A"}) {
            const int g = program->mapCharacter(QString::fromUtf8(t).at(0).unicode());
            if (g > 0) {
                used[size_t(g)] = true;
                ids.push_back(g);
            }
        }
        ASSERT_GE(ids.size(), 2u);
        const QByteArray subset = program->subset(used);
        ASSERT_FALSE(subset.isEmpty());
        auto tables = tablesOf(subset);
        const int count = *std::max_element(ids.begin(), ids.end()) + 1;
        EXPECT_EQ(u16(subset, tables["maxp"].first + 4), count);
        EXPECT_EQ(tables.count("CFF "), cff ? 1u : 0u);
        EXPECT_EQ(tables.count("GSUB"), 0u);

        // It loads, and its glyphs are drawn as the face draws them.
        const QRawFont loaded(subset, 100, QFont::PreferNoHinting);
        ASSERT_TRUE(loaded.isValid());
        for (int g : ids) {
            const QPainterPath a = loaded.pathForGlyph(quint32(g)),
                               b = raw.pathForGlyph(quint32(g));
            ASSERT_EQ(a.elementCount(), b.elementCount()) << g;
            EXPECT_FALSE(a.isEmpty()) << g;
            for (int i = 0; i < a.elementCount(); ++i) {
                EXPECT_NEAR(a.elementAt(i).x, b.elementAt(i).x, 0.1) << g;
                EXPECT_NEAR(a.elementAt(i).y, b.elementAt(i).y, 0.1) << g;
            }
        }
        if (cff) continue;

        // The kept glyphs: the used ones, glyph 0 and the parts of composites, no others.
        const QByteArray loca = program->table("loca"), glyf = program->table("glyf");
        const bool longOffsets = program->table("head").at(51) == 1;
        const std::vector<QByteArray> original =
            glyphsOf(glyf, loca, program->glyphCount(), longOffsets);
        const std::vector<QByteArray> cut =
            glyphsOf(subset.mid(tables["glyf"].first, tables["glyf"].second),
                     subset.mid(tables["loca"].first, tables["loca"].second), count,
                     u16(subset, tables["head"].first + 50) == 1);
        std::vector<int> kept(ids.begin(), ids.end());
        kept.push_back(0);
        const QByteArray e = original[size_t(program->mapCharacter(0xE9))];
        ASSERT_LT(int16_t(u16(e, 0)), 0) << "é is no composite";
        for (int at = 10;;) {  // its parts
            const int flags = u16(e, at);
            kept.push_back(u16(e, at + 2));
            at += 4 + ((flags & 1) ? 4 : 2) +
                  ((flags & 8)      ? 2
                   : (flags & 0x40) ? 4
                   : (flags & 0x80) ? 8
                                    : 0);
            if (!(flags & 0x20)) break;
        }
        for (int g = 0; g < count; ++g) {
            const bool keep = std::count(kept.begin(), kept.end(), g) > 0;
            EXPECT_EQ(cut[size_t(g)].isEmpty(), !keep || original[size_t(g)].isEmpty()) << g;
        }
    }
}
