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
//  - else (an even count of printable ASCII bytes, tab and line breaks, whose UTF-16 units lie in
//    U+0900-U+0DFF, for a tab or line break as the high byte, or in U+2000-U+7EFF) it is byte
//    for byte where one of its units has no code in code page 936 (GBK: its one- and two-byte
//    codes, as the program's decoder knows them) and is no character this program's users type
//    into a text. Every CJK ideograph whose two bytes are printable has a GBK code, and so does
//    most text they type. A unit GBK lacks tells only
//    - in U+3000-U+4DBF (CJK symbols and punctuation, kana, Bopomofo, Hangul compatibility
//      letters, Kanbun, enclosed CJK letters and months, CJK compatibility, CJK extension A):
//      two digits, or a digit and a letter, land there, so postcodes, phone numbers and sheet
//      names are told (100051 is 〱〰ㄵ, OK 䭏, Sheet1 桓敥ㅴ); of the digit pairs only "12" (㈱)
//      has a GBK code. A character there that GBK lacks is read as its two bytes: a rare one
//      of CJK extension A (GBK codes a few of them), such as 㑁 ("A4"), or a rare symbol,
//      such as the circled numbers ㉑-㉟ ("Q2"-"_2") or 〰 ("00");
//    - in U+0900-U+0DFF (Indic scripts) and U+2C00-U+2DFF (Glagolitic, Latin Extended-C, Coptic,
//      Georgian Supplement, Tifinagh, Ethiopic Extended, Cyrillic Extended-A): letters of
//      scripts the program's users do not write, where a tab or line break, or ',' or '-',
//      lands as the high byte ("a\r\nb" is ൡ戊; yyyy-mm-dd holds U+2D6D, 010-12345678 U+2D30);
//    - in U+2070-U+209F (superscripts and subscripts): where a letter from p to z and a space
//      land, as in pinyin names ("Liu Yang" holds ⁵); signs of science notation (H⁺, 10⁻⁵), not
//      of the addresses and names this program prints;
//    - in U+2E00-U+2FFF (supplementary punctuation, CJK radicals supplement, Kangxi radicals,
//      ideographic description characters) and U+203F-U+205E (rare marks: ⁎ ⁏ ⁑ ⁕ ...) but ⁄
//      and ⁉: characters nobody types, as an input method gives the ideograph, never its
//      radical or a description of it, and the marks belong to old manuscripts and scholarly
//      editions. A character before '.' or '/' lands in the first ("C.P." holds U+2E43,
//      m/d/yy the radical U+2F6D), a capital before a space in the second ("SUN Lili" holds ⁎,
//      "HOU Ping" ⁕); ⁄ (a fraction slash, "D ") and ⁉ ("I ") are typed, so they tell nothing;
//    - elsewhere in U+2000-U+2BFF only where it is no typed character at all: a code point
//      assigned to none (in Qt's Unicode data), an invisible format control or a line or
//      paragraph separator, where a letter or '.' before a space lands ("Zhang Li" holds
//      U+2067, "No. 12" U+202E). The rest there are symbols users type (punctuation, letter-like
//      symbols, number forms, arrows, mathematical and technical signs, enclosed alphanumerics,
//      box drawing, shapes, miscellaneous symbols, dingbats ...): read as letters, 华为™ (4E 53
//      3A 4E 22 21) would print as `NS:N"!`, ♥ as `e&`, • as `" `, so they tell nothing.
// The texts around a text never tell it: a Chinese text whose two-byte units are all printable
// has the very bytes of a text of letters (周杰 is "hTpg"), as likely among pinyin names as
// anywhere. Where nothing tells (He, Ng, no, 张三, 华为™, ♥), the text is not read: its sheet, or
// the workbook for a sheet name, is refused.
// A number format of printable bytes only (0x20-0x7E) is byte for byte whatever its units: read
// as UTF-16 it would hold no ASCII character, so no format code (no 0 # ? @, no General, no d m y
// h s) and would show no number, and no writer writes such a format. So dd, yyyy, yyyy/m/d and
// hh are told; a format with any other byte is told as a text is.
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

// The kinds of a workbook's number formats (their bytes, by format number) into *kinds, each read
// as told above. A format nothing tells whose two readings are of one kind needs no telling, as
// only its kind is used; the numbers of those whose kind depends on how they are written go to
// *untold instead (a number shown in one of them is refused).
void xlsFormatKinds(const std::map<uint32_t, QByteArray>& formats,
                    std::map<uint32_t, XlsDateKind>* kinds, std::set<uint32_t>* untold);

}  // namespace platform::readers
