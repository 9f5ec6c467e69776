#pragma once

#include <string>
#include <vector>

namespace fernvale::tool {

// Each subcommand takes the arguments after its name and returns the process exit code.
int runCompose(int argc, char* argv[], const std::vector<std::string>& args);
int runPrint(int argc, char* argv[], const std::vector<std::string>& args);

} // namespace fernvale::tool
