// The layout model of the label, envelope and format-1 address-book windows, each of which owns
// one of its own: every position, margin and spacing in millimetres, held as a base copy at 100 %
// (suffix Base) and a working copy that the previews and printers read; the eleven text-item fonts
// with their sizes at 100 %; the zoom.
#pragma once

#include "basic/textitemfont.h"

#include <array>
#include <cstdint>

namespace layout {

constexpr int kTextItems = 11;

struct LayoutState {
    double zoomFactor = 0;

    // Text items 1..11 (index 0 unused).
    std::array<platform::TextItemFont, kTextItems + 1> textItemFont{};
    std::array<double, kTextItems + 1> fontSizeBase{};

    // The sheet, envelope or address-book page at 100 % (single precision).
    float paperWidth = 0;
    float paperHeight = 0;

    // Layout value pairs: working copy and base copy.
    double columnPitch = 0, columnPitchBase = 0;
    double recordLeft = 0, recordLeftBase = 0;
    double thirdColumnShift = 0, thirdColumnShiftBase = 0;
    double wrapLine1Left = 0, wrapLine1LeftBase = 0;
    double wrapLine2Left = 0, wrapLine2LeftBase = 0;
    double postcodeLeft = 0, postcodeLeftBase = 0;
    double addressLeft = 0, addressLeftBase = 0;
    double unitLeft = 0, unitLeftBase = 0;
    double nameLeft = 0, nameLeftBase = 0;
    double titleLeft = 0, titleLeftBase = 0;
    double receiveWordLeft = 0, receiveWordLeftBase = 0;
    double codeLeft = 0, codeLeftBase = 0;
    double appendix1Left = 0, appendix1LeftBase = 0;
    double appendix2Left = 0, appendix2LeftBase = 0;
    double departmentLeft = 0, departmentLeftBase = 0;
    double spareNameLeft = 0, spareNameLeftBase = 0;
    double wrapLine1Top = 0, wrapLine1TopBase = 0;
    double wrapLine2Top = 0, wrapLine2TopBase = 0;
    double postcodeTop = 0, postcodeTopBase = 0;
    double addressTop = 0, addressTopBase = 0;
    double unitTop = 0, unitTopBase = 0;
    double nameTop = 0, nameTopBase = 0;
    double titleTop = 0, titleTopBase = 0;
    double receiveWordTop = 0, receiveWordTopBase = 0;
    double codeTop = 0, codeTopBase = 0;
    double appendix1Top = 0, appendix1TopBase = 0;
    double appendix2Top = 0, appendix2TopBase = 0;
    double departmentTop = 0, departmentTopBase = 0;
    double spareNameTop = 0, spareNameTopBase = 0;
    double lineSpacing = 0, lineSpacingBase = 0;
    double recordTop = 0, recordTopBase = 0;
    double topMargin = 0, topMarginBase = 0;

    // Never scaled.
    int16_t labelColumns = 0;
    int32_t labelsPerPage = 0;
    int16_t labelRows = 0;
    int16_t addressLineChars = 0;
    int16_t unitLineChars = 0;
    int16_t charStep = 0;
};

// A layout value pair by reference, for code that treats the pairs in a list.
struct PairRef {
    double* work;
    double* base;
};

// The eleven X offsets and the eleven Y offsets in the order the scaling procedures treat
// them: postcode, address, organisation, name, title, receive word, code, appendix 1,
// appendix 2, department, spare name.
std::array<PairRef, 11> itemLeftPairs(LayoutState& s);
std::array<PairRef, 11> itemTopPairs(LayoutState& s);

// Clears the styles of all eleven font records (bold, italic, strike-through, underline
// false; colour black); names and sizes stay.
void resetElementFontStyles(LayoutState& s);

}  // namespace layout
