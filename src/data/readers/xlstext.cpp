#include "data/readers/xlstext.h"

namespace platform::readers {

XlsTextWay xlsTextWay(QByteArrayView bytes) {
    if (bytes.size() % 2 == 1 || bytes.isEmpty()) return XlsTextWay::Bytes;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x7F || (b < 0x20 && b != '\t' && b != '\n' && b != '\r'))
            return XlsTextWay::Utf16;
    }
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

void XlsTextGroup::add(QByteArrayView bytes) {
    if (bytes.isEmpty()) return;
    switch (xlsTextWay(bytes)) {
        case XlsTextWay::Bytes:
            bytes_ = true;
            break;
        case XlsTextWay::Utf16:
            utf16_ = true;
            break;
        case XlsTextWay::Untold:
            untold_ = true;
            break;
    }
}

XlsTextWay XlsTextGroup::wayOf(QByteArrayView bytes) const {
    const XlsTextWay own = xlsTextWay(bytes);
    if (own != XlsTextWay::Untold) return own;
    return allBytes() ? XlsTextWay::Bytes : XlsTextWay::Untold;
}

void XlsSheetTexts::add(uint32_t row, uint32_t col, QByteArrayView bytes) {
    if (col < kColumns) groups_[row == 0 ? kColumns : col].add(bytes);
}

XlsTextWay XlsSheetTexts::wayOf(uint32_t row, uint32_t col, QByteArrayView bytes) const {
    if (col >= kColumns) return xlsTextWay(bytes);
    return groups_[row == 0 ? kColumns : col].wayOf(bytes);
}

bool XlsSheetTexts::undecided() const {
    for (const XlsTextGroup& g : groups_)
        if (g.undecided()) return true;
    return false;
}

void xlsFormatKinds(const std::map<uint32_t, QByteArray>& formats,
                    std::map<uint32_t, XlsDateKind>* kinds, std::set<uint32_t>* untold) {
    XlsTextGroup group;
    for (const auto& f : formats) group.add(f.second);
    for (const auto& [index, bytes] : formats) {
        const XlsTextWay way = group.wayOf(bytes);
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
