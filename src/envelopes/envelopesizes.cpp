/*
 * Holds the table of envelope sizes with their postcode-box sets and text positions, and writes a
 * chosen size into the layout's base values. applyEnvelopeSize sets the paper, line lengths,
 * column pitch and envelope number, then calls writeTextPositions and, when the size has boxes,
 * writeBoxSet. For a Numbered size, the digit values written by writeTextPositions are then
 * replaced by those of the size's own box set.
 */
#include "envelopes/envelopesizes.h"

namespace envelopes {

namespace {

// In writeBoxSet, shift[i - 1] serves box i, so each list of five covers the boxes after the
// first.
const BoxSet kNumbered{9, 8, {3, 7, 11, 15, 19}, 9.5, 10, 10};
const BoxSet kSeven{15, 23, {5, 9.5, 14.2, 19, 24}, 15.3, 25, 11};
const BoxSet kNine{11.3f, 23, {3, 6, 9, 12, 15}, 12.1, 24.5, 9.5};
const BoxSet kB6{7.8f, 9.5, {3.5, 6.1, 8.7, 11.6, 14.9}, 8, 11.3, 9.3};
const BoxSet kC5{13.8f, 23, {3.8, 6.2, 9, 12, 15.2}, 14, 25, 9.3};

// Left / top of address, organisation (left only), department, receiver line, spare name and
// the two appendices.
struct TextPositions {
    // The values are in the order of the brace lists below.
    double addressLeft, addressTop, unitLeft, departmentLeft, departmentTop, nameLeft, nameTop,
        spareNameLeft, spareNameTop, appendix1Left, appendix1Top, appendix2Left, appendix2Top;
};
const TextPositions kNumberedText{53, 40, 53, 53, 58, 64, 67, 63, 76, 63, 85, 63, 94};
const TextPositions kC5Text{83, 50, 83, 83, 68, 94, 77, 93, 86, 93, 95, 93, 104};

}  // namespace

const std::vector<EnvelopeSize>& envelopeSizes() {
    using T = TextSet;
    // Built once on first use and returned by reference. An entry with a null box set leaves the
    // box positions as they were.
    static const std::vector<EnvelopeSize> sizes = {
        {"envelopDL", "一号信封 165*109", false, 165, 109, "1号165*109", "1号信封", 0, T::Numbered,
         &kNumbered, true, false},
        {"envelopC3", "二号信封 176*109", false, 176, 109, "2号176*109", "2号信封", 0, T::Numbered,
         &kNumbered, true, false},
        // The caption names the size it sets.
        {"envelopC4", "三号信封 187*109", false, 187, 109, "3号187*109", "3号信封", 0, T::Numbered,
         &kNumbered, true, false},
        {"envelopC5", "四号信封 220*110", false, 220, 110, "4号220*110", "4号信封", 0, T::Numbered,
         &kNumbered, true, false},
        {"envelopC6", "五号信封 231*110", false, 231, 110, "5号231*110", "5号信封", 0, T::Numbered,
         &kNumbered, true, false},
        {"envelopC65", "六号信封 230*120", false, 230, 120, "6号230*120", "6号信封", 0, T::Numbered,
         &kNumbered, true, false},
        {"envelopB4", "七号信封 231*159", false, 231, 159, "7号231*159", "7号信封", 0, T::Numbered,
         &kSeven, true, false},
        {"envelopB5", "八号信封 263*189", false, 263, 189, "8号263*189", "8号信封", 0, T::Numbered,
         &kNumbered, true, true},
        {"envelopB6", "九号信封 350*230", false, 350, 230, "9号350*230", "9号信封", 0, T::Numbered,
         &kNine, true, false},
        {"envelop信封", "十号信封 340*220", false, 340, 220, "10号340*220", "10号信封", 0,
         T::Numbered, &kNumbered, true, false},
        {"define_size", "自定义尺寸", false, 0, 0, "", "自定义信封", 0, T::Numbered, nullptr, true,
         false},
        {"B6_DL_ZL", "B6/DL/ZL/ 160*125", true, 160, 125, "B6/DL/ZL", "B6/DL/ZL", 15, T::Numbered,
         &kB6, true, false},
        {"C5_C4", "C5/C4/ 229*162", true, 229, 162, "C5/C4/ 229*162", "C5/C4", 20, T::C5C4, &kC5,
         false, false},
    };
    return sizes;
}

const BoxSet& numberedBoxes() {
    return kNumbered;
}

void writeTextPositions(TextSet set, layout::LayoutState& l, layout::EnvelopeState& e) {
    // Any set other than C5C4 takes the numbered positions.
    const TextPositions& p = set == TextSet::C5C4 ? kC5Text : kNumberedText;
    e.envAddressLeftBase = p.addressLeft;
    e.envAddressTopBase = p.addressTop;
    e.envUnitLeftBase = p.unitLeft;
    l.departmentLeftBase = p.departmentLeft;
    l.departmentTopBase = p.departmentTop;
    e.envNameLeftBase = p.nameLeft;
    e.envNameTopBase = p.nameTop;
    // Title offsets are reset to 0, since the title is placed after the name.
    l.titleLeftBase = 0;
    l.titleTopBase = 0;
    l.spareNameLeftBase = p.spareNameLeft;
    l.spareNameTopBase = p.spareNameTop;
    e.envAppendix1LeftBase = p.appendix1Left;
    e.envAppendix1TopBase = p.appendix1Top;
    e.envAppendix2LeftBase = p.appendix2Left;
    e.envAppendix2TopBase = p.appendix2Top;
    // Only the numbered text set writes digit positions here, and a box set written afterwards
    // overrides them.
    if (set == TextSet::Numbered) {
        l.lineSpacingBase = kNumbered.digitTop;
        e.envPostcodeLeftBase = kNumbered.digitLeft;
        e.envPostcodeSpacingBase = kNumbered.digitSpacing;
    }
}

void writeBoxSet(const BoxSet& set, float w, layout::LayoutState& l, layout::EnvelopeState& e,
                 bool digitsToo) {
    for (int i = 0; i < layout::kPostcodeBoxes; ++i) {
        e.postcodeBoxTop[i] = set.top;
        // Box 0 stands at left0, and box i at left0 + i·w + shift[i−1]. For example, left0 10, w 5
        // and shift[1] 2 put box 2 at 22.
        e.postcodeBoxLeft[i] =
            static_cast<float>(i == 0 ? set.left0 : set.left0 + i * w + set.shift[i - 1]);
    }
    if (!digitsToo) return;
    l.lineSpacingBase = set.digitTop;
    e.envPostcodeLeftBase = set.digitLeft;
    e.envPostcodeSpacingBase = set.digitSpacing;
}

void applyEnvelopeSize(const EnvelopeSize& size, float boxWidth, layout::LayoutState& l,
                       layout::EnvelopeState& e) {
    l.paperWidth = size.width;
    l.paperHeight = size.height;
    // A size with no line length (0) leaves both line lengths unchanged.
    if (size.lineChars > 0) {
        l.addressLineChars = static_cast<int16_t>(size.lineChars);
        l.unitLineChars = static_cast<int16_t>(size.lineChars);
    }
    if (size.setsColumnPitch) {
        // The column pitch is half the width, so a 229 mm envelope gives 114.5.
        l.columnPitch = static_cast<float>(size.width / 2);
        l.columnPitchBase = l.columnPitch;
    }
    e.envelopeNumber = QString::fromUtf8(size.number);
    writeTextPositions(size.text, l, e);
    if (size.boxes) writeBoxSet(*size.boxes, boxWidth, l, e);
    // Zeroed last: the organisation's top is an offset below the address block.
    e.envUnitTopBase = 0;
}

}  // namespace envelopes
