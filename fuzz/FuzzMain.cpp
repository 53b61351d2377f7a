// The libFuzzer side of one target: SKYHOP_FUZZ_TARGET names the entry function it runs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzCheck.h"

namespace {
fuzz::EntryFunction entry = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    entry = fuzz::FindTarget(SKYHOP_FUZZ_TARGET);
    if (entry == nullptr) {
        std::fprintf(stderr, "no fuzz target named %s\n", SKYHOP_FUZZ_TARGET);
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return entry(data, size);
}
