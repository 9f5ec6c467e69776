// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signature/SignatureKey.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace fernvale {

// Blowfish (16 rounds, big-endian block halves) in the chaining mode of signature files: cipher
// block chaining over 8-byte blocks, where a last partial block of r bytes is xored with the
// first r bytes of E(chaining value), in both directions, and stays r bytes long. A stream may
// be processed in several pieces as long as every piece but the last is whole blocks; the
// chaining value carries from one piece to the next. The key schedule and the chaining values
// are wiped when the cipher is destroyed.
class SignatureCipher {
public:
    static constexpr std::size_t kBlockSize = 8;
    using Block = std::array<std::uint8_t, kBlockSize>;

    // Keys Blowfish with the signature key; the chain starts at the encryption of eight 0x00 bytes.
    explicit SignatureCipher(const SignatureKey& key);
    // Keys Blowfish with a key of 8 to 56 bytes; the chain starts at the encryption of eight
    // 0x00 bytes, or at `initialValue` when one is given. A key that Blowfish's weak-key check
    // flags is used as it is: its schedule is complete and files made with it must open.
    explicit SignatureCipher(std::span<const std::uint8_t> key);
    SignatureCipher(std::span<const std::uint8_t> key, const Block& initialValue);
    ~SignatureCipher();
    SignatureCipher(const SignatureCipher&) = delete;
    SignatureCipher& operator=(const SignatureCipher&) = delete;

    // Starts a new stream at the initial chaining value.
    void restartChain();

    // Encrypts the next piece of the stream into `cipher` (the same size; it may be the very
    // same memory as `plain`).
    void encrypt(std::span<const std::uint8_t> plain, std::span<std::uint8_t> cipher);
    // Decrypts the next piece of the stream into `plain` (the same size, not overlapping `cipher`).
    void decrypt(std::span<const std::uint8_t> cipher, std::span<std::uint8_t> plain);

private:
    struct Schedule;

    void processTail(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

    std::unique_ptr<Schedule> m_schedule;
    Block m_initialValue{};
    Block m_chain{};
    bool m_tailDone = false;
};

} // namespace fernvale
