/*
 * Writes a PDF file page by page. The public drawing calls append content operators to the open
 * page's buffer in Impl, which tracks the graphics and text state so it can skip operators that
 * change nothing. endPage hands each finished page to a background thread, which compresses and
 * writes it while the next page is drawn. Text becomes glyph ids per face (DocFont), with each
 * glyph's advance and character recorded; faces with TrueType outlines are embedded as Type0
 * subsets, and other faces become Type3 fonts of at most 255 glyphs each, built from their
 * outlines. close waits for the page thread, then writes the fonts, the shared resources, the page
 * tree, the catalog, the info dictionary and the cross-reference table; call open, then newPage
 * before any drawing, then close.
 */
#include "platform/pdfwriter.h"

#include "platform/canvasfont.h"
#include "platform/fontprogram.h"
#include "platform/ttfsubset.h"

#include <QDateTime>
#include <QFile>
#include <QGlyphRun>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// Page streams are compressed with zlib's fastest level: most of the gain, a fraction of the
// time of the default level.
constexpr int kCompression = Z_BEST_SPEED;

// Millimetres to points: 72 points per inch over 25.4 mm per inch, about 2.8346. It maps the
// page's millimetre coordinates onto the points of the MediaBox.
constexpr double kPointsPerMm = 72.0 / 25.4;

// Objects with fixed numbers; the others are numbered as they are written.
constexpr int kCatalog = 1, kPages = 2, kResources = 3, kInfo = 4, kFirstFree = 5;

// Rounds half away from zero: 2.5 becomes 3 and -2.5 becomes -3, so values round the same way on
// either side of the origin.
inline long long roundToInt(double v) {
    return static_cast<long long>(v < 0 ? v - 0.5 : v + 0.5);
}

// A long long needs at most 20 characters, so the 24-byte buffer always suffices and the result of
// to_chars is not checked.
void appendInt(std::string& out, long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// A number with at most `decimals` decimals (0 … 9), without trailing zeros. Written by
// std::to_chars into a buffer sized for any double, so no precision can overrun it.
void appendNumber(std::string& out, double v, int decimals = 3) {
    // NaN or an infinity would become text no reader accepts, so it is written as 0.
    if (!std::isfinite(v)) v = 0;
    decimals = std::clamp(decimals, 0, 9);
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    // to_chars fails only when the fixed-notation digits overflow the 64 bytes, which takes a
    // magnitude of dozens of digits; such a value is clamped, so 1e70 is written as
    // 1000000000000000.
    if (r.ec != std::errc()) {  // beyond any page: write the nearest whole number
        appendInt(out, roundToInt(std::clamp(v, -1e15, 1e15)));
        return;
    }
    char* end = r.ptr;
    // Trailing zeros and then a bare point are stripped: 12.500 becomes 12.5 and 3.000 becomes 3.
    // With 0 decimals there is no point, so the zeros of whole numbers such as 100 are kept.
    if (decimals > 0) {
        while (end[-1] == '0') --end;
        if (end[-1] == '.') --end;
    }
    // "-0" and "-0.0…" are written as 0.
    if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') {
        out += '0';
        return;
    }
    out.append(buf, end);
}

// A length in micrometres as millimetres.
void appendMicro(std::string& out, long long um) {
    // The sign is written first, then the magnitude as whole millimetres and three-digit
    // thousandths: -1250 µm gives "-", "1", then ".250" trimmed to ".25", that is -1.25.
    if (um < 0) {
        out += '-';
        um = -um;
    }
    appendInt(out, um / 1000);
    int frac = int(um % 1000);
    if (frac == 0) return;
    // frac is below 1000, so it always fills three digits with leading zeros: 5 µm gives ".005".
    char buf[4] = {'.', char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10)};
    int n = 4;
    while (buf[n - 1] == '0') --n;
    out.append(buf, size_t(n));
}

// One byte of a literal string at `p`; returns the end.
inline char* putStringByte(char* p, unsigned char b) {
    // PDF literal strings need the parentheses and the backslash escaped. A raw carriage return
    // would be read as a line end and turned into a line feed, so it is written as \r. Every other
    // byte, zero included, passes through, so each input byte takes one or two output bytes.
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

// Writes four uppercase hex digits of the low 16 bits, most significant first: 0x41 gives "0041".
void appendHex16(std::string& out, uint32_t v) {
    static const char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(v >> shift) & 15];
}

// A text as a PDF text string (UTF-16 with its byte order mark), in hexadecimal.
void appendTextString(std::string& out, const QString& text) {
    // The text is walked in UTF-16 code units, so a character outside the basic plane arrives as
    // its two surrogates and needs no extra handling.
    out += "<FEFF";
    for (const QChar c : text) appendHex16(out, c.unicode());
    out += '>';
}

// A character as UTF-16 in hexadecimal (two units outside the basic plane).
void appendUtf16(std::string& out, char32_t c) {
    // For example, U+10000 gives D800DC00.
    if (c < 0x10000) {
        appendHex16(out, c);
    } else {
        appendHex16(out, QChar::highSurrogate(c));
        appendHex16(out, QChar::lowSurrogate(c));
    }
}

