// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/RegisterSettings.h"

namespace fernvale {

namespace {

// Refuses a carriage return, line feed or NUL anywhere in the account number. The explicit length
// of 3 keeps the NUL in the set, which a plain string literal would end before.
Status checkAccountText(const RegisterSettings& settings) {
    if (settings.accountNumber.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return makeError(ErrorCode::Malformed, "an account number is one line of text");
    return Ok{};
}

} // namespace

// Starts from the defaults and overwrites only the keys the profile gives a value for.
RegisterSettings readRegisterSettings(const ProfileFile& profile) {
    RegisterSettings settings;
    if (const auto inSequence = profile.boolean(setting::kNumberInSequence))
        settings.numberInSequence = *inSequence;
    if (const auto account = profile.text(setting::kAccountNumber))
        settings.accountNumber = *account;
    return settings;
}

Status writeRegisterSettings(ProfileFile& profile, const RegisterSettings& settings) {
    // Checked before anything is stored, so a refused value leaves the profile as it was.
    if (Status text = checkAccountText(settings); !text)
        return text;
    if (Status stored = profile.setBoolean(setting::kNumberInSequence, settings.numberInSequence); !stored)
        return stored;
    // An empty account number is removed rather than stored as an empty key.
    if (settings.accountNumber.empty()) {
        profile.remove(setting::kAccountNumber);
        return Ok{};
    }
    return profile.setText(setting::kAccountNumber, settings.accountNumber);
}

Result<RegisterSettings> loadRegisterSettings(const std::filesystem::path& settingsFile) {
    return readProfileFile(settingsFile, readRegisterSettings);
}

Status saveRegisterSettings(const std::filesystem::path& settingsFile, const RegisterSettings& settings) {
    // Checked first, so that a refused value leaves the file untouched.
    if (Status text = checkAccountText(settings); !text)
        return text;
    // The callback drops the result of writeRegisterSettings. The account check that it repeats
    // has already passed above.
    return updateProfileFile(settingsFile,
                             [&](ProfileFile& profile) { (void)writeRegisterSettings(profile, settings); });
}

} // namespace fernvale
