// A saved envelope layout: the settings row of structureTable3 (the tag, the envelope's number,
// the 100 % font sizes, the font names as the font records hold them, the size caption, the
// postcode's place, the line length, the offsets of the text items, the postcode boxes' shift,
// the postcode digits' offsets and the envelope's place in the preview) and its font-style row
// in structureTable33. Fonts go by the envelope window's record numbers.
#pragma once

#include "layout/envelopestate.h"
#include "layout/layoutstate.h"
#include "savedlayouts/layoutstore.h"

#include <QString>

namespace savedlayouts {

// The envelope window's layout as a saved one holds it: the values at 100 %, the size caption
// and the envelope's place.
using layout::EnvelopeLayout;

// The settings row of `e` under a tag, in the order the save writes it.
ColumnValues envelopeSettingsRow(const EnvelopeLayout& e, const QString& tag);

// Whether settings row `position` and its font-style row hold `e`, whatever their tag: each
// value as the save would write it, the font names and styles as held. A row without its
// font-style row never does.
bool envelopeLayoutStored(const LayoutStore& store, int position, const EnvelopeLayout& e);

// Reads settings row `position` and its font-style row onto a copy of `current`, each value
// with the check the envelope window applies to it typed or chosen. False, and *why naming the
// value, when the row cannot be applied as a whole: no font-style row, a value missing, a line
// length that is no number from 0 to 32767, a font name, size or colour the font dialog does not
// give, an offset that is no number within ±1000 mm, a place that is no number. The line length
// sets both line lengths; whether the place can be taken is the window's check.
bool readEnvelopeLayout(const LayoutStore& store, int position, const EnvelopeLayout& current,
                        EnvelopeLayout* out, QString* why);

}  // namespace savedlayouts
