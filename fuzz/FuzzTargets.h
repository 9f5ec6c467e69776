// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string_view>

namespace fernvale::fuzz {

// One reader of outside input, driven with arbitrary bytes: the libFuzzer programs call it with
// every input they make, and the regression test with every stored input. A crash, a sanitizer
// report or a broken round trip (reported through std::abort) is a finding.
struct FuzzTarget {
    const char* name; // also the folder of its seeds and regression inputs
    void (*run)(std::string_view bytes);
};

std::span<const FuzzTarget> fuzzTargets();
// Nothing (nullptr) when no target has the name.
const FuzzTarget* findFuzzTarget(std::string_view name);

} // namespace fernvale::fuzz