// Each channel is written as a fraction of 255 with four decimals, so 128 gives 0.502 once the
// trailing zeros go. op is the colour operator with its spacing and line end.
void appendColour(std::string& out, QRgb c, const char* op) {
    appendNumber(out, qRed(c) / 255.0, 4);
    out += ' ';
    appendNumber(out, qGreen(c) / 255.0, 4);
    out += ' ';
    appendNumber(out, qBlue(c) / 255.0, 4);
    out += op;
}

// Six capital letters that name a font subset, different for each font of a document.
std::string subsetTag(const QByteArray& name, int serial, int glyphs) {
    // Mixes the name, the font's serial and its glyph count with the 32-bit FNV-1a hash, then
    // reads off six base-26 digits as letters. After the third letter, the hash that remains is
    // stirred again with the serial.
    uint32_t h = 2166136261u;
    for (const char c : name) h = (h ^ uint8_t(c)) * 16777619u;
    h = (h ^ uint32_t(serial)) * 16777619u;
    h = (h ^ uint32_t(glyphs)) * 16777619u;
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        tag += char('A' + h % 26);
        h /= 26;
        if (i == 2) h = h * 16777619u + uint32_t(serial);
    }
    return tag;
}

// Glyphs of one face in one document, and how the document refers to them.
struct DocFont {
    // Holds the face program so its outlines and tables can still be read when the fonts are
    // written in close.
    std::shared_ptr<FontProgram> program;
    // True when the face has TrueType outlines: it is then embedded as a subset and addressed by
    // glyph id. Otherwise each used glyph is drawn by a Type3 procedure from its outline.
    bool trueType = false;
    // Order in which the document first met the face, counting from 1; it feeds subsetTag.
    int serial = 0;
    // By glyph id: its advance in 64ths of a reference dot (-1: unused) and the character it
    // stands for (0: none).
    std::vector<int32_t> advance;
    std::vector<char32_t> unicode;
    // TrueType: one resource, two bytes a glyph (its id).
    int resource = 0;
    // Drawn outlines: fonts of at most 255 glyphs, one byte a glyph.
    std::vector<uint16_t> code;  // by glyph id: (font << 8 | code), 0 unassigned
    // One Type3 font resource. glyphs[i] is drawn with character code i + 1, so codes run from 1
    // to 255 and 0 stays free to mean "unassigned".
    struct Part {
        int resource = 0;
        std::vector<uint16_t> glyphs;  // by code - 1
    };
    // Parts fill in order, and only the last one can have room.
    std::vector<Part> parts;

    // Marks a glyph used for a character; false when the glyph already stands for another.
    bool use(uint16_t glyph, int32_t adv, char32_t c) {
        // The first advance seen for a glyph is kept; later calls don't change it.
        if (advance[glyph] < 0) advance[glyph] = adv;
        char32_t& u = unicode[glyph];
        // The first character claims the glyph for the ToUnicode map. A different character drawn
        // with the same glyph returns false, and the caller then wraps the text in ActualText.
        if (u == 0) {
            u = c;
            return true;
        }
        return u == c;
    }
};

// A run of consecutive entries of glyphs, [begin, end), from one face slot, starting at x
// millimetres. drawText splits its text into these runs so each one is shown with a single font.
struct Segment {
    int begin, end;  // glyph indexes
    int slot;
    double x;  // left end, mm
};

// One glyph of the text being drawn: its id in the slot's face, whether the face lacked the
// character, its advance in 64ths of a reference dot, and its character (0 when it comes from
// drawShaped).
struct ShapedGlyph {
    uint16_t glyph;
    uint8_t slot;
    bool missing;
    int32_t advance;
    char32_t c;
};

}  // namespace

// Holds the open file and all per-document state: object offsets for the cross-reference table,
// the page being drawn and its graphics state, the fonts met so far, and the background page
// writer.
struct PdfWriter::Impl {
    std::FILE* file = nullptr;
    bool ok = true;
    int error = 0;  // the system's reason for the first failed write
    // Bytes written so far. beginObject records this count as each object's offset, so it must
    // include every byte written, the header too.
    uint64_t written = 0;
    // An entry left at 0 is listed as free in the cross-reference table.
    std::vector<uint64_t> offsets;  // by object number
    // Numbers below kFirstFree are reserved for the fixed objects written in close.
    int nextObject = kFirstFree;
    // Page object numbers in page order, used for the page tree's Kids.
    std::vector<int> pageObjects;
    QString title;
    // Counts fonts as fontFor creates them, and supplies each font's serial for subsetTag.
    int serial = 0;

    // The page being drawn.
    bool pageOpen = false;
    double pageWidth = 0, pageHeight = 0;
    // Content stream of the open page; endPage hands it to the page thread.
    std::string content;
    // The graphics state of the page's content so far.
    QRgb fill = 0, stroke = 0;
    // The value -1 matches no real line width or text size, so the first setLineWidth or
    // selectFont call of a page always writes its operator.
    double lineWidth = -1;
    int textResource = -1;
    double textSize = -1;
    // haveLine is set when the current text object already has a line start, so textLine may move
    // relative to it; lineSlanted is set when that start used the slanted matrix.
    bool inText = false, haveLine = false, lineSlanted = false;
    // PDF text rendering mode: 0 fills, 2 fills and then strokes.
    int renderMode = 0;
    long long lineX = 0, lineY = 0;  // the current line's start in a text object, µm

