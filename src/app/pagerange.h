// The page range a print window sets on the print records: at its load, and when the print
// records were rebuilt while it was open.
#pragma once

#include <cstdint>

namespace app {

// Open print records holding records: their page size := `recordsPerPage` and the range the
// whole set (start 1, current 1, end the page count). Open and empty: the page size request
// of 0 is refused by the recordset (it keeps its size) and every page is 0. Not open: nothing.
void setWholePageRange(int recordsPerPage);

// The print records were rebuilt under an open print window: its records per page go to the
// new records (as at its load), and the range is clamped to their pages: start within
// 1..pages, end within start..pages (a range left at 0 by an empty load becomes the whole
// set), current within start..end; every page 0 without pages or when not open. Gives the
// page count.
int32_t applyRecordsPerPageAfterRebuild(int recordsPerPage);

}  // namespace app
