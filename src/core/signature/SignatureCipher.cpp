// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/signature/SignatureCipher.h"

#include "core/signature/SecretBytes.h"

#include <cassert>
#include <cstring>
#include <functional>
#include <nettle/blowfish.h>
#include <nettle/memxor.h>

namespace fernvale {

struct SignatureCipher::Schedule {
    blowfish_ctx blowfish;
};

SignatureCipher::SignatureCipher(const SignatureKey& key)
    : SignatureCipher(std::span<const std::uint8_t>(key.bytes())) {}

SignatureCipher::SignatureCipher(std::span<const std::uint8_t> key, const Block& initialValue)
    : m_schedule(std::make_unique<Schedule>()), m_initialValue(initialValue), m_chain(initialValue) {
    assert(key.size() >= BLOWFISH_MIN_KEY_SIZE && key.size() <= BLOWFISH_MAX_KEY_SIZE);
    // blowfish_set_key returns 0 for a weak key (an S-box with a repeated entry) after it has
    // built the whole schedule; such a key encrypts like any other, so the result is not a failure.
    static_cast<void>(blowfish_set_key(&m_schedule->blowfish, key.size(), key.data()));
}

SignatureCipher::SignatureCipher(std::span<const std::uint8_t> key) : SignatureCipher(key, Block{}) {
    blowfish_encrypt(&m_schedule->blowfish, kBlockSize, m_initialValue.data(), m_initialValue.data());
    m_chain = m_initialValue;
}

SignatureCipher::~SignatureCipher() {
    wipeMemory(m_schedule.get(), sizeof(Schedule));
    wipeMemory(m_initialValue.data(), m_initialValue.size());
    wipeMemory(m_chain.data(), m_chain.size());
}

void SignatureCipher::restartChain() {
    m_chain = m_initialValue;
    m_tailDone = false;
}

void SignatureCipher::encrypt(std::span<const std::uint8_t> plain, std::span<std::uint8_t> cipher) {
    assert(plain.size() == cipher.size());
    assert(!m_tailDone && "a piece after a partial block");
    const std::size_t whole = plain.size() - plain.size() % kBlockSize;
    // Each block depends on the one before, so encryption goes block by block; reading a block
    // before writing it lets `cipher` be the same memory as `plain`.
    for (std::size_t at = 0; at < whole; at += kBlockSize) {
        for (std::size_t i = 0; i < kBlockSize; ++i)
            m_chain[i] ^= plain[at + i];
        blowfish_encrypt(&m_schedule->blowfish, kBlockSize, m_chain.data(), m_chain.data());
        std::memcpy(cipher.data() + at, m_chain.data(), kBlockSize);
    }
    processTail(plain.subspan(whole), cipher.subspan(whole));
}

void SignatureCipher::decrypt(std::span<const std::uint8_t> cipher, std::span<std::uint8_t> plain) {
    assert(cipher.size() == plain.size());
    assert(!m_tailDone && "a piece after a partial block");
    assert(cipher.empty() || std::less<>{}(cipher.data() + cipher.size() - 1, plain.data()) ||
           std::less<>{}(plain.data() + plain.size() - 1, cipher.data()));
    const std::size_t whole = cipher.size() - cipher.size() % kBlockSize;
    if (whole > 0) {
        // Decryption does not chain through the cipher: all blocks go through Blowfish in one
        // call, then each is xored with the ciphertext block before it.
        std::uint8_t* out = plain.data();
        const std::uint8_t* in = cipher.data();
        blowfish_decrypt(&m_schedule->blowfish, whole, out, in);
        memxor(out, m_chain.data(), kBlockSize);
        memxor(out + kBlockSize, in, whole - kBlockSize);
        std::memcpy(m_chain.data(), in + whole - kBlockSize, kBlockSize);
    }
    processTail(cipher.subspan(whole), plain.subspan(whole));
}

void SignatureCipher::processTail(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    if (in.empty())
        return;
    // Both directions encrypt the chaining value for the tail, so the tail needs no padding.
    blowfish_encrypt(&m_schedule->blowfish, kBlockSize, m_chain.data(), m_chain.data());
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = in[i] ^ m_chain[i];
    m_tailDone = true;
}

} // namespace fernvale