    // Owns the DocFonts. fontOf and lastFont point into them; those pointers stay valid because
    // the vector moves only the unique_ptrs.
    std::vector<std::unique_ptr<DocFont>> fonts;
    std::unordered_map<const FontProgram*, DocFont*> fontOf;
    // A one-entry cache in front of fontOf, since consecutive calls mostly name the same face.
    const FontProgram* lastProgram = nullptr;
    DocFont* lastFont = nullptr;
    // Counter for the font resource names /F1, /F2, …, shared by TrueType faces and Type3 parts.
    int resources = 0;

    // One deflate state is reused for every stream object via deflateReset; its output goes to
    // compressed.
    z_stream zs{};
    bool zInit = false;
    std::string compressed;

    // Scratch buffers kept between drawText calls so they are not reallocated each time.
    std::vector<ShapedGlyph> glyphs;
    std::vector<Segment> segments;

    // The page thread must finish before the file is closed, since it may still be writing a page.
    ~Impl() {
        waitForPages();
        if (zInit) deflateEnd(&zs);
        if (file) std::fclose(file);
    }

    // Every write to the file goes through here. A short fwrite marks the document as failed, but
    // later writes still go on, and close reports the failure.
    void write(const char* data, size_t n) {
        if (!file || n == 0) return;
        if (std::fwrite(data, 1, n, file) != n) fail();
        written += n;
    }
    void write(const std::string& s) { write(s.data(), s.size()); }
    void fail() {
        // Only the errno of the first failure is kept.
        if (ok) error = errno;
        ok = false;
    }

    int newObject() { return nextObject++; }
    // Records the byte offset at which the object begins. offsets grows as needed, since objects
    // are not written in number order: pages come first, then fonts, and the fixed objects last.
    void beginObject(int number) {
        if (offsets.size() <= size_t(number)) offsets.resize(size_t(number) + 1, 0);
        offsets[size_t(number)] = written;
        std::string head;
        appendInt(head, number);
        head += " 0 obj\n";
        write(head);
    }
    void endObject() { write("\nendobj\n", 8); }
    void writeObject(int number, const std::string& body) {
        beginObject(number);
        write(body);
        endObject();
    }

    // A stream object, compressed; `extra` goes into its dictionary.
    void writeStream(int number, const char* data, size_t n, const std::string& extra = {}) {
        // deflateInit runs once and later streams reset the same state. If init fails, zInit stays
        // false and streams are written uncompressed.
        if (!zInit) {
            zInit = deflateInit(&zs, kCompression) == Z_OK;
        } else {
            deflateReset(&zs);
        }
        // deflateBound is an upper bound on the output for n input bytes, so one Z_FINISH call
        // should complete the stream. When it doesn't, the data is written raw and the dictionary
        // gets no Filter.
        compressed.resize(deflateBound(&zs, uLong(n)));
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        zs.avail_in = uInt(n);
        zs.next_out = reinterpret_cast<Bytef*>(compressed.data());
        zs.avail_out = uInt(compressed.size());
        const bool deflated = zInit && deflate(&zs, Z_FINISH) == Z_STREAM_END;
        // Length counts the bytes actually written: the compressed size, or n when the data goes
        // uncompressed.
        const size_t length = deflated ? compressed.size() - zs.avail_out : n;
        std::string head = "<</Length ";
        appendInt(head, static_cast<long long>(length));
        if (deflated) head += "/Filter/FlateDecode";
        head += extra;
        head += ">>stream\n";
        beginObject(number);
        write(head);
        write(deflated ? compressed.data() : data, length);
        write("\nendstream", 10);
        endObject();
    }

    // A finished page: its content stream and its page object.
    struct Page {
        // Object numbers are assigned in endPage, on the drawing thread, so the page thread only
        // writes.
        int contents = 0, object = 0;
        double width = 0, height = 0;
        std::string content;
    };

    // Every page names parent 2 and resource dictionary 3, both written in close; the MediaBox is
    // in points.
    void writePage(const Page& p) {
        writeStream(p.contents, p.content.data(), p.content.size());
        std::string dict = "<</Type/Page/Parent 2 0 R/MediaBox[0 0 ";
        appendNumber(dict, p.width);
        dict += ' ';
        appendNumber(dict, p.height);
        dict += "]/Resources 3 0 R/Contents ";
        appendInt(dict, p.contents);
        dict += " 0 R>>";
        writeObject(p.object, dict);
    }

    // Pages are compressed and written by a thread of their own while the next page is drawn;
    // at most two wait, so memory stays flat. Everything else is written once it has finished
    // (waitForPages), so the file is written by one thread at a time.
    std::thread pageThread;
    std::mutex pageMutex;
    std::condition_variable pageReady, pageTaken;
    std::deque<Page> pendingPages;
    std::vector<std::string> spareBuffers;
    bool stopPages = false;

