// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signature/SecretBytes.h"
#include "core/signature/SignatureKey.h"
#include "core/signature/SodiumCrypto.h"
#include "core/text/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fernvale {

// An encrypted signature file holds a 32-byte check block (the signature key encrypted in the
// signature chaining mode from the initial chaining value), then the plain picture file encrypted
// as one stream, starting again from the initial chaining value. No header, no length, no padding.
inline constexpr std::size_t kSignatureCheckBlockSize = 32;
// Files are read and decrypted in pieces of this many bytes.
inline constexpr std::size_t kSignatureReadPieceSize = 8192;
// Larger files are refused before anything is read: a signature picture is a few kilobytes.
inline constexpr std::uint64_t kMaxSignatureFileSize = std::uint64_t{20} * 1024 * 1024;
inline constexpr std::uint64_t kMaxSignaturePictureSize = kMaxSignatureFileSize - kSignatureCheckBlockSize;

// The bytes of a signature file for the picture file's bytes (any bytes; see writeSignatureFile).
std::string encryptSignature(std::string_view picture, const SignatureKey& key);

// The plain picture in a signature file's bytes. WrongPassword when the check block does not
// match, which includes input shorter than the check block.
Result<SecretBytes> decryptSignature(std::string_view fileBytes, const SignatureKey& key);

// Reads a signature file and returns its plain picture; nothing plain is written anywhere. The
// file is read in pieces of kSignatureReadPieceSize bytes straight into a buffer of its own size.
// Errors: FileNotFound (missing), ReadFailed (unreadable, not a regular file, changed while being
// read), TooLarge (above maxFileSize; nothing read), WrongPassword (the check block does not
// match, including a file shorter than 32 bytes). A file of exactly the check block whose key
// matches gives empty plain bytes.
Result<SecretBytes> decryptSignatureFile(const std::filesystem::path& path, const SignatureKey& key,
                                         std::uint64_t maxFileSize = kMaxSignatureFileSize);

// Whether the key opens the signature file: reads the check block only. Errors as for
// decryptSignatureFile, except that a wrong key is `false`, not an error.
Result<bool> keyOpensSignatureFile(const std::filesystem::path& path, const SignatureKey& key,
                                   std::uint64_t maxFileSize = kMaxSignatureFileSize);

// Whether the bytes start like a Windows bitmap file: the "BM" mark, a known information header
// size, and pixel data that starts inside the file. A quick refusal of the wrong kind of file,
// not a full check of the picture.
bool isBitmapPicture(std::string_view bytes);

// Encrypts the picture file's bytes into a signature file, written atomically; a new file is
// readable and writable by its owner only, a replaced one keeps its permissions. Malformed when
// the bytes are not a bitmap picture, TooLarge above kMaxSignaturePictureSize, WriteFailed when
// the file cannot be written (the old file is then left as it was).
Status writeSignatureFile(const std::filesystem::path& path, std::string_view picture, const SignatureKey& key);

// The two formats of signature files: format 1, the headerless file above (a SHA-1 key, Blowfish,
// a check block that tells a guessed password quickly), which every installation reads; format 2,
// sealed (SealedSignature.h: a header, an Argon2id key, XChaCha20-Poly1305).
enum class SignatureFormat { Original, Sealed };

// A signature file's plain picture, and how the file was made.
struct OpenedSignature {
    SignatureFormat format = SignatureFormat::Sealed;
    // The sealed file's key derivation; zero for the original format.
    KeyDerivationCost cost;
    SecretBytes plain;
};

// The format as messages name it: "format 2 (Argon2id, 64 MiB, 3 passes; XChaCha20-Poly1305)",
// "format 1 (SHA-1 key, Blowfish; readable by older installations)".
std::string signatureFormatText(SignatureFormat format, const KeyDerivationCost& cost = {});

// Opens a signature file of either format with the password (code page 1252 bytes); the key
// suffix is used for the original format only. The one way the window, the tool and the tests
// read signature files. Errors: FileNotFound, ReadFailed, TooLarge as decryptSignatureFile;
// WrongPassword for a password that does not open the file (in format 2 also a file changed or cut
// short since it was made); and for a sealed file the header errors of readSealedSignatureHeader
// (Refused, Unavailable, OutOfRange), all before a key is derived.
Result<OpenedSignature> openSignatureFile(const std::filesystem::path& path, std::string_view password,
                                          std::string_view keySuffix,
                                          std::uint64_t maxFileSize = kMaxSignatureFileSize);

// The format a signature file is in, from its first bytes alone (no password): FileNotFound,
// ReadFailed, TooLarge as openSignatureFile.
Result<SignatureFormat> readSignatureFormat(const std::filesystem::path& path,
                                            std::uint64_t maxFileSize = kMaxSignatureFileSize);

// How a new signature file is written: sealed at the default cost, unless asked otherwise (the
// original format for an older installation, a cheaper cost in tests).
struct SignatureWriting {
    SignatureFormat format = SignatureFormat::Sealed;
    KeyDerivationCost cost = kDefaultKeyDerivationCost;
};

// Writes the picture file's bytes as a signature file under the password (and, for the original
// format, the key suffix), atomically, as writeSignatureFile above: Malformed for no bitmap,
// TooLarge for a picture the file could not hold, OutOfRange for a cost out of bounds,
// Unavailable when the derivation's memory cannot be had, WriteFailed.
Status writeSignatureFile(const std::filesystem::path& path, std::string_view picture, std::string_view password,
                          std::string_view keySuffix, const SignatureWriting& writing = {});

// Rewrites an original-format file sealed under the same password, its picture byte for byte,
// atomically and keeping the file's permissions. True when it was rewritten, false when the file is
// sealed already (then nothing is written). The errors of openSignatureFile, then those of
// writeSignatureFile; on any error the file is as it was.
Result<bool> resealSignatureFile(const std::filesystem::path& path, std::string_view password,
                                 std::string_view keySuffix, const KeyDerivationCost& cost = kDefaultKeyDerivationCost);

} // namespace fernvale
