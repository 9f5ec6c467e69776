// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace fernvale::test {

struct ToolRun {
    int status;      // the exit status, or -1 when the program did not exit normally
    std::string out; // standard output and standard error together
};

// Runs a command line through the shell; the tests pass only fixed strings and temporary paths.
inline ToolRun runTool(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return {-1, {}};
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

} // namespace fernvale::test
