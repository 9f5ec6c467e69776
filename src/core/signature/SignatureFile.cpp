// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/signature/SignatureFile.h"

#include "core/signature/SealedSignature.h"
#include "core/signature/SignatureCipher.h"
#include "core/text/TextFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <nettle/memops.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fernvale {

namespace {

using CheckBlock = std::array<std::uint8_t, kSignatureCheckBlockSize>;

std::span<const std::uint8_t> asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The check block the key gives; leaves the cipher's chain where the check block ended.
CheckBlock expectedCheckBlock(SignatureCipher& cipher, const SignatureKey& key) {
    // The check block is the key itself encrypted, so the two sizes must be equal for encrypt's
    // same-size rule.
    static_assert(kSignatureCheckBlockSize == kSignatureKeySize);
    CheckBlock block;
    // Runs from wherever the chain stands. Callers pass a fresh cipher, and must restart the chain
    // before decrypting the picture.
    cipher.encrypt(key.bytes(), block);
    return block;
}

bool checkBlockMatches(SignatureCipher& cipher, const SignatureKey& key, std::span<const std::uint8_t> found) {
    // A short input returns before encrypting, which leaves the cipher's chain untouched.
    if (found.size() < kSignatureCheckBlockSize)
        return false;
    CheckBlock expected = expectedCheckBlock(cipher, key);
    // Only the first check-block bytes of found are compared, so a whole file may be passed.
    // memeql_sec compares in time that does not depend on where the bytes differ.
    const bool matches = memeql_sec(expected.data(), found.data(), expected.size()) != 0;
    wipeMemory(expected.data(), expected.size());
    return matches;
}

// Owns one descriptor, with a negative value meaning none. A move leaves the source at -1, so only
// one object closes it.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&&) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

struct OpenedFile {
    FileDescriptor fd;
    std::uint64_t size;
};

// A missing file or path component gives FileNotFound; any other errno gives ReadFailed with its
// text.
Error openError(const std::filesystem::path& path, int error) {
    if (error == ENOENT || error == ENOTDIR)
        return makeError(ErrorCode::FileNotFound, path.string());
    return makeError(ErrorCode::ReadFailed, path.string() + ": " + std::strerror(error));
}

// Opens a regular file for reading. A FIFO or a device is refused before it is opened, and the
// open itself does not wait (O_NONBLOCK) in case the name was swapped for one in between.
Result<OpenedFile> openRegularFile(const std::filesystem::path& path, std::uint64_t maxFileSize) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return openError(path, errno);
    if (!S_ISREG(info.st_mode))
        return makeError(ErrorCode::ReadFailed, path.string() + ": not a regular file");
    // O_NOCTTY keeps a terminal from becoming the controlling terminal, and O_CLOEXEC keeps the
    // descriptor out of programs this process executes.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return openError(path, errno);
    // The type is checked again on the opened descriptor, since the name may no longer point at
    // what the stat above saw. The size limit uses this second result.
    if (::fstat(fd.get(), &info) != 0)
        return openError(path, errno);
    if (!S_ISREG(info.st_mode))
        return makeError(ErrorCode::ReadFailed, path.string() + ": not a regular file");
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > maxFileSize)
        return makeError(ErrorCode::TooLarge,
                         path.string() + ": larger than " + std::to_string(maxFileSize) + " bytes");
    return OpenedFile{std::move(fd), size};
}

