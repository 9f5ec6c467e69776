// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fernvale {

class MainWindow;

// Fernvale's start, from the executable store's start-up to the main window's event loop, as the
// program runs it and as the start-up benchmark measures it: the same steps in the same order.
// `args` are the command line after the program's name. `beforeShow`, when given, sees the main
// window made and not yet shown. Returns the process's exit status.
int runFernvale(int& argc, char* argv[], const std::vector<std::string>& args,
                const std::function<void(MainWindow&)>& beforeShow = {});

} // namespace fernvale
