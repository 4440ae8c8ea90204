// libFuzzer target: the dBase / FoxPro reader on hostile tables and memo files, read from
// memory. The input layout is described in harness.h.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzharness::runDbf(data, size);
    return 0;
}
