// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/signature/SealedSignature.h"

#include <algorithm>

namespace fernvale {

namespace {

// Offsets after the 8-byte magic: the version at 8, then 8 + 1 = 9 and 9 + 4 = 13 for the two cost
// fields, and 13 + 4 = 17 for the salt. The static_assert stops the build if these sizes stop
// summing to the header size.
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kMemoryAt = 9;
constexpr std::size_t kPassesAt = 13;
constexpr std::size_t kSaltAt = 17;
constexpr std::size_t kNonceAt = kSaltAt + kArgon2SaltSize;
static_assert(kNonceAt + kSealNonceSize == kSealedSignatureHeaderSize);

std::span<const std::uint8_t> asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Byte i is shifted by 8 × i, so 00 04 00 00 gives 1024. Going through unsigned char stops bytes
// above 0x7F from sign-extending. The caller must ensure that at + 4 <= size.
std::uint32_t readLittleEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

void appendLittleEndian32(std::string& bytes, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Writes the fields in the order and widths that readSealedSignatureHeader reads back. These bytes
// begin the file and are also the associated data of the tag, so the two must stay in step.
std::string headerBytes(const SealedSignatureHeader& header) {
    std::string bytes(kSealedSignatureMagic);
    bytes.push_back(static_cast<char>(header.version));
    appendLittleEndian32(bytes, header.cost.memoryKiB);
    appendLittleEndian32(bytes, header.cost.passes);
    bytes.append(reinterpret_cast<const char*>(header.salt.data()), header.salt.size());
    bytes.append(reinterpret_cast<const char*>(header.nonce.data()), header.nonce.size());
    return bytes;
}

} // namespace

// Bytes shorter than the magic give a shorter substring, which never equals it, so empty input
// gives false.
bool startsLikeSealedSignature(std::string_view bytes) {
    return bytes.substr(0, kSealedSignatureMagic.size()) == kSealedSignatureMagic;
}

Result<SealedSignatureHeader> readSealedSignatureHeader(std::string_view fileBytes) {
    if (!startsLikeSealedSignature(fileBytes))
        return makeError(ErrorCode::Refused, "the file is not a sealed signature file");
    // Checked before any offset is read, so every read below stays inside the bytes.
    if (fileBytes.size() < kSealedSignatureOverhead)
        return makeError(ErrorCode::Refused, "the file is cut short: " + std::to_string(fileBytes.size()) +
                                                 " bytes, where a header and a tag alone take " +
                                                 std::to_string(kSealedSignatureOverhead));
    SealedSignatureHeader header;
    header.version = static_cast<std::uint8_t>(fileBytes[kVersionAt]);
    // Checked before the cost, so another version is reported as Unavailable rather than as a cost
    // error from fields that version may place differently.
    if (header.version != kSealedSignatureVersion)
        return makeError(ErrorCode::Unavailable, "the file is in signature format " + std::to_string(header.version) +
                                                     ", which this version of Fernvale cannot read");
    header.cost = {readLittleEndian32(fileBytes, kMemoryAt), readLittleEndian32(fileBytes, kPassesAt)};
    if (Status bounded = checkKeyDerivationCost(header.cost); !bounded)
        return makeError(ErrorCode::OutOfRange, "the file's header is refused: " + bounded.error().detail);
    const auto bytes = asBytes(fileBytes);
    std::copy_n(bytes.begin() + kSaltAt, header.salt.size(), header.salt.begin());
    std::copy_n(bytes.begin() + kNonceAt, header.nonce.size(), header.nonce.begin());
    return header;
}

Result<std::string> sealSignature(std::string_view picture, std::string_view password, const KeyDerivationCost& cost) {
    SealedSignatureHeader header;
    header.cost = cost;
    // The salt and nonce are fresh for each call, so sealing the same picture twice gives
    // different files.
    if (Status random = fillRandom(header.salt); !random)
        return random.error();
    if (Status random = fillRandom(header.nonce); !random)
        return random.error();
    auto key = deriveSealKey(password, header.salt, cost);
    if (!key)
        return key.error();
    std::string file = headerBytes(header);
    auto sealed = sealXChaCha20Poly1305(asBytes(picture), asBytes(file), header.nonce, *key);
    if (!sealed)
        return sealed.error();
    file += *sealed;
    return file;
}

Result<SecretBytes> openSealedSignature(std::string_view fileBytes, std::string_view password) {
    auto header = readSealedSignatureHeader(fileBytes);
    if (!header)
        return header.error();
    auto key = deriveSealKey(password, header->salt, header->cost);
    if (!key)
        return key.error();
    // The ciphertext runs to the end of the file, tag included. The associated data is the header
    // as stored, not rebuilt from the parsed fields, so any changed header byte fails the tag.
    auto plain = openXChaCha20Poly1305(asBytes(fileBytes.substr(kSealedSignatureHeaderSize)),
                                       asBytes(fileBytes.substr(0, kSealedSignatureHeaderSize)), header->nonce, *key);
    // Any failure here becomes WrongPassword, since the tag cannot tell a wrong key from changed
    // bytes.
    if (!plain)
        return makeError(ErrorCode::WrongPassword,
                         "the password does not open the file, or the file was changed since it was made");
    return plain;
}

} // namespace fernvale
