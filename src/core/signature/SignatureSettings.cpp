// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/signature/SignatureSettings.h"

#include "core/signature/SignatureKey.h"

namespace fernvale {

std::string signatureKeySuffix(const ProfileFile& profile) {
    auto suffix = profile.text(setting::kSignatureKeySuffix);
    // An absent value and an empty one both give the default, so an empty entry never yields a key
    // hashed from the password alone.
    if (!suffix || suffix->empty())
        return std::string(kDefaultSignatureKeySuffix);
    return std::move(*suffix);
}

Result<std::string> loadSignatureKeySuffix(const std::filesystem::path& folder) {
    auto profile = ProfileFile::load(folder / kSettingsFile);
    // A load failure keeps the profile's error code, and the detail names the settings file; it is
    // never replaced by the default suffix.
    if (!profile)
        return makeError(profile.error().code, "the signature key suffix cannot be read from " +
                                                   std::string(kSettingsFile) + ": " + profile.error().detail);
    return signatureKeySuffix(*profile);
}

} // namespace fernvale
