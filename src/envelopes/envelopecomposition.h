// One envelope: which text of the record stands where, in which font, and who the receiver is.
// The same composition draws the preview (at the zoom the working layout carries, from the
// picture's corner) and prints (at 100 %, moved by the envelope's place on the sheet), so both
// put every item in the same place.
#pragma once

#include "device/canvas.h"
#include "layout/envelopestate.h"
#include "layout/layoutstate.h"
#include "render/job.h"
#include "render/printloop.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace envelopes {

// The texts of one envelope as drawn.
struct EnvelopeTexts {
    std::array<QString, 6> postcode;  // one character each; empty past the postcode's end
    QString address;                  // the address line
    QString addressRest;              // the rest of a longer address, for its wrap line
    QString unit;                     // the organisation line
    QString unitRest;                 // the rest of a longer organisation
    QString department;
    QString name;   // the receiver: the name, the custom receiver or the default title
    QString title;  // empty with a default title
    QString receiveWord;
    QString code;
    QString spareName;
    QString appendix1;
    QString appendix2;
};

// Splits a text once after `chars` characters: a text of at least that many characters gives
// its first `chars` characters and the rest (empty at exactly that length); a shorter text
// stays whole. A negative length is a failure.
std::pair<QString, QString> splitLine(const QString& text, int chars);

// The texts of the envelope of record `position` (from 1) of the job: the eight standard fields
// by their position in the field map, the address and the organisation split at the line
// lengths of the layout, the receiver by the receiver mode (with the default title from the
// organisation line), the six postcode characters. Fails when the position lies before the
// first or after the last record.
EnvelopeTexts readEnvelope(const render::PageJob& job, int position);

// Draws the envelope on `c` with the layout's working values and fonts, every position that a
// layout value gives alone moved by (left, top): the postcode digits, the address and its wrap
// line, the organisation below the address block and its wrap line, the department, the
// receiver line (name, title, receive word, each after two blanks, and the code), the spare
// name and the two appendix texts. A failure stops the drawing; what was drawn stays.
void drawEnvelope(platform::Canvas& c, const layout::LayoutState& l, const layout::EnvelopeState& e,
                  const EnvelopeTexts& t, double left = 0, double top = 0);

// The preview: the envelope of record job.currentRecord (the record at the cursor) on `c` from
// the picture's corner (nothing while the records are not open or hold none). Gives the texts
// drawn, or nothing.
std::optional<EnvelopeTexts> drawEnvelopePreview(platform::Canvas& c, const render::PageJob& job,
                                                 const layout::EnvelopeState& e);

// How a print run of envelopes ended: whether the range ran past the last record, and the
// last envelope's record.
struct EnvelopeRun {
    bool recordsEnded = false;
    render::RecordStop stop;
};

// The print run: envelope p is record p, for p from job.currentPage to job.endPage, one a
// page, each moved by (left, top), in print jobs of at most 1000 envelopes, the printer turned
// to portrait (orientation 1, 横向) or landscape (2, 纵向) first. A range that runs past the
// last record ends the job at the last record. The paper is the printer's.
EnvelopeRun printEnvelopes(platform::PagedCanvas& printer, const render::PageJob& job,
                           const layout::EnvelopeState& e, double left, double top,
                           int orientation);

}  // namespace envelopes
