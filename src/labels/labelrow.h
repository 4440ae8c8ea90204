// One row of labels as every label renderer draws it: the eleven text items of each label on
// its five text lines, line by line across the row, each item in the font of its text item.
#pragma once

#include "labels/receiverline.h"
#include "layout/layoutstate.h"
#include "platform/canvas.h"

#include <QString>

namespace labels {

// The texts of one label as drawn (the address and the organisation already cut or padded by
// the renderer). A label without a record keeps every text empty.
struct LabelTexts {
    QString postcode;
    QString appendix1;
    QString appendix2;
    QString address;
    QString unit;
    QString department;
    QString spareName;
    ReceiverLine receiver;
};

// The top of text line k (0 to 4) of a row whose top is rowTop.
double lineTop(const layout::LayoutState& s, double lineHeight, double rowTop, int k);

// Draws a row of `count` labels, label i with its origin at columnLeft[i]:
// line 0 of every label (postcode and two blanks; appendix 1 and two blanks at the origin plus
// one millimetre per postcode character; appendix 2 a further millimetre per character of
// appendix 1), then every address, every organisation, every department (and two blanks) with
// its spare name after it, and every receiver line. Items that another item follows keep the
// position after them; the others end the text line (every item sets its own position).
void drawLabelRow(platform::Canvas& c, const layout::LayoutState& s, double lineHeight,
                  double rowTop, const LabelTexts* labels, const double* columnLeft, int count);

}  // namespace labels
