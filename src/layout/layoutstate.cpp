/*
 * Gives the scaling code the eleven text-item X and Y pairs of a LayoutState as pointer lists it
 * can loop over, and clears the style flags of its eleven text-item fonts. The pair lists keep one
 * fixed item order, which is also their index order.
 */
#include "layout/layoutstate.h"

namespace layout {

// The pointers point into s, so the array is valid only while s lives; entry 0 is the postcode
// pair and entry 10 is the spare-name pair.
std::array<PairRef, 11> itemLeftPairs(LayoutState& s) {
    return {{{&s.postcodeLeft, &s.postcodeLeftBase},
             {&s.addressLeft, &s.addressLeftBase},
             {&s.unitLeft, &s.unitLeftBase},
             {&s.nameLeft, &s.nameLeftBase},
             {&s.titleLeft, &s.titleLeftBase},
             {&s.receiveWordLeft, &s.receiveWordLeftBase},
             {&s.codeLeft, &s.codeLeftBase},
             {&s.appendix1Left, &s.appendix1LeftBase},
             {&s.appendix2Left, &s.appendix2LeftBase},
             {&s.departmentLeft, &s.departmentLeftBase},
             {&s.spareNameLeft, &s.spareNameLeftBase}}};
}

// Same item order as itemLeftPairs, so index i of both arrays names the same text item.
std::array<PairRef, 11> itemTopPairs(LayoutState& s) {
    return {{{&s.postcodeTop, &s.postcodeTopBase},
             {&s.addressTop, &s.addressTopBase},
             {&s.unitTop, &s.unitTopBase},
             {&s.nameTop, &s.nameTopBase},
             {&s.titleTop, &s.titleTopBase},
             {&s.receiveWordTop, &s.receiveWordTopBase},
             {&s.codeTop, &s.codeTopBase},
             {&s.appendix1Top, &s.appendix1TopBase},
             {&s.appendix2Top, &s.appendix2TopBase},
             {&s.departmentTop, &s.departmentTopBase},
             {&s.spareNameTop, &s.spareNameTopBase}}};
}

void resetElementFontStyles(LayoutState& s) {
    // The loop starts at 1 because slot 0 of textItemFont is unused and is left as it is.
    for (int k = 1; k <= kTextItems; ++k) {
        auto& f = s.textItemFont[k];
        f.FontBold = false;
        f.FontItalic = false;
        f.FontStrikethru = false;
        f.FontUnderline = false;
        // Only the colour and the four style flags are reset; font names and FontSize are not
        // touched.
        f.ForeColor = 0;
    }
}

}  // namespace layout
