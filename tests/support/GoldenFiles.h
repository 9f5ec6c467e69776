// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fernvale::test {

// A folder of tests/data, the golden inputs and expected outputs.
inline std::filesystem::path goldenFolder(const std::string& name) {
    return std::filesystem::path(FERNVALE_TEST_DATA_DIR) / name;
}

// The bytes of a file, exactly as they are on disk (empty when it cannot be read).
inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace fernvale::test
