// The 8-bit texts of an Excel 2.x-95 workbook (BIFF2-7) whose code page is 1200 (UTF-16). Gnumeric
// keeps that code page when it writes a workbook it read from a BIFF8 one as Excel 5.0/95, and
// writes each text (a cell's, a formula's text result, a sheet name, a number format) byte for
// byte when all its characters are ASCII, else as UTF-16LE, its count in bytes either way, without
// saying which. "He" and 效 are the same two bytes, so a text is read one way only where something
// tells:
//  - its own bytes: an odd count is byte for byte; a zero byte, a byte from 0x80 on or a control
//    character (0x01-0x1F, 0x7F) other than tab, line feed and carriage return is UTF-16. Gnumeric
//    writes those three byte for byte in an ASCII text (a line break in an address), so they tell
//    nothing; the other control characters are taken to be no part of a text a user wrote.
//  - else (an even count of printable ASCII bytes: untold) the told texts of its group, when they
//    are all byte for byte: a sheet's column below its first row, the sheet's first row (the
//    column names), the workbook's sheet names, the workbook's number formats. Texts told as
//    UTF-16 tell nothing of an untold one: "Ng" among Chinese names is as likely the surname as
//    李 (the same two bytes), while among ASCII texts a Chinese one whose bytes are all printable
//    is rare.
// Where nothing tells, the text is not read: its sheet, or the workbook, is refused.
#pragma once

#include "data/readers/xlsformat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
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

// The texts of one group: whether any is told byte for byte, any told UTF-16, any untold. An empty
// text tells nothing.
class XlsTextGroup {
public:
    void add(QByteArrayView bytes);
    // How a text of the group is written: as its bytes tell, else byte for byte where every told
    // text of the group is (one at least), else Untold.
    XlsTextWay wayOf(QByteArrayView bytes) const;
    // Whether an untold text of the group has nothing that tells.
    bool undecided() const { return untold_ && !allBytes(); }

private:
    bool allBytes() const { return bytes_ && !utf16_; }
    bool bytes_ = false, utf16_ = false, untold_ = false;
};

// The groups of a sheet's cell texts: each column's texts below the first row, and the first row.
// Columns past the last of a sheet (IV) belong to no group.
class XlsSheetTexts {
public:
    void add(uint32_t row, uint32_t col, QByteArrayView bytes);
    XlsTextWay wayOf(uint32_t row, uint32_t col, QByteArrayView bytes) const;
    bool undecided() const;

private:
    static constexpr uint32_t kColumns = 256;
    std::array<XlsTextGroup, kColumns + 1> groups_;  // the columns, then the first row
};

// The kinds of a workbook's number formats (their bytes, by format number) into *kinds. A format
// whose two readings are of one kind needs no telling, as only its kind is used; the numbers of
// those whose kind depends on how they are written, which nothing tells, go to *untold instead (a
// number shown in one of them is refused).
void xlsFormatKinds(const std::map<uint32_t, QByteArray>& formats,
                    std::map<uint32_t, XlsDateKind>* kinds, std::set<uint32_t>* untold);

}  // namespace platform::readers
