// One row of labels as every label renderer draws it: the eleven text items of each label on
// its text lines, line by line across the row, each item in the font of its text item. A row
// of wrapped labels adds the address wrap line and the organisation wrap line, which move the
// lines below them down.
#pragma once

#include "device/canvas.h"
#include "layout/layoutstate.h"
#include "render/receiverline.h"
#include "render/runstep.h"

#include <QString>

namespace labels {

// The texts of one label as drawn (the address and the organisation already cut, padded or
// split by the renderer). A label without a record keeps the renderer's cleared texts.
struct LabelTexts {
    QString postcode;
    QString appendix1;
    QString appendix2;
    QString address;      // the address line
    QString addressRest;  // wrapped labels: the rest of the address, for the address wrap line
    QString unit;         // the organisation line
    QString unitRest;     // wrapped labels: the rest of the organisation
    QString department;
    QString spareName;
    render::ReceiverLine receiver;
};

// The lines a row has besides the five every label has, and how its steps meet a failure.
struct RowStyle {
    bool addressWrapLine = false;  // line 2: the address rests; the lines below move down
    bool unitWrapLine = false;     // the organisation rests, below the organisation line
    // A drawing step that fails (setting a font, a position, or drawing a text) is skipped and
    // the row goes on; otherwise the failure passes to the caller.
    bool tolerant = false;
};

// The top of text line k of a row whose top is rowTop.
double lineTop(const layout::LayoutState& s, double lineHeight, double rowTop, int k);

// Draws a row of `count` labels, label i with its origin at columnLeft[i]:
// line 0 of every label (postcode and two blanks; appendix 1 and two blanks at the origin plus
// one millimetre per postcode character; appendix 2 a further millimetre per character of
// appendix 1), then every address, every address rest (with the address wrap line), every
// organisation, every organisation rest (with the organisation wrap line), every department
// (and two blanks) with its spare name after it, and every receiver line. Items that another
// item follows keep the position after them; the others end the text line (every item sets
// its own position).
void drawLabelRow(platform::Canvas& c, const layout::LayoutState& s, double lineHeight,
                  double rowTop, const LabelTexts* labels, const double* columnLeft, int count,
                  const RowStyle& style = {});

}  // namespace labels
