// The envelope window's layout: the envelope's own text positions and postcode digits (each a
// working copy and a base copy at 100 %), the postcode boxes and the envelope's number, beside
// the layout values of the kind every print window has (line spacing, wrap lines, title,
// department, spare name, column values, fonts, paper, line lengths, zoom), the size caption
// and the envelope's place. The envelope window owns one; its adjustment window and saved
// layouts reach it through the window.
#pragma once

#include "layout/layoutstate.h"

#include <QString>

#include <array>
#include <cstdint>

namespace layout {

constexpr int kPostcodeBoxes = 6;

struct EnvelopeState {
    // Postcode digits: digit i stands at envPostcodeLeft + (i - 1) * envPostcodeSpacing +
    // postcodeDigitOffset[i] (i = 1..6, index 0 unused); their Y is the shared lineSpacing.
    double envPostcodeLeft = 0, envPostcodeLeftBase = 0;
    double envPostcodeSpacing = 0, envPostcodeSpacingBase = 0;
    std::array<double, 7> postcodeDigitOffset{};
    std::array<double, 7> postcodeDigitOffsetBase{};

    // Text positions on the envelope, millimetres.
    double envAddressLeft = 0, envAddressLeftBase = 0;
    double envAddressTop = 0, envAddressTopBase = 0;
    double envUnitLeft = 0, envUnitLeftBase = 0;
    double envUnitTop = 0, envUnitTopBase = 0;
    double envNameLeft = 0, envNameLeftBase = 0;
    double envNameTop = 0, envNameTopBase = 0;
    double envReceiveWordLeft = 0, envReceiveWordLeftBase = 0;
    double envReceiveWordTop = 0, envReceiveWordTopBase = 0;
    double envCodeLeft = 0, envCodeLeftBase = 0;
    double envCodeTop = 0, envCodeTopBase = 0;
    double envAppendix1Left = 0, envAppendix1LeftBase = 0;
    double envAppendix1Top = 0, envAppendix1TopBase = 0;
    double envAppendix2Left = 0, envAppendix2LeftBase = 0;
    double envAppendix2Top = 0, envAppendix2TopBase = 0;

    // The six postcode boxes of the preview at 100 % (single precision; the boxes on the
    // picture carry the working geometry), and their shift.
    std::array<float, kPostcodeBoxes> postcodeBoxTop{};
    std::array<float, kPostcodeBoxes> postcodeBoxLeft{};
    std::array<float, kPostcodeBoxes> postcodeBoxWidth{};
    std::array<float, kPostcodeBoxes> postcodeBoxHeight{};
    double postcodeBoxShiftX = 0, postcodeBoxShiftY = 0;
    float postcodeBoxShiftXBase = 0, postcodeBoxShiftYBase = 0;

    // The current envelope size as saved layouts name it ("5号信封").
    QString envelopeNumber;
};

// The whole layout of the envelope window, as one value.
struct EnvelopeLayout {
    // The values of the kind every print window has, and the envelope's own.
    LayoutState layout;
    EnvelopeState envelope;
    // The size caption (the window's Text1) and the envelope's place in the preview, which is
    // also its print offset (millimetres, single precision; the zoom never changes it).
    QString sizeCaption;
    float left = 0;
    float top = 0;
};

}  // namespace layout
