/*
 * Converts between Windows code-page bytes and QString through iconv. codePageName maps a code
 * page number to an iconv name, and converterFor opens one converter per code page and direction
 * and caches it. decodeCodePage turns bytes into text with replacement characters for bad bytes,
 * and encodeCp936 turns text into code page 936 bytes. Both reset the cached converter's state
 * before use, since it is shared across calls.
 */
#include "basic/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

namespace platform {

// An unlisted code page gives an empty name, which converterFor replaces with GB18030.
const char* codePageName(int codePage) {
    switch (codePage) {
        case 936:
            return "GB18030";
        case 54936:
            return "GB18030";
        case 950:
            return "BIG5-HKSCS";
        case 932:
            return "CP932";
        case 949:
            return "CP949";
        case 437:
            return "CP437";
        case 850:
            return "CP850";
        case 852:
            return "CP852";
        case 866:
            return "CP866";
        case 865:
            return "CP865";
        case 861:
            return "CP861";
        case 874:
            return "CP874";
        case 1250:
            return "CP1250";
        case 1251:
            return "CP1251";
        case 1252:
            return "CP1252";
        case 1253:
            return "CP1253";
        case 1254:
            return "CP1254";
        case 1255:
            return "CP1255";
        case 1256:
            return "CP1256";
        case 1257:
            return "CP1257";
        case 1258:
            return "CP1258";
        case 10000:
            return "MACINTOSH";
        case 65001:
            return "UTF-8";
        default:
            return "";
    }
}

namespace {

// iconv_open's failure value; a failed open is cached like a working one, so it is not retried.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The converters by code page and direction, closed when the program ends.
struct ConverterCache {
    std::map<std::pair<int, bool>, iconv_t> converters;
    ~ConverterCache() {
        for (const auto& entry : converters)
            if (entry.second != kNoConverter) iconv_close(entry.second);
    }
};

// One converter per code page, opened on first use and kept for the run (single UI thread).
iconv_t converterFor(int codePage, bool toUnicode) {
    static ConverterCache cache;
    const auto key = std::make_pair(codePage, toUnicode);
    auto it = cache.converters.find(key);
    if (it != cache.converters.end()) return it->second;
    const char* name = codePageName(codePage);
    if (!*name) name = "GB18030";
    iconv_t cd = toUnicode ? iconv_open("UTF-16LE", name) : iconv_open(name, "UTF-16LE");
    cache.converters[key] = cd;
    return cd;
}

bool isAscii(const char* data, int size) {
    for (int i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80) return false;
    return true;
}

}  // namespace

QString decodeCodePage(const char* data, int size, int codePage) {
    if (size <= 0) return QString();
    // Bytes below 0x80 mean the same in Latin-1, so pure ASCII skips iconv.
    if (isAscii(data, size)) return QString::fromLatin1(data, size);
    if (codePage == 65001) return QString::fromUtf8(data, size);
    iconv_t cd = converterFor(codePage, true);
    // Without a converter every byte becomes the character of the same value.
    if (cd == kNoConverter) return QString::fromLatin1(data, size);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);

    // A first guess of one unit per byte plus four; the loop doubles it when iconv reports E2BIG.
    std::vector<char16_t> out(static_cast<size_t>(size) + 4);
    char* in = const_cast<char*>(data);
    size_t inLeft = static_cast<size_t>(size);
    char* outPtr = reinterpret_cast<char*>(out.data());
    size_t outLeft = out.size() * sizeof(char16_t);
    while (inLeft > 0) {
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // A result other than -1 means all input was converted.
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            const size_t used = out.size() * sizeof(char16_t) - outLeft;
            out.resize(out.size() * 2);
            // The write pointer is rebuilt from the bytes already used, as resize may move the
            // buffer.
            outPtr = reinterpret_cast<char*>(out.data()) + used;
            outLeft = out.size() * sizeof(char16_t) - used;
            continue;
        }
        // An invalid or truncated sequence: one replacement character, skip one byte.
        if (outLeft < sizeof(char16_t)) {
            const size_t used = out.size() * sizeof(char16_t) - outLeft;
            out.resize(out.size() * 2);
            outPtr = reinterpret_cast<char*>(out.data()) + used;
            outLeft = out.size() * sizeof(char16_t) - used;
        }
        const char16_t repl = 0xFFFD;
        std::memcpy(outPtr, &repl, sizeof repl);
        outPtr += sizeof repl;
        outLeft -= sizeof repl;
        // Skipping one byte and resetting the state lets conversion resume on the next byte; e.g.
        // an invalid byte between two valid characters yields those two characters with U+FFFD
        // between them.
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // The length counts only the units written, not the buffer's spare room.
    const size_t units = (out.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t);
    return QString(reinterpret_cast<const QChar*>(out.data()), static_cast<int>(units));
}

QByteArray encodeCp936(const QString& text) {
    if (text.isEmpty()) return QByteArray();
    iconv_t cd = converterFor(936, false);
    if (cd == kNoConverter) return text.toUtf8();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Four bytes per UTF-16 unit covers GB18030's longest sequence of four bytes per character, so
    // one iconv call has room for all of it.
    QByteArray out(text.size() * 4 + 4, '\0');
    char* in = reinterpret_cast<char*>(const_cast<QChar*>(text.constData()));
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    // The result is cut to the bytes iconv wrote.
    out.resize(out.size() - static_cast<int>(outLeft));
    return out;
}

}  // namespace platform
