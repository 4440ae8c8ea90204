#include "data/readers/xlstext.h"

#include "data/readers/textdecoder.h"

#include <algorithm>
#include <array>
#include <bitset>

namespace platform::readers {

namespace {

// An unassigned code point, or an invisible format control or line or paragraph separator.
bool untyped(char32_t u) {
    switch (QChar::category(u)) {
        case QChar::Other_NotAssigned:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            return false;
    }
}

// A bit for each UTF-16 unit that tells a text of printable bytes, tab and line breaks to be byte
// for byte (xlstext.h says which and why), made once from the program's decoder.
class TellsBytes {
public:
    TellsBytes() {
        // The units with a one- or two-byte code in code page 936. Surrogates have none (GBK
        // codes no supplementary character), nor do the two-byte codes the decoder cannot read
        // (U+FFFD).
        std::bitset<65536> cp936;
        for (char16_t u = 0; u < 0x80; ++u) cp936.set(u);
        const TextDecoder decoder(936);
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F) continue;
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const QString s = decoder.decode(pair, 2);
                if (s.size() == 1 && s[0] != QChar::ReplacementCharacter && !s[0].isSurrogate())
                    cp936.set(s[0].unicode());
            }
        }
        // The units GBK lacks in each range; in the symbols' ranges only those that are no
        // character a user types.
        auto mark = [&](char32_t first, char32_t last, bool untypedOnly) {
            for (char32_t u = first; u <= last; ++u)
                if (!cp936.test(u) && (!untypedOnly || untyped(u)))
                    bits_[u / 64] |= uint64_t(1) << (u % 64);
        };
        mark(0x3000, 0x4DBF, false);
        mark(0x0900, 0x0DFF, false);
        mark(0x2C00, 0x2DFF, false);
        mark(0x2070, 0x209F, false);
        mark(0x2E00, 0x2FFF, false);
        mark(0x203F, 0x2043, false);  // U+203F-U+205E but ⁄ (U+2044) and ⁉ (U+2049)
        mark(0x2045, 0x2048, false);
        mark(0x204A, 0x205E, false);
        mark(0x2000, 0x2BFF, true);
    }
    bool tells(char16_t u) const { return (bits_[u / 64] >> (u % 64)) & 1; }

private:
    std::array<uint64_t, 65536 / 64> bits_{};
};

const TellsBytes& tellsBytes() {
    static const TellsBytes table;
    return table;
}

}  // namespace

XlsTextWay xlsTextWay(QByteArrayView bytes) {
    if (bytes.size() % 2 == 1 || bytes.isEmpty()) return XlsTextWay::Bytes;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x7F || (b < 0x20 && b != '\t' && b != '\n' && b != '\r'))
            return XlsTextWay::Utf16;
    }
    // Every unit's bytes are printable, tab or line breaks, so none is a surrogate (D800-DFFF).
    const TellsBytes& table = tellsBytes();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); i += 2)
        if (table.tells(static_cast<char16_t>(p[i] | (p[i + 1] << 8)))) return XlsTextWay::Bytes;
    return XlsTextWay::Untold;
}

QString xlsText(QByteArrayView bytes, XlsTextWay way) {
    switch (way) {
        case XlsTextWay::Bytes:
            return QString::fromLatin1(bytes.data(), bytes.size());
        case XlsTextWay::Utf16: {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
            QString text(bytes.size() / 2, Qt::Uninitialized);
            for (qsizetype i = 0; i < text.size(); ++i)
                text[i] = QChar(static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
            return text;
        }
        case XlsTextWay::Untold:
            break;
    }
    return QString();
}

void xlsFormatKinds(const std::map<uint32_t, QByteArray>& formats,
                    std::map<uint32_t, XlsDateKind>* kinds, std::set<uint32_t>* untold) {
    for (const auto& [index, bytes] : formats) {
        // Printable bytes only: as UTF-16 no character would be ASCII, so no format code at all.
        const bool printableOnly = std::all_of(bytes.begin(), bytes.end(),
                                               [](char ch) { return ch >= 0x20 && ch <= 0x7E; });
        const XlsTextWay way = printableOnly ? XlsTextWay::Bytes : xlsTextWay(bytes);
        if (way != XlsTextWay::Untold) {
            (*kinds)[index] = xlsFormatKind(xlsText(bytes, way));
            continue;
        }
        const XlsDateKind kind = xlsFormatKind(xlsText(bytes, XlsTextWay::Bytes));
        if (kind == xlsFormatKind(xlsText(bytes, XlsTextWay::Utf16)))
            (*kinds)[index] = kind;
        else
            untold->insert(index);
    }
}

}  // namespace platform::readers
