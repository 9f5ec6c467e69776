// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fernvale::tool {

// Each subcommand takes the arguments after its name and returns the process exit code.
int runCompose(int argc, char* argv[], const std::vector<std::string>& args);
int runPrint(int argc, char* argv[], const std::vector<std::string>& args);
int runReprint(int argc, char* argv[], const std::vector<std::string>& args);
int runVerify(const std::vector<std::string>& args);
int runConvert(const std::vector<std::string>& args);
int runExport(const std::vector<std::string>& args);
int runPositivePay(const std::vector<std::string>& args);
int runPrintBatch(int argc, char* argv[], const std::vector<std::string>& args);
int runReport(int argc, char* argv[], const std::vector<std::string>& args);
int runRecover(const std::vector<std::string>& args);
int runEnvelope(int argc, char* argv[], const std::vector<std::string>& args);
int runSignature(int argc, char* argv[], const std::vector<std::string>& args);
int runLayout(int argc, char* argv[], const std::vector<std::string>& args);
int runReconcile(const std::vector<std::string>& args);

// A signature password as code page 1252 bytes into `password`: the first line of standard input
// when fromStdin, else asked at the terminal without echo (twice when askTwice). Refused when it
// is empty ("No password!"), when the two differ, or when there is no terminal to ask at.
Result<bool> readSignaturePassword(bool fromStdin, bool askTwice, std::string& password);

// The verification passphrase stored in the installation's program (its per-user copy when the
// folder is read-only for this user); NotFound when none is stored.
Result<std::string> installationPassphrase(const std::filesystem::path& folder);

} // namespace fernvale::tool
