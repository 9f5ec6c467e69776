// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/signature/SodiumCrypto.h"

#include <sodium.h>

namespace fernvale {

namespace {

// sodium_init may be called again, but once is enough: it picks the fastest code for this
// processor and opens the random source.
Status startSodium() {
    // The function-local static runs sodium_init on the first call only. A failure is remembered
    // too and returned on every later call without a retry; the test is >= 0 because a negative
    // result means failure.
    static const bool kStarted = ::sodium_init() >= 0;
    if (!kStarted)
        return makeError(ErrorCode::Unavailable, "the cryptography library libsodium could not start");
    return Ok{};
}

std::string mebibytesText(std::uint64_t kib) {
    // Built up piece by piece: GCC 12 at -O3 takes "." + std::string for an overlapping copy.
    std::string text = std::to_string(kib / 1024);
    // Whole MiB plus one truncated tenth: 1536 KiB gives "1" and then 512 * 10 / 1024 = 5, so "1.5
    // MiB". 65536 KiB gives "64 MiB", and 8 KiB gives "0.0 MiB".
    if (kib % 1024 != 0) {
        text += '.';
        text += std::to_string(kib % 1024 * 10 / 1024);
    }
    text += " MiB";
    return text;
}

} // namespace

Status checkKeyDerivationCost(const KeyDerivationCost& cost) {
    // These asserts keep Fernvale's lowest bounds from falling below libsodium's own minimums, so
    // a cost that passes the checks below is never too small for crypto_pwhash_argon2id.
    static_assert(kCheapestKeyDerivationCost.memoryKiB * 1024 >= crypto_pwhash_argon2id_MEMLIMIT_MIN);
    static_assert(kCheapestKeyDerivationCost.passes >= crypto_pwhash_argon2id_OPSLIMIT_MIN);
    // Memory is checked first, then passes, then their product; only the first failing check is
    // reported.
    if (cost.memoryKiB < kCheapestKeyDerivationCost.memoryKiB || cost.memoryKiB > kDearestKeyDerivationCost.memoryKiB)
        return makeError(ErrorCode::OutOfRange, "the key derivation asks for " + std::to_string(cost.memoryKiB) +
                                                    " KiB of memory; Fernvale gives it " +
                                                    std::to_string(kCheapestKeyDerivationCost.memoryKiB) + " KiB to " +
                                                    mebibytesText(kDearestKeyDerivationCost.memoryKiB));
    if (cost.passes < kCheapestKeyDerivationCost.passes || cost.passes > kDearestKeyDerivationCost.passes)
        return makeError(ErrorCode::OutOfRange, "the key derivation asks for " + std::to_string(cost.passes) +
                                                    " passes; Fernvale makes " +
                                                    std::to_string(kCheapestKeyDerivationCost.passes) + " to " +
                                                    std::to_string(kDearestKeyDerivationCost.passes));
    // The product is taken in 64 bits so two 32-bit values cannot wrap. For example, 262144 KiB
    // times 4 passes is exactly 1048576 and passes, while 5 passes gives 1310720 and is refused.
    if (std::uint64_t{cost.memoryKiB} * cost.passes > kMaxKeyDerivationWorkKiB)
        return makeError(ErrorCode::OutOfRange, "the key derivation asks for " + mebibytesText(cost.memoryKiB) +
                                                    " passed over " + std::to_string(cost.passes) +
                                                    " times; Fernvale passes over at most " +
                                                    mebibytesText(kMaxKeyDerivationWorkKiB) + " in all");
    return Ok{};
}

Status deriveArgon2id(std::string_view password, const Argon2Salt& salt, const KeyDerivationCost& cost,
                      std::span<std::uint8_t> out) {
    static_assert(kArgon2SaltSize == crypto_pwhash_argon2id_SALTBYTES);
    // The library is started, then the cost and the output length are checked, so a cost out of
    // bounds is refused before libsodium is asked for any memory.
    if (Status started = startSodium(); !started)
        return started;
    if (Status bounded = checkKeyDerivationCost(cost); !bounded)
        return bounded;
    if (out.size() < crypto_pwhash_argon2id_BYTES_MIN)
        return makeError(ErrorCode::OutOfRange, "an Argon2id hash has at least 16 bytes");
    // libsodium takes the memory in bytes and uses whole KiB of it.
    const int failed =
        ::crypto_pwhash_argon2id(out.data(), out.size(), password.data(), password.size(), salt.data(), cost.passes,
                                 std::size_t{cost.memoryKiB} * 1024, crypto_pwhash_argon2id_ALG_ARGON2ID13);
    // Cost and output length have already passed their checks here, so any nonzero result is
    // reported as Unavailable memory.
    if (failed != 0)
        return makeError(ErrorCode::Unavailable, "the key derivation could not have the " +
                                                     mebibytesText(cost.memoryKiB) + " of memory it needs");
    return Ok{};
}

Result<SecretBytes> deriveSealKey(std::string_view password, const Argon2Salt& salt, const KeyDerivationCost& cost) {
    // The key is allocated at kSealKeySize, which meets deriveArgon2id's 16-byte minimum. On
    // failure only the error is returned, and this buffer is dropped.
    SecretBytes key(kSealKeySize);
    if (Status derived = deriveArgon2id(password, salt, cost, key.bytes()); !derived)
        return derived.error();
    return key;
}

Status fillRandom(std::span<std::uint8_t> out) {
    if (Status started = startSodium(); !started)
        return started;
    ::randombytes_buf(out.data(), out.size());
    return Ok{};
}

Result<std::string> sealXChaCha20Poly1305(std::span<const std::uint8_t> plain, std::span<const std::uint8_t> associated,
                                          const SealNonce& nonce, const SecretBytes& key) {
    static_assert(kSealKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
    static_assert(kSealNonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    static_assert(kSealTagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);
    if (Status started = startSodium(); !started)
        return started.error();
    // SecretBytes has no fixed length, while libsodium reads exactly 32 bytes from key.data(), so
    // the size is checked first.
    if (key.size() != kSealKeySize)
        return makeError(ErrorCode::OutOfRange, "a sealing key has 32 bytes");
    // The buffer is sized for the combined ciphertext and tag; the resize below trims it to the
    // length libsodium reports.
    std::string sealed(plain.size() + kSealTagSize, '\0');
    unsigned long long written = 0;
    ::crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(sealed.data()), &written,
                                                 plain.data(), plain.size(), associated.data(), associated.size(),
                                                 nullptr, nonce.data(), key.data());
    sealed.resize(static_cast<std::size_t>(written));
    return sealed;
}

Result<SecretBytes> openXChaCha20Poly1305(std::span<const std::uint8_t> sealed,
                                          std::span<const std::uint8_t> associated, const SealNonce& nonce,
                                          const SecretBytes& key) {
    if (Status started = startSodium(); !started)
        return started.error();
    if (key.size() != kSealKeySize)
        return makeError(ErrorCode::OutOfRange, "a sealing key has 32 bytes");
    // Input shorter than a tag cannot be authentic and is reported as WrongPassword, like a tag
    // mismatch. The check also keeps the subtraction below from wrapping.
    if (sealed.size() < kSealTagSize)
        return makeError(ErrorCode::WrongPassword, "the sealed bytes are shorter than their tag");
    SecretBytes plain(sealed.size() - kSealTagSize);
    unsigned long long written = 0;
    // libsodium checks the tag before it decrypts anything, and clears the output when it fails.
    if (::crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &written, nullptr, sealed.data(), sealed.size(),
                                                     associated.data(), associated.size(), nonce.data(),
                                                     key.data()) != 0)
        return makeError(ErrorCode::WrongPassword, "the tag does not match");
    // The buffer is trimmed to the length libsodium reports as decrypted.
    plain.shrink(static_cast<std::size_t>(written));
    return plain;
}

} // namespace fernvale
