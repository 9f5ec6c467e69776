// SPDX-License-Identifier: GPL-3.0-or-later
// The libFuzzer entry of one target, named at build time by FERNVALE_FUZZ_TARGET.
#include "FuzzTargets.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// NOLINTNEXTLINE(readability-identifier-naming): the name libFuzzer calls
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fernvale::fuzz::FuzzTarget* const kTarget = [] {
        const auto* found = fernvale::fuzz::findFuzzTarget(FERNVALE_FUZZ_TARGET);
        if (found == nullptr) {
            std::fprintf(stderr, "no fuzz target named %s\n", FERNVALE_FUZZ_TARGET);
            std::abort();
        }
        return found;
    }();
    kTarget->run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
