// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signature/SecretBytes.h"
#include "core/signature/SodiumCrypto.h"
#include "core/text/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fernvale {

// A sealed signature file (signature format 2): a header that says how its key was derived, then
// the picture file encrypted and authenticated under that key. All numbers are little-endian.
//
//   offset  size  content
//        0     8  magic 89 46 56 53 49 47 0D 0A ("\x89FVSIG\r\n")
//        8     1  format version, 2 (the headerless files made before count as format 1)
//        9     4  Argon2id memory in KiB
//       13     4  Argon2id passes
//       17    16  Argon2id salt, random for each file
//       33    24  XChaCha20-Poly1305 nonce, random for each file
//       57     n  the picture file, encrypted
//     57+n    16  the Poly1305 tag over the ciphertext, with the 57 header bytes as associated data
//
// The key is Argon2id (version 1.3, one lane, 32 bytes) of the password alone: the key suffix of
// format 1 was a fixed text, and the random salt does its work here. Any change to the header or
// the ciphertext, and a wrong password, fail the tag alike.
inline constexpr std::string_view kSealedSignatureMagic{"\x89"
                                                        "FVSIG\r\n",
                                                        8};
inline constexpr std::uint8_t kSealedSignatureVersion = 2;
inline constexpr std::size_t kSealedSignatureHeaderSize = 57;
// Header and tag: the size of a sealed file beyond its picture.
inline constexpr std::size_t kSealedSignatureOverhead = kSealedSignatureHeaderSize + kSealTagSize;

struct SealedSignatureHeader {
    std::uint8_t version = kSealedSignatureVersion;
    KeyDerivationCost cost;
    Argon2Salt salt{};
    SealNonce nonce{};
};

// Whether the bytes begin with the sealed format's magic. A format 1 file begins with encrypted
// bytes, which match the 8 bytes of the magic once in 2^64 files.
bool startsLikeSealedSignature(std::string_view bytes);

// The header of a sealed file, checked before any key is derived. Refused when the bytes are
// shorter than a header and a tag; Unavailable for another version (a newer Fernvale's); OutOfRange
// for a derivation cost that checkKeyDerivationCost refuses, so a hostile header
// cannot make the program allocate or compute without bound.
[[nodiscard]] Result<SealedSignatureHeader> readSealedSignatureHeader(std::string_view fileBytes);

// The bytes of a sealed file for the picture file's bytes, with a fresh salt and nonce. The
// errors of deriveArgon2id (a cost out of bounds, memory that cannot be had).
[[nodiscard]] Result<std::string> sealSignature(std::string_view picture, std::string_view password,
                                                const KeyDerivationCost& cost = kDefaultKeyDerivationCost);

// The plain picture in a sealed file's bytes. The errors of readSealedSignatureHeader, and
// WrongPassword when the tag fails: a wrong password, or a file changed or cut short since it was
// sealed. Nothing of the content is given unless the tag holds.
[[nodiscard]] Result<SecretBytes> openSealedSignature(std::string_view fileBytes, std::string_view password);

} // namespace fernvale
