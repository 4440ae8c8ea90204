// The envelope sizes of the menus 信封尺寸 and 新信封尺寸: each size's paper, captions, line
// lengths, text positions, postcode boxes and digits, written into the base copies of the
// envelope layout.
#pragma once

#include "layout/envelopestate.h"
#include "layout/layoutstate.h"

#include <array>
#include <vector>

namespace envelopes {

// The text positions a size writes: the numbered set (一号 to 十号, B6/DL/ZL) or the C5/C4 set.
enum class TextSet { Numbered, C5C4 };

// A set of postcode boxes and digits. Box i stands at left0 + i * w + shift[i - 1] (w the box
// width at 100 %), every box at `top`; the digits at digitTop, from digitLeft, digitSpacing
// apart.
struct BoxSet {
    float top;
    double left0;
    std::array<double, 5> shift;
    double digitTop, digitLeft, digitSpacing;
};

struct EnvelopeSize {
    const char* item;         // the menu item's name
    const char* caption;      // its caption
    bool newSizes;            // in the menu 新信封尺寸
    float width, height;      // mm; 0 for the user-defined size
    const char* sizeCaption;  // Text1
    const char* number;       // envelopeNumber
    int lineChars;            // characters per address and organisation line; 0 leaves them
    TextSet text;
    const BoxSet* boxes;
    bool setsColumnPitch;  // columnPitch := half the width (all but C5/C4)
    bool toCorner;         // the envelope goes to the sheet area's top-left corner (八号)
};

// The thirteen sizes in menu order: 一号 … 十号, 自定义尺寸, B6/DL/ZL, C5/C4.
const std::vector<EnvelopeSize>& envelopeSizes();
inline constexpr int kSize5 = 4;        // 五号
inline constexpr int kCustomSize = 10;  // 自定义尺寸

// The numbered box set (the boxes of 一号 to 六号, 八号, 十号; digits 9.5, 10, 10).
const BoxSet& numberedBoxes();

// Writes a text set's positions into the base copies (the organisation's gap excepted), with
// the numbered digit values for the numbered set.
void writeTextPositions(TextSet set, layout::LayoutState& l, layout::EnvelopeState& e);
// Writes a box set's box tops and lefts (single precision) for box width `w`; with
// `digitsToo` also its digit values.
void writeBoxSet(const BoxSet& set, float w, layout::LayoutState& l, layout::EnvelopeState& e,
                 bool digitsToo = true);

// What a fixed size writes into the layout (no window): the paper, the line lengths, the
// column pitch, the number, the text positions, the boxes and digits, the organisation's gap 0.
void applyEnvelopeSize(const EnvelopeSize& size, float boxWidth, layout::LayoutState& l,
                       layout::EnvelopeState& e);

}  // namespace envelopes
