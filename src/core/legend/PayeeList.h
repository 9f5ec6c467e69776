// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/DataFiles.h"
#include "core/text/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fernvale {

// com.dat: one payee entry per line, optionally "name;memo"; empty lines are entries too.
Result<std::vector<std::string>> loadPayeeList(const std::filesystem::path& folder);
Status savePayeeList(const std::filesystem::path& folder, const std::vector<std::string>& entries);

} // namespace fernvale