    // Runs on the page thread. It takes pages off the queue in order and writes each one with the
    // lock released, so endPage can queue the next page meanwhile. It returns only once stopPages
    // is set and the queue is empty, so every queued page gets written.
    void pageLoop() {
        std::unique_lock<std::mutex> lock(pageMutex);
        for (;;) {
            pageReady.wait(lock, [&] { return stopPages || !pendingPages.empty(); });
            if (pendingPages.empty()) return;
            Page p = std::move(pendingPages.front());
            pendingPages.pop_front();
            lock.unlock();
            writePage(p);
            // clear keeps the buffer's capacity. The buffer then goes back to spareBuffers, and
            // endPage reuses it as the next page's content.
            p.content.clear();
            lock.lock();
            spareBuffers.push_back(std::move(p.content));
            // endPage may be waiting for the queue to drop below two pages.
            pageTaken.notify_all();
        }
    }

    // Called before anything else is written, so only one thread writes the file at a time.
    // Resetting stopPages afterwards lets a later endPage start a new thread.
    void waitForPages() {
        if (!pageThread.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(pageMutex);
            stopPages = true;
        }
        pageReady.notify_all();
        pageThread.join();
        stopPages = false;
    }

    // Closes any text object so the stream is complete, assigns the content and page object
    // numbers here so numbering follows drawing order, then queues the page.
    void endPage() {
        if (!pageOpen) return;
        pageOpen = false;
        endText();
        Page p;
        p.contents = newObject();
        p.object = newObject();
        p.width = pageWidth;
        p.height = pageHeight;
        pageObjects.push_back(p.object);
        // The page thread starts with the first finished page.
        if (!pageThread.joinable()) pageThread = std::thread([this] { pageLoop(); });
        std::unique_lock<std::mutex> lock(pageMutex);
        // Blocks while two pages wait, so at most the page being drawn and two queued pages are
        // held in memory.
        pageTaken.wait(lock, [&] { return pendingPages.size() < 2; });
        // The queued page takes the content buffer. A spare buffer from the page thread, if there
        // is one, becomes the new content, so its capacity is reused.
        p.content.swap(content);
        if (!spareBuffers.empty()) {
            content.swap(spareBuffers.back());
            spareBuffers.pop_back();
        }
        pendingPages.push_back(std::move(p));
        lock.unlock();
        pageReady.notify_one();
    }

    // Returns the DocFont for a face program, creating it on first use. The glyph count is clamped
    // to 1…65536, so the glyph-indexed vectors are never empty. A TrueType face gets its resource
    // number here; a drawn-outline face gets one per part, later, in outlineCode.
    DocFont& fontFor(const std::shared_ptr<FontProgram>& program) {
        if (program.get() == lastProgram) return *lastFont;
        const auto it = fontOf.find(program.get());
        if (it != fontOf.end()) {
            lastProgram = program.get();
            lastFont = it->second;
            return *lastFont;
        }
        auto f = std::make_unique<DocFont>();
        f->program = program;
        f->trueType = program->hasTrueTypeOutlines();
        f->serial = ++serial;
        const size_t glyphCount = size_t(std::clamp(program->glyphCount(), 1, 65536));
        f->advance.assign(glyphCount, -1);
        f->unicode.assign(glyphCount, 0);
        if (f->trueType)
            f->resource = ++resources;
        else
            f->code.assign(glyphCount, 0);
        DocFont* raw = f.get();
        fonts.push_back(std::move(f));
        fontOf.emplace(program.get(), raw);
        lastProgram = program.get();
        lastFont = raw;
        return *raw;
    }

    // The font resource and code of a glyph of a drawn-outline face.
    uint16_t outlineCode(DocFont& f, uint16_t glyph) {
        // A new code goes into the last part, or into a new part with a fresh resource when the
        // last part already holds 255 glyphs. For example, the 256th distinct glyph opens part 1
        // and gets 1 << 8 | 1 = 257. Codes within a part start at 1, so an assigned code is never
        // 0.
        uint16_t& c = f.code[glyph];
        if (c == 0) {
            if (f.parts.empty() || f.parts.back().glyphs.size() >= 255) {
                f.parts.emplace_back();
                f.parts.back().resource = ++resources;
            }
            f.parts.back().glyphs.push_back(glyph);
            c = uint16_t((f.parts.size() - 1) << 8 | f.parts.back().glyphs.size());
        }
        return c;
    }

    // Skips the operator when this colour is already the fill colour; newPage resets fill to
    // black, the PDF default.
    void setFill(QRgb c) {
        if (c == fill) return;
        fill = c;
        appendColour(content, c, " rg\n");
    }

    // A face drawn bold without a bold face: its outlines stroked as well as filled, with a
    // line a quarter of the face's underline thickness wide (round joins), which gives about
    // the ink of Qt's way (the text drawn twice, the copy half that thickness to the left).
    // (Glyphs drawn from outlines ignore the stroke; drawText draws those twice.)
    void boldness(const ReferenceFace::Slot& slot, double size, QRgb colour) {
        // Only synthetic bold changes anything, and mode 2 needs the stroke colour and width set
        // before the text. For example, an underline thickness of 50 thousandths of an em at a 4
        // mm em gives 0.25 × 50 / 1000 × 4 = 0.05 mm.
        const int mode = slot.syntheticBold ? 2 : 0;
        if (mode == 2) {
            setStroke(colour);
            setLineWidth(0.25 * slot.program->metrics().underlineThickness / 1000 * size);
        }
        // Tr is written only when the mode changes; newPage resets renderMode to 0 along with the
        // new stream.
        if (mode != renderMode) {
            renderMode = mode;
            content += mode ? "2 Tr\n" : "0 Tr\n";
        }
    }

