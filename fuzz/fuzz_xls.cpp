// libFuzzer target: the Excel reader on hostile workbooks, through a scratch file.
// The input layout is described in harness.h.
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzharness::readWithoutWaiting();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzharness::runXls(data, size);
    return 0;
}
