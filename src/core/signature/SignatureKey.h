// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/SettingKeys.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace fernvale {

// The text that follows the password in the key text of every signature file made so far. It is
// a setting, not a constant of the derivation: existing files open with this default.
inline constexpr std::string_view kDefaultSignatureKeySuffix = setting::kSignatureKeySuffix.fallback;

inline constexpr std::size_t kSignatureKeySize = 32;

// The 256-bit Blowfish key of a signature file: the SHA-1 digest of the key text (20 bytes)
// followed by twelve 0xFF bytes. Wiped when destroyed; a move leaves the source wiped.
class SignatureKey {
public:
    explicit SignatureKey(std::span<const std::uint8_t, kSignatureKeySize> bytes);
    ~SignatureKey();
    SignatureKey(const SignatureKey&) = delete;
    SignatureKey& operator=(const SignatureKey&) = delete;
    SignatureKey(SignatureKey&& other) noexcept;
    SignatureKey& operator=(SignatureKey&& other) noexcept;

    std::span<const std::uint8_t, kSignatureKeySize> bytes() const { return m_bytes; }

private:
    std::array<std::uint8_t, kSignatureKeySize> m_bytes{};
};

// Derives the key from the password and the key suffix, both taken byte for byte (the window
// layer passes code page 1252 text; letter case matters). The key text password + suffix is
// hashed in two parts and never assembled in memory.
SignatureKey deriveSignatureKey(std::string_view password, std::string_view keySuffix);

} // namespace fernvale
