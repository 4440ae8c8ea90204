// The 8-bit texts of an Excel 2.x-95 workbook (BIFF2-7) whose code page is 1200 (UTF-16). Gnumeric
// keeps that code page when it writes a workbook it read from a BIFF8 one as Excel 5.0/95, and
// writes each text (a cell's, a formula's text result, a sheet name, a number format) byte for
// byte when all its characters are ASCII, else as UTF-16LE, its count in bytes either way, without
// saying which. "He" and 效 are the same two bytes, so a text is read one way only where its own
// bytes tell:
//  - an odd count is byte for byte;
//  - a zero byte, a byte from 0x80 on or a control character (0x01-0x1F, 0x7F) other than tab,
//    line feed and carriage return is UTF-16. Gnumeric writes those three byte for byte in an
//    ASCII text (a line break in an address), so they tell nothing; the other control
//    characters are taken to be no part of a text a user wrote;
//  - else (an even count of printable ASCII bytes, tab and line breaks) a UTF-16 reading holding
//    a character that code page 936 (GBK: its one- and two-byte codes, as the program's decoder
//    knows them) has no code for is byte for byte: the program's users write text that code
//    page holds, and every CJK ideograph whose two bytes are printable has a code in it. This
//    tells almost every digit text (100051 would be 〱〰ㄵ), phone numbers, Sheet1, yyyy-mm-dd.
//    A character of CJK extension A (GBK codes only a few of them) whose two bytes are
//    printable is read as those two letters.
// The texts around a text never tell it: a Chinese text whose two-byte units are all printable
// has the very bytes of a text of letters (周杰 is "hTpg"), as likely among pinyin names as
// anywhere. Where nothing tells (He, Ng, no, 张三), the text is not read: its sheet, or the
// workbook for a sheet name, is refused.
#pragma once

#include "data/readers/xlsformat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <map>
#include <set>

namespace platform::readers {

enum class XlsTextWay : unsigned char {
    Untold,  // nothing in its bytes tells
    Bytes,   // byte for byte (an empty text too, which is empty either way)
    Utf16,   // UTF-16LE
};

// How a text is written, as its own bytes tell.
XlsTextWay xlsTextWay(QByteArrayView bytes);

// The text written `way` (Bytes or Utf16; Untold gives no text).
QString xlsText(QByteArrayView bytes, XlsTextWay way);

// The kinds of a workbook's number formats (their bytes, by format number) into *kinds. A format
// whose two readings are of one kind needs no telling, as only its kind is used; the numbers of
// those whose kind depends on how they are written, which nothing tells, go to *untold instead (a
// number shown in one of them is refused).
void xlsFormatKinds(const std::map<uint32_t, QByteArray>& formats,
                    std::map<uint32_t, XlsDateKind>* kinds, std::set<uint32_t>* untold);

}  // namespace platform::readers
