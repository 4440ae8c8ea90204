// The PDF file itself: numbers and strings as PDF writes them, numbered objects, compressed
// streams, the pages written by a thread of their own, and the cross-reference table.
#include "device/pdfwriterimpl.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>

namespace platform {

namespace pdf {

void appendInt(std::string& out, long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// A number with at most `decimals` decimals (0 … 9), without trailing zeros. Written by
// std::to_chars into a buffer sized for any double, so no precision can overrun it.
void appendNumber(std::string& out, double v, int decimals) {
    if (!std::isfinite(v)) v = 0;
    decimals = std::clamp(decimals, 0, 9);
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) {  // beyond any page: write the nearest whole number
        appendInt(out, roundToInt(std::clamp(v, -1e15, 1e15)));
        return;
    }
    char* end = r.ptr;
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
    if (um < 0) {
        out += '-';
        um = -um;
    }
    appendInt(out, um / 1000);
    int frac = int(um % 1000);
    if (frac == 0) return;
    char buf[4] = {'.', char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10)};
    int n = 4;
    while (buf[n - 1] == '0') --n;
    out.append(buf, size_t(n));
}

void appendHex16(std::string& out, uint32_t v) {
    static const char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(v >> shift) & 15];
}

// A text as a PDF text string (UTF-16 with its byte order mark), in hexadecimal.
void appendTextString(std::string& out, const QString& text) {
    out += "<FEFF";
    for (const QChar c : text) appendHex16(out, c.unicode());
    out += '>';
}

// A character as UTF-16 in hexadecimal (two units outside the basic plane).
void appendUtf16(std::string& out, char32_t c) {
    if (c < 0x10000) {
        appendHex16(out, c);
    } else {
        appendHex16(out, QChar::highSurrogate(c));
        appendHex16(out, QChar::lowSurrogate(c));
    }
}

}  // namespace pdf

using namespace pdf;

PdfWriter::Impl::~Impl() {
    waitForPages();
    if (zInit) deflateEnd(&zs);
    if (file) std::fclose(file);
}

void PdfWriter::Impl::write(const char* data, size_t n) {
    if (!file || n == 0) return;
    if (std::fwrite(data, 1, n, file) != n) fail();
    written += n;
}

void PdfWriter::Impl::beginObject(int number) {
    if (offsets.size() <= size_t(number)) offsets.resize(size_t(number) + 1, 0);
    offsets[size_t(number)] = written;
    std::string head;
    appendInt(head, number);
    head += " 0 obj\n";
    write(head);
}

void PdfWriter::Impl::writeObject(int number, const std::string& body) {
    beginObject(number);
    write(body);
    endObject();
}

// A stream object, compressed; `extra` goes into its dictionary.
void PdfWriter::Impl::writeStream(int number, const char* data, size_t n,
                                  const std::string& extra) {
    if (!zInit) {
        zInit = deflateInit(&zs, kCompression) == Z_OK;
    } else {
        deflateReset(&zs);
    }
    compressed.resize(deflateBound(&zs, uLong(n)));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs.avail_in = uInt(n);
    zs.next_out = reinterpret_cast<Bytef*>(compressed.data());
    zs.avail_out = uInt(compressed.size());
    const bool deflated = zInit && deflate(&zs, Z_FINISH) == Z_STREAM_END;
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

void PdfWriter::Impl::writePage(const Page& p) {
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

void PdfWriter::Impl::pageLoop() {
    std::unique_lock<std::mutex> lock(pageMutex);
    for (;;) {
        pageReady.wait(lock, [&] { return stopPages || !pendingPages.empty(); });
        if (pendingPages.empty()) return;
        Page p = std::move(pendingPages.front());
        pendingPages.pop_front();
        lock.unlock();
        writePage(p);
        p.content.clear();
        lock.lock();
        spareBuffers.push_back(std::move(p.content));
        pageTaken.notify_all();
    }
}

void PdfWriter::Impl::waitForPages() {
    if (!pageThread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(pageMutex);
        stopPages = true;
    }
    pageReady.notify_all();
    pageThread.join();
    stopPages = false;
}

void PdfWriter::Impl::endPage() {
    if (!pageOpen) return;
    pageOpen = false;
    endText();
    Page p;
    p.contents = newObject();
    p.object = newObject();
    p.width = pageWidth;
    p.height = pageHeight;
    pageObjects.push_back(p.object);
    if (!pageThread.joinable()) pageThread = std::thread([this] { pageLoop(); });
    std::unique_lock<std::mutex> lock(pageMutex);
    pageTaken.wait(lock, [&] { return pendingPages.size() < 2; });
    p.content.swap(content);
    if (!spareBuffers.empty()) {
        content.swap(spareBuffers.back());
        spareBuffers.pop_back();
    }
    pendingPages.push_back(std::move(p));
    lock.unlock();
    pageReady.notify_one();
}

PdfWriter::PdfWriter() = default;

PdfWriter::~PdfWriter() {
    if (isOpen()) close();
}

bool PdfWriter::open(const QString& path, const QString& title) {
    if (isOpen()) close();
    // A write past the file-size limit then fails (EFBIG) and is reported, and the unfinished
    // file removed, as on a full disk; the signal would end the program and leave it behind.
    std::signal(SIGXFSZ, SIG_IGN);
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f) return false;
    d = std::make_unique<Impl>();
    d->file = f;
    d->title = title;
    std::setvbuf(f, nullptr, _IOFBF, 1 << 20);
    d->content.reserve(1 << 16);
    // (Version 1.6: fonts embedded as OpenType.)
    d->write("%PDF-1.6\n%\xE2\xE3\xCF\xD3\n", 15);
    return true;
}

bool PdfWriter::isOpen() const {
    return d && d->file;
}

int PdfWriter::pageCount() const {
    return d ? int(d->pageObjects.size()) + (d->pageOpen ? 1 : 0) : 0;
}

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
    info += QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
    info += ")>>";
    i.writeObject(kInfo, info);

    const uint64_t xref = i.written;
    const int size = std::max<int>(i.nextObject, int(i.offsets.size()));
    std::string table = "xref\n0 ";
    appendInt(table, size);
    table += "\n0000000000 65535 f \n";
    char entry[24];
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
