// Text decoding for the code pages the program meets: CP936 (GBK, decoded as GB18030, its
// superset) for Chinese dBase tables, Jet 3 files and the user guide, and the Windows and DOS
// code pages a file may name.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Decodes bytes in a Windows code page (936, 950, 932, 949, 1250..1258, 437, 850, 866, ...).
// Unknown code pages decode as CP936. Invalid sequences become U+FFFD; never fails.
QString decodeCodePage(const char* data, int size, int codePage);
inline QString decodeCodePage(const QByteArray& bytes, int codePage) {
    return decodeCodePage(bytes.constData(), bytes.size(), codePage);
}
inline QString decodeCp936(const QByteArray& bytes) {
    return decodeCodePage(bytes, 936);
}

// Encodes text into CP936 (GB18030 for characters GBK lacks).
QByteArray encodeCp936(const QString& text);

// The iconv name of a Windows code page, or an empty text when it is not known.
const char* codePageName(int codePage);

}  // namespace platform
