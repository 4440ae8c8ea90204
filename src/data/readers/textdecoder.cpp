#include "data/readers/textdecoder.h"

#include "basic/encoding.h"

#include <QByteArray>

#include <vector>

namespace platform::readers {

namespace {

constexpr int kLeadFirst = 0x81, kLeadLast = 0xFE;
constexpr int kTrailFirst = 0x40, kTrailLast = 0xFE;
constexpr int kTrailCount = kTrailLast - kTrailFirst + 1;

bool isTrail(int b) {
    return b >= kTrailFirst && b <= kTrailLast && b != 0x7F;
}

// UTF-16 unit of every two-byte CP936 character (0 where the pair is not one), built once
// through the same decoder that decodeCodePage uses.
const std::vector<char16_t>& gbkTable() {
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(static_cast<size_t>(kLeadLast - kLeadFirst + 1) * kTrailCount, 0);
        QByteArray all;
        for (int lead = kLeadFirst; lead <= kLeadLast; ++lead)
            for (int trail = kTrailFirst; trail <= kTrailLast; ++trail)
                if (isTrail(trail)) {
                    all.append(static_cast<char>(lead));
                    all.append(static_cast<char>(trail));
                }
        const QString decoded = decodeCodePage(all, 936);
        if (decoded.size() * 2 == all.size()) {
            int i = 0;
            for (int lead = kLeadFirst; lead <= kLeadLast; ++lead)
                for (int trail = kTrailFirst; trail <= kTrailLast; ++trail)
                    if (isTrail(trail)) {
                        const char16_t u = decoded.at(i++).unicode();
                        if (u != 0xFFFD && !QChar::isSurrogate(u))
                            t[(lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst)] = u;
                    }
        }
        return t;
    }();
    return table;
}

// The bytes of UTF-8 text less a character cut short at its end (a field cut to its width).
int completeUtf8(const unsigned char* p, int size) {
    for (int back = 1; back <= 3 && back <= size; ++back) {
        const unsigned b = p[size - back];
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

}  // namespace

QString TextDecoder::decode(const char* data, int size) const {
    if (size <= 0) return QString();
    if (codePage_ == 65001) {
        QString text = QString::fromUtf8(
            data, completeUtf8(reinterpret_cast<const unsigned char*>(data), size));
        // The decoder reserves a unit per byte; a table holds millions of values.
        if (text.capacity() > text.size()) text.squeeze();
        return text;
    }
    if (codePage_ != 936) return decodeCodePage(data, size, codePage_);
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const std::vector<char16_t>& table = gbkTable();
    QString out(size, Qt::Uninitialized);
    QChar* o = out.data();
    int n = 0;
    for (int i = 0; i < size;) {
        const int b = p[i];
        if (b < 0x80) {
            o[n++] = QChar(static_cast<char16_t>(b));
            ++i;
            continue;
        }
        if (b >= kLeadFirst && b <= kLeadLast && i + 1 < size && isTrail(p[i + 1])) {
            const char16_t u = table[(b - kLeadFirst) * kTrailCount + (p[i + 1] - kTrailFirst)];
            if (u) {
                o[n++] = QChar(u);
                i += 2;
                continue;
            }
        }
        // Four-byte GB18030 sequences and invalid bytes: the general decoder decides.
        return decodeCodePage(data, size, codePage_);
    }
    out.resize(n);
    return out;
}

}  // namespace platform::readers
