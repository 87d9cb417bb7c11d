// The entry point of one fuzz program: PENWICK_FUZZ_ENTRY names the target body (tests/fuzz/FuzzTargets.h).
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzztargets::PENWICK_FUZZ_ENTRY(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
