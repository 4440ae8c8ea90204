// libFuzzer target: the Access reader (the header check and libmdb) on patched copies of the
// sample databases and on raw bytes, through a scratch file. The input layout is described in
// harness.h.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzharness::runMdb(data, size);
    return 0;
}
