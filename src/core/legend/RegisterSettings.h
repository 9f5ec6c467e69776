// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/ProfileFile.h"
#include "core/text/Result.h"

#include <filesystem>
#include <string>

namespace fernvale {

// The register's choices that last from one run to the next, kept in the settings file's
// "[Register]" section beside the window placement.
struct RegisterSettings {
    // "Number checks in sequence": after a check prints, the check number box offers the next
    // number.
    bool numberInSequence{isOnFallback(setting::kNumberInSequence)};
    // The account number that positive pay files carry (code page 1252); empty until one is given.
    std::string accountNumber;

    friend bool operator==(const RegisterSettings&, const RegisterSettings&) = default;
};

// The settings a profile holds; an absent or malformed value keeps its default.
RegisterSettings readRegisterSettings(const ProfileFile& profile);
// Stores the settings in the profile; an empty account number removes the key. Refused when the
// account number holds a line break (nothing changed).
Status writeRegisterSettings(ProfileFile& profile, const RegisterSettings& settings);

// The settings file's register settings; a missing file gives the defaults. A file that cannot be
// read is an error, so a caller never writes over it with defaults.
Result<RegisterSettings> loadRegisterSettings(const std::filesystem::path& settingsFile);
// Changes only the "[Register]" section of the settings file, keeping everything else it holds;
// the file is replaced atomically. A file that exists but cannot be read is not written over.
Status saveRegisterSettings(const std::filesystem::path& settingsFile, const RegisterSettings& settings);

} // namespace fernvale
