// The font of one printed text item: the seven fields in the order the layouts store them.
#pragma once

#include <QString>

#include <cstdint>

namespace platform {

struct TextItemFont {
    bool FontBold = false;
    bool FontItalic = false;
    QString FontName;
    double FontSize = 0;  // points; the working size (base size times the zoom)
    bool FontStrikethru = false;
    bool FontUnderline = false;
    int32_t ForeColor = 0;  // colour number as stored: 0x00BBGGRR, 0 is black

    bool operator==(const TextItemFont& o) const {
        return FontBold == o.FontBold && FontItalic == o.FontItalic && FontName == o.FontName &&
               FontSize == o.FontSize && FontStrikethru == o.FontStrikethru &&
               FontUnderline == o.FontUnderline && ForeColor == o.ForeColor;
    }
    bool operator!=(const TextItemFont& o) const { return !(*this == o); }
};

}  // namespace platform
