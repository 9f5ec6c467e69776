// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/Passphrase.h"

namespace fernvale {

namespace {

// Blanks and control characters.
bool isTrimmable(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

} // namespace

std::string trimPassphraseText(std::string_view typed) {
    while (!typed.empty() && isTrimmable(typed.front()))
        typed.remove_prefix(1);
    while (!typed.empty() && isTrimmable(typed.back()))
        typed.remove_suffix(1);
    return std::string(typed);
}

Result<std::string> trimPassphrase(std::string_view typed) {
    std::string trimmed = trimPassphraseText(typed);
    // After trimming, a text of blanks only is empty, so the length rule covers it.
    if (trimmed.size() < kPassphraseMinLength || trimmed.size() > kPassphraseMaxLength)
        return makeError(ErrorCode::Refused, kPassphraseWarning);
    return trimmed;
}

bool isValidPassphrase(std::string_view passphrase) {
    auto trimmed = trimPassphrase(passphrase);
    return trimmed && *trimmed == passphrase;
}

} // namespace fernvale
