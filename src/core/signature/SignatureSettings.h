// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/ProfileFile.h"
#include "core/text/Result.h"

#include <filesystem>
#include <string>

namespace fernvale {

// The key suffix the profile holds, or kDefaultSignatureKeySuffix when it holds none (an absent
// or empty value), so files made with the default keep opening. Blanks at either end of the
// value are not part of it, as for every value of the file.
std::string signatureKeySuffix(const ProfileFile& profile);

// The key suffix of the installation in the folder (its Fernvale.ini). A missing file gives the
// default; a settings file that cannot be read is an error, because guessing the default could
// make a good password look wrong or make a file that the configured suffix does not open.
Result<std::string> loadSignatureKeySuffix(const std::filesystem::path& folder);

} // namespace fernvale
