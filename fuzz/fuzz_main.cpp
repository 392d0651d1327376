// The libFuzzer entry points of a program that links exactly one target.
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (fuzzing::targets().size() != 1) {
        std::fprintf(stderr, "fuzz: a fuzzer links exactly one target, this one has %zu\n",
                     fuzzing::targets().size());
        std::abort();
    }
    if (fuzzing::targets().front().init != nullptr) {
        fuzzing::targets().front().init();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::targets().front().one(data, size);
    return 0;
}
