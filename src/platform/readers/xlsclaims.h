// What an .xls file claims about the size of its sheets, read before FreeXL is given the file:
// FreeXL sizes its cell table from each sheet's DIMENSIONS record (and its string table from
// the SST record) and allocates it in full, so a few hundred bytes claiming 65 536 rows x 256
// columns would take hundreds of megabytes. This walks the compound file to the workbook
// stream ("Workbook" for BIFF8, "Book" for BIFF5) and adds up those claims, without trusting
// any count or chain in it. It also looks for the damage that FreeXL itself reads past.
#pragma once

#include "platform/readers/bytesource.h"

#include <cstdint>

namespace platform::readers {

struct XlsClaims {
    bool found = false;        // a workbook stream was found and scanned
    uint64_t cells = 0;        // sum over the sheets of rows x columns
    uint64_t strings = 0;      // largest count of shared strings
    uint64_t streamBytes = 0;  // size of the workbook streams read
    bool damaged = false;      // a structure FreeXL would read past (a name or text that
                               // claims more bytes than its field or record holds)
};

XlsClaims xlsClaims(ByteSource& file);

}  // namespace platform::readers
