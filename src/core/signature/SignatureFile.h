#pragma once

#include "core/signature/SecretBytes.h"
#include "core/signature/SignatureKey.h"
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

} // namespace fernvale
