// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace fernvale {

// The rules of the verification passphrase, which the store keeps and the check composer uses.
inline constexpr std::size_t kPassphraseMinLength = 5;
inline constexpr std::size_t kPassphraseMaxLength = 16;
inline constexpr const char* kPassphraseWarning = "Passphrase must be 5 to 16 characters and not all blanks.";
// A passphrase with characters that code page 1252 cannot hold (Greek, Cyrillic, Asian scripts,
// emoji): they would all be stored as "?".
inline constexpr const char* kPassphraseCharactersWarning =
    "The passphrase can only hold Western European letters, digits and signs (code page 1252). Please type it "
    "without the other characters.";

// The text without leading and trailing blanks and control characters.
std::string trimPassphraseText(std::string_view typed);

// The typed passphrase trimmed of leading and trailing blanks and control characters, or
// Refused with kPassphraseWarning when it has fewer than 5 or more than 16 characters left.
Result<std::string> trimPassphrase(std::string_view typed);

// Whether a stored (decoded) passphrase is one that trimPassphrase accepts unchanged.
bool isValidPassphrase(std::string_view passphrase);

} // namespace fernvale
