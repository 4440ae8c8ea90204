// What the shared print cursor shows after a renderer ran: the print window that ran it puts
// the cursor where the renderer stopped reading (renderers never move it themselves).
#pragma once

#include "render/job.h"

namespace print {

// Puts the cursor of the shared print records on the stop: on its record, or past the last
// record (as a move beyond the last record leaves it); nothing when the renderer read no record
// or the records are not open.
void showStop(const render::RecordStop& stop);

}  // namespace print
