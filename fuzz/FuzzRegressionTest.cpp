// SPDX-License-Identifier: GPL-3.0-or-later
// Every input the fuzzers ever found a fault with, and every seed they start from, run through
// its target again: a fixed fault that comes back fails here, in the ordinary test run.
#include "FuzzTargets.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace fernvale::fuzz {
namespace {

std::vector<std::filesystem::path> inputsIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzInputs : public testing::TestWithParam<FuzzTarget> {};

} // namespace

// The target's name in the test's name and messages, not its bytes.
void PrintTo(const FuzzTarget& target, std::ostream* out) { // NOLINT(readability-identifier-naming)
    *out << target.name;
}

namespace {

TEST_P(FuzzInputs, RunWithoutFault) {
    const FuzzTarget& target = GetParam();
    std::size_t count = 0;
    for (const char* root : {FERNVALE_FUZZ_REGRESSION_DIR, FERNVALE_FUZZ_SEED_DIR}) {
        for (const auto& file : inputsIn(std::filesystem::path(root) / target.name)) {
            // A target stops the process on a fault: the last input named is the one.
            std::fprintf(stderr, "%s: %s\n", target.name, file.string().c_str());
            target.run(readBytes(file));
            ++count;
        }
    }
    // Every target has seeds; none found means the folders moved and nothing was tested.
    EXPECT_GT(count, 0u) << "no inputs for " << target.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, testing::ValuesIn(fuzzTargets().begin(), fuzzTargets().end()),
                         [](const testing::TestParamInfo<FuzzTarget>& param) {
                             std::string name = param.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace fernvale::fuzz
