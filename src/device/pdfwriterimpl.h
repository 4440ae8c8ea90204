// The inside of the printer's PDF writer, shared by its three parts: the file and its objects
// (pdfobjects.cpp), the fonts (pdffonts.cpp) and the page content (pdfpage.cpp).
#pragma once

#include "device/canvasfont.h"
#include "device/fontprogram.h"
#include "device/pdfwriter.h"

#include <QColor>
#include <QString>

#include <zlib.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform {
namespace pdf {

// Page streams are compressed with zlib's fastest level: most of the gain, a fraction of the
// time of the default level.
constexpr int kCompression = Z_BEST_SPEED;

constexpr double kPointsPerMm = 72.0 / 25.4;

// Objects with fixed numbers; the others are numbered as they are written.
constexpr int kCatalog = 1, kPages = 2, kResources = 3, kInfo = 4, kFirstFree = 5;

inline long long roundToInt(double v) {
    return static_cast<long long>(v < 0 ? v - 0.5 : v + 0.5);
}

void appendInt(std::string& out, long long v);
// A number with at most `decimals` decimals (0 … 9), without trailing zeros.
void appendNumber(std::string& out, double v, int decimals = 3);
// A length in micrometres as millimetres.
void appendMicro(std::string& out, long long um);
void appendHex16(std::string& out, uint32_t v);
// A text as a PDF text string (UTF-16 with its byte order mark), in hexadecimal.
void appendTextString(std::string& out, const QString& text);
// A character as UTF-16 in hexadecimal (two units outside the basic plane).
void appendUtf16(std::string& out, char32_t c);

// One byte of a literal string at `p`; returns the end.
inline char* putStringByte(char* p, unsigned char b) {
    if (b == '(' || b == ')' || b == '\\') {
        *p++ = '\\';
        *p++ = char(b);
    } else if (b == '\r') {
        *p++ = '\\';
        *p++ = 'r';
    } else {
        *p++ = char(b);
    }
    return p;
}

// Glyphs of one face in one document, and how the document refers to them.
struct DocFont {
    std::shared_ptr<FontProgram> program;  // the face embedded or drawn
    const FontProgram* source = nullptr;   // the face Qt draws with (a Type 1 face's twin above)
    // The id in `program` of a glyph of the face Qt draws with.
    uint16_t glyphOf(uint32_t glyph) const {
        return glyph > 0xFFFF ? 0 : source->embeddedGlyph(uint16_t(glyph));
    }
    bool embedded = false;  // a subset of the face (else drawn outlines)
    bool bold = false;      // drawn outlines, thickened in each glyph
    int serial = 0;
    // By glyph id: its advance in 64ths of a reference dot (-1: unused) and the character it
    // stands for (0: none; kSeveral: the characters in `texts`, for a ligature or a base with
    // its marks).
    static constexpr char32_t kSeveral = 0xFFFFFFFF;
    std::vector<int32_t> advance;
    std::vector<char32_t> unicode;
    std::unordered_map<uint16_t, std::u32string> texts;
    // Embedded: one resource, two bytes a glyph (its id).
    int resource = 0;
    // Drawn outlines: fonts of at most 255 glyphs, one byte a glyph.
    std::vector<uint16_t> code;  // by glyph id: (font << 8 | code), 0 unassigned
    struct Part {
        int resource = 0;
        std::vector<uint16_t> glyphs;  // by code - 1
    };
    std::vector<Part> parts;

    // Marks a glyph used for a character; false when the glyph already stands for another.
    bool use(uint16_t glyph, int32_t adv, char32_t c) {
        if (advance[glyph] < 0) advance[glyph] = adv;
        char32_t& u = unicode[glyph];
        if (u == 0) {
            u = c;
            return true;
        }
        return u == c;
    }
    // Marks a glyph used for the characters `s` (at least one); false when the glyph already
    // stands for others.
    bool use(uint16_t glyph, int32_t adv, const std::u32string& s) {
        if (s.size() == 1) return use(glyph, adv, s[0]);
        if (advance[glyph] < 0) advance[glyph] = adv;
        char32_t& u = unicode[glyph];
        if (u == 0) {
            u = kSeveral;
            texts[glyph] = s;
            return true;
        }
        return u == kSeveral && texts[glyph] == s;
    }
    // The characters a glyph stands for (empty: none).
    std::u32string textOf(uint16_t glyph) const {
        const char32_t u = unicode[glyph];
        if (u == kSeveral) return texts.at(glyph);
        return u ? std::u32string(1, u) : std::u32string();
    }
};

struct Segment {
    int begin, end;  // glyph indexes
    int slot;
    double x;  // left end, mm
};

struct ShapedGlyph {
    uint16_t glyph;
    uint8_t slot;
    bool missing;
    int32_t advance;
    char32_t c;
};

}  // namespace pdf

