// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/DataFiles.h"
#include "core/text/Result.h"
#include "core/text/TextFile.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// Generous for a hand-kept address book, small enough that a stray file cannot flood the
// drop-down list or memory.
inline constexpr ReadLimits kAddressFileLimits{8u * 1024 * 1024, 64 * 1024, 200'000};

// Reads one of the address files in the folder: code page 1252 lines, any line end. A file that
// does not exist yet reads as no lines; a file past kAddressFileLimits or one that cannot be read
// is an error, and the caller keeps what it had.
Result<std::vector<std::string>> loadAddressFile(const std::filesystem::path& folder, const char* fileName);

// Replaces the file atomically, every line ending in CR LF; on failure the old file is untouched.
Status saveAddressFile(const std::filesystem::path& folder, const char* fileName,
                       const std::vector<std::string>& lines);

// The lines a multi-line text box holds: any line end separates, and a line end at the very
// end opens no further line (the box's empty last line is not part of its content). An empty
// text holds no lines.
std::vector<std::string> splitBoxText(std::string_view text);

// The text a multi-line text box shows for the lines, lines separated by LF. A last line that is
// empty is followed by one more LF, so that splitBoxText gives the same lines back.
std::string joinBoxLines(const std::vector<std::string>& lines);

} // namespace fernvale