    void setStroke(QRgb c) {
        if (c == stroke) return;
        stroke = c;
        appendColour(content, c, " RG\n");
    }

    void setLineWidth(double w) {
        if (w == lineWidth) return;
        lineWidth = w;
        appendNumber(content, w, 5);
        content += " w\n";
    }

    // Tf is skipped when the same resource and size are already current. size is the em in
    // millimetres, since text space is measured in the page's millimetres.
    void selectFont(int resource, double size) {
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
    void beginText() {
        // BT resets the text matrix, so the next textLine must place its line with Tm.
        if (inText) return;
        content += "BT\n";
        inText = true;
        haveLine = false;
    }
    void endText() {
        if (!inText) return;
        content += "ET\n";
        inText = false;
    }
    // The start of a line: the y axis turned back up (the page's runs down), slanted for a
    // synthesised italic as Qt slants it.
    void textLine(double x, double y, bool slanted) {
        // Positions are kept in whole µm, and relative Td moves are differences of these integers,
        // so line starts don't drift. Td is used only between two unslanted lines, because a
        // slanted matrix would shear the move. For example, a line at (10, 20) mm followed by one
        // at (12.5, 20) mm writes "2.5 0 Td"; the y difference is negated because the text matrix
        // flips y back up.
        const long long mx = roundToInt(x * 1000), my = roundToInt(y * 1000);
        if (haveLine && !slanted && !lineSlanted) {
            appendMicro(content, mx - lineX);
            content += ' ';
            appendMicro(content, lineY - my);
            content += " Td\n";
        } else {
            // 1 0 0 -1 undoes the page's downward y axis so glyphs stand upright, and the 0.3
            // shears them for a synthetic italic.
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
    void showGlyphs(DocFont& f, int begin, int end, double x, double y, double size,
                    double mmPerUnit, bool slanted) {
        // TrueType faces use the Identity-H encoding: each code is the glyph id in two bytes, high
        // byte first.
        if (f.trueType) {
            selectFont(f.resource, size);
            textLine(x, y, slanted);
            // Two bytes a glyph (its id), each escaped at worst.
            const size_t at = content.size();
            // Reserves room for the worst case: both bytes of every glyph escaped (4 bytes a
            // glyph), plus 5 bytes for "(" and ")Tj\n". The string is then shrunk to what was
            // used.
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
        // Drawn-outline glyphs can fall into different Type3 parts. Each run of one part needs its
        // own Tf and its own line start, so x moves on by the advances of the glyphs shown to
        // place the next run.
        int i = begin;
        while (i < end) {
            const int part = outlineCode(f, glyphs[size_t(i)].glyph) >> 8;
            selectFont(f.parts[size_t(part)].resource, size);
            textLine(x, y, slanted);
            content += '(';
            for (; i < end; ++i) {
                const uint16_t code = outlineCode(f, glyphs[size_t(i)].glyph);
                // A glyph of another part ends this run, and the outer loop picks it up.
                if ((code >> 8) != part) break;
                char buf[2];
                content.append(buf, size_t(putStringByte(buf, uint8_t(code)) - buf));
                x += glyphs[size_t(i)].advance * mmPerUnit;
            }
            content += ")Tj\n";
        }
    }

    void drawText(double x, double baseline, const FontFace& face, const QChar* s, qsizetype n,
                  QRgb colour);
    void drawShaped(double x, double baseline, const FontFace& face, const QString& text,
                    QRgb colour);
    void writeFonts();
    void writeTrueTypeFont(DocFont& f, int type0);
    void writeOutlineFonts(DocFont& f, std::map<int, int>* objects);
    int writeToUnicode(const std::vector<std::pair<uint32_t, char32_t>>& map, bool twoBytes);
};

// Maps each character to a glyph of the face's slots. Surrogate pairs are first joined into one
// character, and a lone surrogate goes on as itself. If any glyph is not Plain, the whole string
// goes to drawShaped instead.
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
    // Advances are in 64ths of a reference dot, so this converts them to millimetres.
    const double unit = face.mmPerDot() / 64.0;  // mm per advance unit
    // Runs of one face each; a glyph that stands for another character elsewhere in the
    // document, or an empty box, is read out of the file by the text it was drawn for.
    segments.clear();
    // Set when the ToUnicode maps can't give back this text; the text then gets an ActualText
    // span.
    bool actual = false;
    double at = x;
    DocFont* font = nullptr;
    int fontSlot = -1;
    for (int i = 0; i < int(glyphs.size()); ++i) {
        const ShapedGlyph& g = glyphs[size_t(i)];
        // A change of slot starts a new segment at the pen position reached so far.
        if (g.slot != fontSlot) {
            fontSlot = g.slot;
            font = &fontFor(ref.slot(g.slot).program);
            segments.push_back({i, i, g.slot, at});
        }
        segments.back().end = i + 1;
        if (g.missing) {
            // A missing glyph claims no character, so the ToUnicode map never gives the empty box
            // another character's text.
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
    // With ActualText, copying and searching yield the string as given, whatever the glyphs map
    // to.
    if (actual) {
        content += "/Span<</ActualText";
        appendTextString(content, QString(s, n));
        content += ">>BDC\n";
    }
    // Set when a synthetic-bold segment uses a Type3 face, whose procedures only fill and so
    // ignore the stroke of mode 2.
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
    // The second pass draws shifted left: an underline thickness of 50 at a 4 mm em gives a 0.1 mm
    // shift. The empty ActualText keeps the copy out of extracted text.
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

// Qt lays out the whole string as one line, and each glyph is placed at the position the layout
// gives it, scaled from reference dots to millimetres by k.
void PdfWriter::Impl::drawShaped(double x, double baseline, const FontFace& face,
                                 const QString& text, QRgb colour) {
    ReferenceFace& ref = face.reference();
    // Laid out in the reference font, which carries the reference device's resolution.
    QTextLayout layout(text, ref.font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    // When there is nothing to lay out, nothing is drawn, and neither BT nor the span is written.
    if (!line.isValid()) return;
    const double k = face.mmPerDot();
    const double size = face.emMm();
    // Glyph positions are measured from the line's top; subtracting this baseline makes them
    // relative to the baseline passed in.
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
        // The run's raw font picks the slot, and the slot picks the DocFont.
        const int slot = ref.slotOf(raw);
        DocFont& f = fontFor(ref.slot(slot).program);
        const QList<quint32> ids = run.glyphIndexes();
        const QList<QPointF> pos = run.positions();
        const QList<QPointF> adv = raw.advancesForGlyphIndexes(ids, QRawFont::UseDesignMetrics);
        for (qsizetype i = 0; i < ids.size() && i < pos.size(); ++i) {
            // Ids that don't fit in 16 bits, or that lie past the face's glyph count, are skipped
            // so they never index past advance.
            if (ids[i] > 0xFFFF || ids[i] >= f.advance.size()) continue;
            const uint16_t g = uint16_t(ids[i]);
            // The first sighting of a glyph records its design advance in 64ths of a dot, which
            // the font widths use later. No character is recorded, since the span already carries
            // the text.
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
    // Each glyph is shown alone at its own position, with one line start per glyph. glyphs holds
    // only that glyph, so showGlyphs can index 0.
    for (const Placed& p : placed) {
        const ReferenceFace::Slot& slot = ref.slot(p.slot);
        DocFont& f = fontFor(slot.program);
        boldness(slot, size, colour);
        glyphs.assign(1, ShapedGlyph{p.glyph, uint8_t(p.slot), false, f.advance[p.glyph], 0});
        showGlyphs(f, 0, 1, p.x, p.y, size, k / 64, slot.syntheticItalic);
    }
    content += "EMC\n";
}

// Builds a ToUnicode CMap that maps codes to UTF-16: two-byte codes for TrueType glyph ids,
// one-byte codes for Type3. Entries go in beginbfchar blocks of at most 100, the limit of the CMap
// format, so 250 entries give blocks of 100, 100 and 50. Returns the new stream's object number.
int PdfWriter::Impl::writeToUnicode(const std::vector<std::pair<uint32_t, char32_t>>& map,
                                    bool twoBytes) {
    std::string cmap =
        "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
        "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n";
    cmap += twoBytes ? "<0000><FFFF>\n" : "<00><FF>\n";
    cmap += "endcodespacerange\n";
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
            appendUtf16(cmap, map[k].second);
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    const int object = newObject();
    writeStream(object, cmap.data(), cmap.size());
    return object;
}

// Embeds a subset of a TrueType face's used glyphs as a Type0 font with one CIDFontType2
// descendant, written to object type0, which the caller numbers. A glyph counts as used when it
// has a recorded advance.
void PdfWriter::Impl::writeTrueTypeFont(DocFont& f, int type0) {
    const FontProgram& p = *f.program;
    std::vector<bool> used(f.advance.size(), false);
    int count = 0;
    for (size_t g = 0; g < used.size(); ++g)
        if (f.advance[g] >= 0) {
            used[g] = true;
            ++count;
        }
    // The tag, then "+", marks the embedded program as a subset.
    const std::string name =
        subsetTag(p.postScriptName(), f.serial, count) + '+' + p.postScriptName().toStdString();
    const FontProgram::Metrics& m = p.metrics();

    const QByteArray subset = subsetTrueType(p, used);
    int fontFile = 0;
    // An empty subset leaves the descriptor without FontFile2, so no font program is embedded.
    if (!subset.isEmpty()) {
        fontFile = newObject();
        std::string extra = "/Length1 ";
        appendInt(extra, subset.size());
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
        d += "/FontFile2 ";
        appendInt(d, fontFile);
        d += " 0 R";
    }
    d += ">>";
    writeObject(descriptor, d);

    // Widths in thousandths of an em. Readers take only a whole number for the default
    // width: the commonest width, rounded; every glyph of another width is listed.
    auto width = [](int32_t adv) { return adv / (64.0 * ReferenceFace::kDotsPerEm) * 1000; };
    // For example, widths of 500 for ten glyphs and 600 for three make DW 500, and only the three
    // 600 glyphs go into W. Ties go to the smaller advance, so the choice doesn't depend on hash
    // order.
    std::unordered_map<int32_t, int> frequency;
    for (size_t g = 0; g < used.size(); ++g)
        if (used[g]) ++frequency[f.advance[g]];
    int32_t common = 0;
    int most = -1;
    for (const auto& [adv, n] : frequency)
        if (n > most || (n == most && adv < common)) {
            common = adv;
            most = n;
        }
    const long long defaultWidth = std::llround(width(common));
    // A used glyph is listed when its exact width differs from the rounded default, so the
    // commonest width is listed too when rounding changed it, say 500.4.
    auto listed = [&](size_t g) {
        return used[g] && width(f.advance[g]) != static_cast<double>(defaultWidth);
    };
    std::string w = "[";
    size_t g = 0;
    // Consecutive listed ids form one "c [w …]" group: ids 3 and 4 with widths 500 and 612.5 give
    // 3[500 612.5]. An unlisted id ends the group.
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
    std::string c = "<</Type/Font/Subtype/CIDFontType2/BaseFont/" + name +
                    "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
                    "/FontDescriptor ";
    appendInt(c, descriptor);
    c += " 0 R/DW ";
    appendInt(c, defaultWidth);
    c += "/W";
    c += w;
    // The CIDToGIDMap is Identity because the codes shown are glyph ids.
    c += "/CIDToGIDMap/Identity>>";
    writeObject(cidFont, c);

    // Keyed by glyph id, to match the Identity-H codes.
    std::vector<std::pair<uint32_t, char32_t>> map;
    for (size_t k = 0; k < f.unicode.size(); ++k)
        if (f.unicode[k] != 0) map.emplace_back(uint32_t(k), f.unicode[k]);
    const int toUnicode = writeToUnicode(map, true);

    std::string t =
        "<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding/Identity-H/DescendantFonts[";
    appendInt(t, cidFont);
    t += " 0 R]/ToUnicode ";
    appendInt(t, toUnicode);
    t += " 0 R>>";
    writeObject(type0, t);
}

// Writes one Type3 font per part. Each glyph becomes a procedure stream that draws its outline,
// named /g1, /g2, … after its code. Each font's object number is recorded in objects under the
// part's resource.
void PdfWriter::Impl::writeOutlineFonts(DocFont& f, std::map<int, int>* objects) {
    // The outlines at 1000 pixels to the em: glyph space in thousandths of an em.
    QRawFont raw = f.program->raw();
    // A pixel size of 1000 makes outline coordinates thousandths of an em, matching the FontMatrix
    // of 0.001.
    raw.setPixelSize(1000);
    auto width = [](int32_t adv) { return adv / (64.0 * ReferenceFace::kDotsPerEm) * 1000; };
    for (const DocFont::Part& part : f.parts) {
        std::string procs = "<<", widths = "[", differences = "[1";
        QRectF box;
        std::vector<std::pair<uint32_t, char32_t>> map;
        for (size_t i = 0; i < part.glyphs.size(); ++i) {
            const uint16_t g = part.glyphs[i];
            const QPainterPath path = raw.pathForGlyph(g);
            const QRectF b = path.boundingRect();
            box = box.united(b);
            // A glyph that never got an advance counts as width 0.
            const double w = width(std::max(f.advance[g], 0));
            std::string proc;
            // d1 sets the glyph's width and bounding box. y is negated here and in the points
            // below because Qt's outlines run y downwards while glyph space runs upwards.
            appendNumber(proc, w);
            proc += " 0 ";
            appendNumber(proc, b.left(), 1);
            proc += ' ';
            appendNumber(proc, -b.bottom(), 1);
            proc += ' ';
            appendNumber(proc, b.right(), 1);
            proc += ' ';
            appendNumber(proc, -b.top(), 1);
            proc += " d1\n";
            for (int e = 0; e < path.elementCount(); ++e) {
                const QPainterPath::Element el = path.elementAt(e);
                auto point = [&](const QPainterPath::Element& p) {
                    appendNumber(proc, p.x, 2);
                    proc += ' ';
                    appendNumber(proc, -p.y, 2);
                    proc += ' ';
                };
                // A moveTo after the first element first closes the previous subpath with h.
                if (el.isMoveTo()) {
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
            // An empty outline, such as a space, draws nothing.
            if (path.elementCount() > 0) proc += "h f\n";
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
            // The one-byte code i + 1 maps to the glyph's character.
            if (f.unicode[g] != 0) map.emplace_back(uint32_t(i + 1), f.unicode[g]);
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
        // Differences starting at 1 names codes 1 … n as /g1 … /gn, matching FirstChar 1, LastChar
        // n and the order of Widths.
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

// Fonts are written after all pages, because pages can add glyphs until then. The one resource
// dictionary (object 3) that all pages share follows; std::map orders its /F entries by resource
// number.
void PdfWriter::Impl::writeFonts() {
    std::map<int, int> objects;  // resource number → font object
    for (const auto& f : fonts) {
        if (f->trueType) {
            const int type0 = newObject();
            writeTrueTypeFont(*f, type0);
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
    writeObject(kResources, r);
}

PdfWriter::PdfWriter() = default;

PdfWriter::~PdfWriter() {
    if (isOpen()) close();
}

// Any open document is closed first. The file is fully buffered with 1 MiB, and the header is
// written at once, so object offsets count it. Returns false only when the file can't be opened.
bool PdfWriter::open(const QString& path, const QString& title) {
    if (isOpen()) close();
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f) return false;
    d = std::make_unique<Impl>();
    d->file = f;
    d->title = title;
    std::setvbuf(f, nullptr, _IOFBF, 1 << 20);
    d->content.reserve(1 << 16);
    d->write("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n", 15);
    return true;
}

bool PdfWriter::isOpen() const {
    return d && d->file;
}

int PdfWriter::pageCount() const {
    // The open page counts too, so this is the number of the page being drawn.
    return d ? int(d->pageObjects.size()) + (d->pageOpen ? 1 : 0) : 0;
}

// Drawing calls made before newPage are ignored. This ends and queues the previous page, then
// resets the tracked state to what a new content stream starts with.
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
    // Maps millimetres with the origin at the top left: scale by points per mm, flip y, and move
    // the origin up by the page height. For example, a page 841.89 pt tall gives "2.834645669 0 0
    // -2.834645669 0 841.89 cm". "2 J" sets projecting square caps and "1 j" round joins.
    appendNumber(c, kPointsPerMm, 9);
    c += " 0 0 ";
    appendNumber(c, -kPointsPerMm, 9);
    c += " 0 ";
    appendNumber(c, heightPt);
    c += " cm\n2 J 1 j\n";
}

void PdfWriter::drawText(double x, double baseline, const FontFace& face, const QChar* text,
                         qsizetype length, QRgb colour) {
    // Empty text draws nothing, so no text object is opened.
    if (!isOpen() || !d->pageOpen || length <= 0) return;
    d->drawText(x, baseline, face, text, length, colour);
}

void PdfWriter::fillRect(double x, double y, double width, double height, QRgb colour) {
    // Any text object is closed before path operators. Coordinates are millimetres from the top
    // left, and a positive height extends downwards because of the page's flipped y axis.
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
    // Path operators may not appear inside a text object, so any open one is closed first.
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

// The open page is queued and the page thread drained before fonts and fixed objects are written,
// so only one thread writes. Returns false when any write, flush or close failed, with errno set
// to the first failure's or to EIO if none was recorded. The Impl is released either way, so the
// writer is closed afterwards.
bool PdfWriter::close() {
    if (!isOpen()) return false;
    Impl& i = *d;
    i.endPage();
    i.waitForPages();
    i.writeFonts();

    std::string pages = "<</Type/Pages/Count ";
    appendInt(pages, static_cast<long long>(i.pageObjects.size()));
    pages += "/Kids[";
    for (size_t k = 0; k < i.pageObjects.size(); ++k) {
        if (k) pages += ' ';
        appendInt(pages, i.pageObjects[k]);
        pages += " 0 R";
    }
    pages += "]>>";
    i.writeObject(kPages, pages);
    i.writeObject(kCatalog, "<</Type/Catalog/Pages 2 0 R>>");
    std::string info = "<</Title";
    appendTextString(info, i.title);
    info += "/Producer";
    appendTextString(info, i.title);
    info += "/CreationDate(D:";
    // The date is local time written as yyyyMMddHHmmss, with no time zone.
    info += QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
    info += ")>>";
    i.writeObject(kInfo, info);

    const uint64_t xref = i.written;
    // Size covers every object number handed out, including numbers never written.
    const int size = std::max<int>(i.nextObject, int(i.offsets.size()));
    std::string table = "xref\n0 ";
    appendInt(table, size);
    table += "\n0000000000 65535 f \n";
    char entry[24];
    // Each entry is exactly 20 bytes: a ten-digit offset, the generation, n or f, a space and a
    // newline. Numbers never written (offset 0) are marked free.
    for (int n = 1; n < size; ++n) {
        const uint64_t at = size_t(n) < i.offsets.size() ? i.offsets[size_t(n)] : 0;
        std::snprintf(entry, sizeof entry, "%010llu 00000 %c \n",
                      static_cast<unsigned long long>(at), at ? 'n' : 'f');
        table += entry;
    }
    table += "trailer\n<</Size ";
    appendInt(table, size);
    table += "/Root 1 0 R/Info 4 0 R>>\nstartxref\n";
    appendInt(table, static_cast<long long>(xref));
    table += "\n%%EOF\n";
    i.write(table);

    // A flush or close failure counts as a failure too, so data lost in the buffer is reported.
    if (std::fflush(i.file) != 0) i.fail();
    if (std::fclose(i.file) != 0) i.fail();
    i.file = nullptr;
    const bool ok = i.ok;
    const int error = i.error ? i.error : EIO;
    d.reset();
    if (!ok) errno = error;
    return ok;
}

}  // namespace platform