struct PdfWriter::Impl {
    using DocFont = pdf::DocFont;

    std::FILE* file = nullptr;
    bool ok = true;
    int error = 0;  // the system's reason for the first failed write
    uint64_t written = 0;
    std::vector<uint64_t> offsets;  // by object number
    int nextObject = pdf::kFirstFree;
    std::vector<int> pageObjects;
    QString title;
    int serial = 0;

    // The page being drawn.
    bool pageOpen = false;
    double pageWidth = 0, pageHeight = 0;
    std::string content;
    // The graphics state of the page's content so far.
    QRgb fill = 0, stroke = 0;
    double lineWidth = -1;
    int textResource = -1;
    double textSize = -1;
    bool inText = false, haveLine = false, lineSlanted = false;
    int renderMode = 0;
    long long lineX = 0, lineY = 0;  // the current line's start in a text object, µm

    std::vector<std::unique_ptr<DocFont>> fonts;
    std::unordered_map<uintptr_t, DocFont*> fontOf;  // by face, and bold for drawn outlines
    uintptr_t lastKey = 0;
    DocFont* lastFont = nullptr;
    int resources = 0;

    z_stream zs{};
    bool zInit = false;
    std::string compressed;

    std::vector<pdf::ShapedGlyph> glyphs;
    std::vector<pdf::Segment> segments;
    ~Impl();

    // The file and its objects (pdfobjects.cpp).
    void write(const char* data, size_t n);
    void write(const std::string& s) { write(s.data(), s.size()); }
    // Notes a failed write and, for the first, the system's reason (errno).
    void fail() {
        if (ok) error = errno;
        ok = false;
    }
    int newObject() { return nextObject++; }
    void beginObject(int number);
    void endObject() { write("\nendobj\n", 8); }
    void writeObject(int number, const std::string& body);
    // A stream object, compressed; `extra` goes into its dictionary.
    void writeStream(int number, const char* data, size_t n, const std::string& extra = {});

    // A finished page: its content stream and its page object.
    struct Page {
        int contents = 0, object = 0;
        double width = 0, height = 0;
        std::string content;
    };
    void writePage(const Page& p);

    // Pages are compressed and written by a thread of their own while the next page is drawn;
    // at most two wait, so memory stays flat. Everything else is written once it has finished
    // (waitForPages), so the file is written by one thread at a time.
    std::thread pageThread;
    std::mutex pageMutex;
    std::condition_variable pageReady, pageTaken;
    std::deque<Page> pendingPages;
    std::vector<std::string> spareBuffers;
    bool stopPages = false;

    void pageLoop();
    void waitForPages();
    void endPage();

    // The fonts (pdffonts.cpp).
    // The document's font for the glyphs of a face as a font draws it.
    DocFont& fontFor(const ReferenceFace::Slot& slot);
    // The font resource and code of a glyph of a drawn-outline face.
    uint16_t outlineCode(DocFont& f, uint16_t glyph);
    void writeFonts();
    // A subset of a TrueType or CFF face: a composite font, two bytes a glyph (its id).
    void writeEmbeddedFont(DocFont& f, int type0);
    void writeOutlineFonts(DocFont& f, std::map<int, int>* objects);
    int writeToUnicode(const std::vector<std::pair<uint32_t, std::u32string>>& map, bool twoBytes);

    // The page content (pdfpage.cpp).
    void setFill(QRgb c);
    void boldness(const ReferenceFace::Slot& slot, double size, QRgb colour);
    // 0 fill, 2 fill and stroke, 3 invisible.
    void setRenderMode(int mode);
    void setStroke(QRgb c);
    void setLineWidth(double w);
    void selectFont(int resource, double size);
    void beginText();
    void endText();
    void textLine(double x, double y, bool slanted);
    void showGlyphs(DocFont& f, int begin, int end, double x, double y, double size,
                    double mmPerUnit, bool slanted);
    void drawText(double x, double baseline, const FontFace& face, const QChar* s, qsizetype n,
                  QRgb colour);
    void drawShaped(double x, double baseline, const FontFace& face, const QString& text,
                    QRgb colour);
};

}  // namespace platform
