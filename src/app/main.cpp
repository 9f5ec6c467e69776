// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/BuildInfo.h"
#include "ui/app/ProgramStart.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The usage text is printed exactly as written, line breaks included, by --help and -h.
const char* const kUsage = R"(usage: fernvale [--version | --help]

Fernvale fills in your own bank checks on an office printer and keeps the check
register. Started without options it opens its main window.

  --version  prints the program's version and exits
  --help     prints this text and exits

An installed Fernvale runs from a copy in ~/.local/share/fernvale/ (or
$XDG_DATA_HOME/fernvale/), which holds your data files and the verification
passphrase. The user guide is in Help, and installed under
share/doc/fernvale/guide/.
)";

} // namespace

int main(int argc, char* argv[]) {
    // Before the start-up, which may hand this run over to another copy of the program.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        // The precision in "%.*s" takes the version's size, so exactly its characters print
        // without relying on a terminating null.
        std::printf("fernvale %.*s\n", static_cast<int>(fernvale::kVersion.size()), fernvale::kVersion.data());
        return 0;
    }
    // Only a lone option is recognised; these options alongside any other argument, and every
    // other command line, go on to the start-up.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    // The arguments after the program name are copied into strings (an empty vector when there are
    // none), and the start-up's result becomes the exit status.
    return fernvale::runFernvale(argc, argv, std::vector<std::string>(argv + 1, argv + argc));
}
