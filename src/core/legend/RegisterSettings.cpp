// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/RegisterSettings.h"

namespace fernvale {

namespace {

// The section and keys as the settings file names them.
constexpr std::string_view kSection = "Register";
constexpr std::string_view kNumberInSequenceKey = "NumberInSequence";
constexpr std::string_view kAccountNumberKey = "AccountNumber";

Status checkAccountText(const RegisterSettings& settings) {
    if (settings.accountNumber.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return makeError(ErrorCode::Malformed, "an account number is one line of text");
    return Ok{};
}

} // namespace

RegisterSettings readRegisterSettings(const ProfileFile& profile) {
    RegisterSettings settings;
    if (const auto inSequence = profile.boolean(kSection, kNumberInSequenceKey))
        settings.numberInSequence = *inSequence;
    if (const auto account = profile.text(kSection, kAccountNumberKey))
        settings.accountNumber = *account;
    return settings;
}

Status writeRegisterSettings(ProfileFile& profile, const RegisterSettings& settings) {
    if (Status text = checkAccountText(settings); !text)
        return text;
    if (Status stored = profile.setBoolean(kSection, kNumberInSequenceKey, settings.numberInSequence); !stored)
        return stored;
    if (settings.accountNumber.empty()) {
        profile.remove(kSection, kAccountNumberKey);
        return Ok{};
    }
    return profile.setText(kSection, kAccountNumberKey, settings.accountNumber);
}

Result<RegisterSettings> loadRegisterSettings(const std::filesystem::path& settingsFile) {
    auto profile = ProfileFile::load(settingsFile);
    if (!profile)
        return profile.error();
    return readRegisterSettings(*profile);
}

Status saveRegisterSettings(const std::filesystem::path& settingsFile, const RegisterSettings& settings) {
    // Checked first, so that a refused value leaves the file untouched.
    if (Status text = checkAccountText(settings); !text)
        return text;
    return updateProfileFile(settingsFile,
                             [&](ProfileFile& profile) { (void)writeRegisterSettings(profile, settings); });
}

} // namespace fernvale
