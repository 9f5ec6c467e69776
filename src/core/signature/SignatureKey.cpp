// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/signature/SignatureKey.h"

#include "core/signature/SecretBytes.h"

#include <algorithm>
#include <nettle/sha1.h>

namespace fernvale {

// The span's extent is fixed at kSignatureKeySize, so the copy always fills the whole array and no
// byte of m_bytes is left at its zero default.
SignatureKey::SignatureKey(std::span<const std::uint8_t, kSignatureKeySize> bytes) {
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin());
}

SignatureKey::~SignatureKey() {
    wipeMemory(m_bytes.data(), m_bytes.size());
}

// The source is wiped right after its bytes are copied, so only the new object still holds the
// key.
SignatureKey::SignatureKey(SignatureKey&& other) noexcept : m_bytes(other.m_bytes) {
    wipeMemory(other.m_bytes.data(), other.m_bytes.size());
}

SignatureKey& SignatureKey::operator=(SignatureKey&& other) noexcept {
    // Without this guard, a self-move would copy the bytes onto themselves and then wipe them,
    // leaving an all-zero key.
    if (this != &other) {
        m_bytes = other.m_bytes;
        wipeMemory(other.m_bytes.data(), other.m_bytes.size());
    }
    return *this;
}

namespace {

void hashBytes(sha1_ctx& hash, std::string_view bytes) {
    sha1_update(&hash, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

} // namespace

SignatureKey deriveSignatureKey(std::string_view password, std::string_view keySuffix) {
    static_assert(SHA1_DIGEST_SIZE <= kSignatureKeySize);
    sha1_ctx hash;
    sha1_init(&hash);
    hashBytes(hash, password);
    hashBytes(hash, keySuffix);
    std::array<std::uint8_t, kSignatureKeySize> bytes;
    // SHA-1 writes only the first 20 bytes, so the 12 bytes after them stay 0xFF and complete the
    // 32-byte key.
    bytes.fill(0xFF);
    sha1_digest(&hash, SHA1_DIGEST_SIZE, bytes.data());
    SignatureKey key(bytes);
    // The hash state and the staging array both held key material; once the key object has its
    // copy, both are wiped.
    wipeMemory(&hash, sizeof hash);
    wipeMemory(bytes.data(), bytes.size());
    return key;
}

} // namespace fernvale
