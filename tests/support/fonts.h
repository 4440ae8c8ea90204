// A text item's font built field by field, for tests.
#pragma once

#include "basic/textitemfont.h"

inline platform::TextItemFont makeFont(const char* name, double size, bool bold, bool italic,
                                       bool strike, bool underline, int32_t colour) {
    platform::TextItemFont f;
    f.FontName = QString::fromUtf8(name);
    f.FontSize = size;
    f.FontBold = bold;
    f.FontItalic = italic;
    f.FontStrikethru = strike;
    f.FontUnderline = underline;
    f.ForeColor = colour;
    return f;
}
