// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signature/SecretBytes.h"
#include "core/text/Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fernvale {

// The two primitives of sealed signature files, Argon2id (version 1.3, one lane) and
// XChaCha20-Poly1305 (the IETF construction with a 24-byte nonce), as libsodium provides them.
// Every function starts libsodium once; Unavailable when it cannot start.

inline constexpr std::size_t kArgon2SaltSize = 16;
inline constexpr std::size_t kSealKeySize = 32;
inline constexpr std::size_t kSealNonceSize = 24;
inline constexpr std::size_t kSealTagSize = 16;

using Argon2Salt = std::array<std::uint8_t, kArgon2SaltSize>;
using SealNonce = std::array<std::uint8_t, kSealNonceSize>;

// How much a key derivation costs: memory in KiB (1024 bytes) and passes over it.
struct KeyDerivationCost {
    std::uint32_t memoryKiB = 0;
    std::uint32_t passes = 0;

    friend bool operator==(const KeyDerivationCost&, const KeyDerivationCost&) = default;
};

// What new signature files cost to open: 64 MiB and 3 passes.
inline constexpr KeyDerivationCost kDefaultKeyDerivationCost{64 * 1024, 3};
// The cheapest derivation libsodium computes (8 KiB, one pass); tests use such costs.
inline constexpr KeyDerivationCost kCheapestKeyDerivationCost{8, 1};
// The dearest derivation Fernvale undertakes, whatever a file asks for: at most 256 MiB, at most
// 10 passes, and at most 1 GiB passed over in all (memory times passes, 5 1/3 times the default),
// so a hostile header costs a bounded allocation and a few seconds.
inline constexpr KeyDerivationCost kDearestKeyDerivationCost{256 * 1024, 10};
inline constexpr std::uint64_t kMaxKeyDerivationWorkKiB = std::uint64_t{1024} * 1024;

// OutOfRange when the cost lies outside kCheapest... to kDearestKeyDerivationCost or passes over
// more than kMaxKeyDerivationWorkKiB.
[[nodiscard]] Status checkKeyDerivationCost(const KeyDerivationCost& cost);

// Fills `out` (16 bytes or more) with the Argon2id hash of the password under the salt and cost.
// OutOfRange for a cost out of bounds or a short output; Unavailable when the memory cannot be had.
[[nodiscard]] Status deriveArgon2id(std::string_view password, const Argon2Salt& salt, const KeyDerivationCost& cost,
                                    std::span<std::uint8_t> out);

// The 32-byte key of a sealed file, in wiped memory; the errors of deriveArgon2id.
[[nodiscard]] Result<SecretBytes> deriveSealKey(std::string_view password, const Argon2Salt& salt,
                                                const KeyDerivationCost& cost);

// Cryptographically random bytes for salts and nonces.
[[nodiscard]] Status fillRandom(std::span<std::uint8_t> out);

// The ciphertext followed by the 16-byte tag; `associated` is authenticated, not encrypted.
// The key must be kSealKeySize bytes.
[[nodiscard]] Result<std::string> sealXChaCha20Poly1305(std::span<const std::uint8_t> plain,
                                                        std::span<const std::uint8_t> associated,
                                                        const SealNonce& nonce, const SecretBytes& key);

// The plain bytes of a sealed message. WrongPassword when the tag does not match the key, the
// nonce, the associated data and the ciphertext, which includes a message cut short; nothing of
// the message is given then.
[[nodiscard]] Result<SecretBytes> openXChaCha20Poly1305(std::span<const std::uint8_t> sealed,
                                                        std::span<const std::uint8_t> associated,
                                                        const SealNonce& nonce, const SecretBytes& key);

} // namespace fernvale