// Reads until the buffer is full or the file ends; the count is short only at the end of the file.
Result<std::size_t> readFully(const OpenedFile& file, std::span<std::uint8_t> buffer,
                              const std::filesystem::path& path) {
    std::size_t done = 0;
    // Short reads are normal, so the loop goes on until the buffer is full. An empty buffer
    // returns 0 without reading.
    while (done < buffer.size()) {
        const ssize_t got = ::read(file.fd.get(), buffer.data() + done, buffer.size() - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return makeError(ErrorCode::ReadFailed, path.string() + ": " + std::strerror(errno));
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

Error wrongPassword(const std::string& what) {
    return makeError(ErrorCode::WrongPassword, "the password does not open " + what);
}

// Reads the check block and compares it with the one the key gives.
Result<bool> readAndCheck(const OpenedFile& file, SignatureCipher& cipher, const SignatureKey& key,
                          const std::filesystem::path& path) {
    // Zero-filled, but only the bytes actually read are passed on, so a file shorter than the
    // check block compares false instead of failing.
    CheckBlock found{};
    auto got = readFully(file, found, path);
    if (!got)
        return got.error();
    return checkBlockMatches(cipher, key, std::span<const std::uint8_t>(found.data(), *got));
}

} // namespace

// The file is the check block (the key encrypted) followed by the picture, each encrypted from the
// initial chaining value. An empty picture gives a file that holds the check block alone.
std::string encryptSignature(std::string_view picture, const SignatureKey& key) {
    SignatureCipher cipher(key);
    std::string file(kSignatureCheckBlockSize + picture.size(), '\0');
    const std::span<std::uint8_t> out(reinterpret_cast<std::uint8_t*>(file.data()), file.size());
    cipher.encrypt(key.bytes(), out.first(kSignatureCheckBlockSize));
    // Without this restart the picture would chain on from the check block, and the readers, which
    // restart too, would decrypt it wrongly.
    cipher.restartChain();
    cipher.encrypt(asBytes(picture), out.subspan(kSignatureCheckBlockSize));
    return file;
}

Result<SecretBytes> decryptSignature(std::string_view fileBytes, const SignatureKey& key) {
    const auto in = asBytes(fileBytes);
    SignatureCipher cipher(key);
    if (!checkBlockMatches(cipher, key, in))
        return wrongPassword("these bytes");
    cipher.restartChain();
    // checkBlockMatches refused any input shorter than the check block, so this subtraction cannot
    // wrap.
    SecretBytes plain(in.size() - kSignatureCheckBlockSize);
    cipher.decrypt(in.subspan(kSignatureCheckBlockSize), plain.bytes());
    return plain;
}

namespace {

// Decrypts the rest of a file whose check block matched; the cipher's chain starts afresh.
Result<SecretBytes> decryptAfterCheckBlock(const OpenedFile& file, SignatureCipher& cipher,
                                           const std::filesystem::path& path) {
    // The check already ran the chain through the check block. The picture starts a new chain, as
    // encryptSignature wrote it.
    cipher.restartChain();
    // The size is bounded by maxFileSize, so the buffer is too; the plain picture goes straight
    // into it and nowhere else. The pieces hold ciphertext only.
    const std::size_t expected =
        static_cast<std::size_t>(file.size - std::min<std::uint64_t>(file.size, kSignatureCheckBlockSize));
    // The size is the fstat size minus the check block, clamped at zero: a 1000-byte file gives
    // 968. The file position already stands past the check block.
    SecretBytes plain(expected);
    // Decryption chains across pieces only if each full piece is whole 8-byte blocks, so
    // kSignatureReadPieceSize must stay a multiple of 8.
    std::array<std::uint8_t, kSignatureReadPieceSize> piece;
    std::size_t done = 0;
    for (;;) {
        auto got = readFully(file, piece, path);
        if (!got)
            return got.error();
        // Getting more than the fstat size promised means the file grew. Refusing here also keeps
        // the subspan below inside plain.
        if (*got > expected - done)
            return makeError(ErrorCode::ReadFailed, path.string() + ": the file grew while it was read");
        // Every piece but the last is whole blocks, so the chain runs on as in one stream.
        cipher.decrypt(std::span<const std::uint8_t>(piece.data(), *got), plain.bytes().subspan(done, *got));
        done += *got;
        // A short piece marks the end of the file. A full piece leads to one more read, which may
        // return zero bytes and then decrypts nothing.
        if (*got < piece.size())
            break;
    }
    // If the file shrank after fstat, fewer bytes arrived; the unfilled tail is wiped and dropped.
    plain.shrink(done);
    return plain;
}

} // namespace

// One descriptor and one cipher serve both steps: the check leaves both the file position and the
// chain just after the check block.
Result<SecretBytes> decryptSignatureFile(const std::filesystem::path& path, const SignatureKey& key,
                                         std::uint64_t maxFileSize) {
    auto file = openRegularFile(path, maxFileSize);
    if (!file)
        return file.error();
    SignatureCipher cipher(key);
    auto matches = readAndCheck(*file, cipher, key, path);
    if (!matches)
        return matches.error();
    if (!*matches)
        return wrongPassword(path.string());
    return decryptAfterCheckBlock(*file, cipher, path);
}

Result<bool> keyOpensSignatureFile(const std::filesystem::path& path, const SignatureKey& key,
                                   std::uint64_t maxFileSize) {
    auto file = openRegularFile(path, maxFileSize);
    if (!file)
        return file.error();
    SignatureCipher cipher(key);
    return readAndCheck(*file, cipher, key, path);
}

namespace {

std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

} // namespace

// A quick shape check, not a full validation. At least 18 bytes must be present, so that the
// information header size at offset 14 can be read, the file must start with BM, and that size
// must be one of the known ones.
bool isBitmapPicture(std::string_view bytes) {
    constexpr std::size_t kFileHeaderSize = 14;
    if (bytes.size() < kFileHeaderSize + 4 || bytes.substr(0, 2) != "BM")
        return false;
    const std::uint32_t infoHeaderSize = littleEndian32(bytes, kFileHeaderSize);
    // The core header (12 bytes), the information headers of versions 1 to 5 (40, 52, 56, 108,
    // 124) and the second OS/2 header (64).
    constexpr std::array<std::uint32_t, 7> kKnownSizes{12, 40, 52, 56, 64, 108, 124};
    if (std::find(kKnownSizes.begin(), kKnownSizes.end(), infoHeaderSize) == kKnownSizes.end())
        return false;
    // The pixel offset at byte 10 must fall after both headers and inside the bytes. With a
    // 40-byte information header, it must be at least 54 and less than the size.
    const std::uint64_t pixelsAt = littleEndian32(bytes, 10);
    return kFileHeaderSize + infoHeaderSize <= bytes.size() && pixelsAt >= kFileHeaderSize + infoHeaderSize &&
           pixelsAt < bytes.size();
}

Status writeSignatureFile(const std::filesystem::path& path, std::string_view picture, const SignatureKey& key) {
    if (picture.size() > kMaxSignaturePictureSize)
        return makeError(ErrorCode::TooLarge,
                         "a signature picture may have at most " + std::to_string(kMaxSignaturePictureSize) + " bytes");
    if (!isBitmapPicture(picture))
        return makeError(ErrorCode::Malformed, "the signature picture is not a Windows bitmap (BMP) file");
    return writeFileAtomically(path, encryptSignature(picture, key)); // a new file is the owner's alone
}

// Memory that is a whole number of MiB is shown in MiB, otherwise in KiB: 65536 gives 64 MiB and
// 1000 gives 1000 KiB. The cost is ignored for format 1.
std::string signatureFormatText(SignatureFormat format, const KeyDerivationCost& cost) {
    if (format == SignatureFormat::Original)
        return "format 1 (SHA-1 key, Blowfish; readable by older installations)";
    std::string memory = cost.memoryKiB % 1024 == 0 ? std::to_string(cost.memoryKiB / 1024) + " MiB"
                                                    : std::to_string(cost.memoryKiB) + " KiB";
    return "format 2 (Argon2id, " + memory + ", " + std::to_string(cost.passes) +
           (cost.passes == 1 ? " pass" : " passes") + "; XChaCha20-Poly1305)";
}

Result<OpenedSignature> openSignatureFile(const std::filesystem::path& path, std::string_view password,
                                          std::string_view keySuffix, std::uint64_t maxFileSize) {
    auto file = openRegularFile(path, maxFileSize);
    if (!file)
        return file.error();
    // The first 32 bytes are the check block of an original file, or begin a sealed file's header.
    CheckBlock head{};
    // A single read of up to 32 bytes decides the format. For a format 1 file, it leaves the
    // position exactly where decryptAfterCheckBlock needs it.
    auto got = readFully(*file, head, path);
    if (!got)
        return got.error();
    const std::string_view headText(reinterpret_cast<const char*>(head.data()), *got);

    if (startsLikeSealedSignature(headText)) {
        // A sealed file is authenticated as a whole, so it is read whole; its bytes are ciphertext.
        if (*got > file->size)
            return makeError(ErrorCode::ReadFailed, path.string() + ": the file grew while it was read");
        std::string bytes(headText);
        // Sized to the fstat size with the head already in place; the rest is read straight in
        // after it.
        bytes.resize(static_cast<std::size_t>(file->size));
        const std::span<std::uint8_t> rest(reinterpret_cast<std::uint8_t*>(bytes.data()) + *got, bytes.size() - *got);
        auto restGot = readFully(*file, rest, path);
        if (!restGot)
            return restGot.error();
        // A file that shrank leaves fewer bytes, and the header and tag checks below then refuse
        // it.
        bytes.resize(*got + *restGot);
        // One byte past the expected end must read as end of file. Otherwise the file grew, and
        // what was read is not the whole file.
        std::uint8_t extra = 0;
        auto more = readFully(*file, std::span<std::uint8_t>(&extra, 1), path);
        if (!more)
            return more.error();
        if (*more != 0)
            return makeError(ErrorCode::ReadFailed, path.string() + ": the file grew while it was read");
        // The header is read here for its cost, which OpenedSignature reports; openSealedSignature
        // checks it again. Both paths keep the error code and prefix the path.
        auto header = readSealedSignatureHeader(bytes);
        if (!header)
            return makeError(header.error().code, path.string() + ": " + header.error().detail);
        auto plain = openSealedSignature(bytes, password);
        if (!plain)
            return makeError(plain.error().code, path.string() + ": " + plain.error().detail);
        return OpenedSignature{SignatureFormat::Sealed, header->cost, std::move(*plain)};
    }

    // Only format 1 uses the key suffix; a sealed file's key comes from the password and the
    // file's own salt.
    const SignatureKey key = deriveSignatureKey(password, keySuffix);
    SignatureCipher cipher(key);
    if (!checkBlockMatches(cipher, key, std::span<const std::uint8_t>(head.data(), *got)))
        return wrongPassword(path.string());
    auto plain = decryptAfterCheckBlock(*file, cipher, path);
    if (!plain)
        return plain.error();
    return OpenedSignature{SignatureFormat::Original, {}, std::move(*plain)};
}

Result<SignatureFormat> readSignatureFormat(const std::filesystem::path& path, std::uint64_t maxFileSize) {
    auto file = openRegularFile(path, maxFileSize);
    if (!file)
        return file.error();
    std::array<std::uint8_t, kSealedSignatureMagic.size()> head{};
    auto got = readFully(*file, head, path);
    if (!got)
        return got.error();
    const std::string_view headText(reinterpret_cast<const char*>(head.data()), *got);
    // A file shorter than the 8-byte magic, empty included, reads as format 1.
    return startsLikeSealedSignature(headText) ? SignatureFormat::Sealed : SignatureFormat::Original;
}

Status writeSignatureFile(const std::filesystem::path& path, std::string_view picture, std::string_view password,
                          std::string_view keySuffix, const SignatureWriting& writing) {
    if (writing.format == SignatureFormat::Original)
        return writeSignatureFile(path, picture, deriveSignatureKey(password, keySuffix));
    // The largest picture whose sealed file, picture plus header and tag, still fits within
    // kMaxSignatureFileSize.
    constexpr std::uint64_t kMaxSealedPictureSize = kMaxSignatureFileSize - kSealedSignatureOverhead;
    if (picture.size() > kMaxSealedPictureSize)
        return makeError(ErrorCode::TooLarge,
                         "a signature picture may have at most " + std::to_string(kMaxSealedPictureSize) + " bytes");
    if (!isBitmapPicture(picture))
        return makeError(ErrorCode::Malformed, "the signature picture is not a Windows bitmap (BMP) file");
    // Key derivation, the costly step, runs only after the size and shape checks pass.
    auto sealed = sealSignature(picture, password, writing.cost);
    if (!sealed)
        return sealed.error();
    return writeFileAtomically(path, *sealed); // a new file is the owner's alone
}

Result<bool> resealSignatureFile(const std::filesystem::path& path, std::string_view password,
                                 std::string_view keySuffix, const KeyDerivationCost& cost) {
    // Checked first, so a cost out of bounds refuses before anything is read.
    if (Status bounded = checkKeyDerivationCost(cost); !bounded)
        return bounded.error();
    // Opening proves the password before anything is written. A file that is already sealed
    // returns false and is left as it is.
    auto opened = openSignatureFile(path, password, keySuffix);
    if (!opened)
        return opened.error();
    if (opened->format == SignatureFormat::Sealed)
        return false;
    // The picture is kept byte for byte, whatever it holds: it opened before and opens the same.
    auto sealed = sealSignature(opened->plain.view(), password, cost);
    if (!sealed)
        return sealed.error();
    if (Status written = writeFileAtomically(path, *sealed); !written)
        return written.error();
    return true;
}

} // namespace fernvale
