// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/signature/SignatureFile.h"

#include "core/signature/SignatureSlot.h"
#include "support/TempFolder.h"
#include "support/ToolRunner.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace fernvale;
using fernvale::test::TempFolder;

namespace {

// Every fixture file is looked up under the signature subfolder of FERNVALE_TEST_DATA_DIR, which
// the build defines.
const std::filesystem::path kDataFolder = std::filesystem::path(FERNVALE_TEST_DATA_DIR) / "signature";

// The files in tests/data/signature were written by tests/support/make_signature_file.py, an
// implementation of the layout that shares no code with Fernvale: signature.bmp (a 60 x 20
// picture of 3,654 bytes, so the stream ends in a partial block) under the password
// "Hancock 1776" in SigEnc.bmp, and under "weak26408", whose key Blowfish calls weak, in
// SigEnc-weak-key.bmp; both with the default key suffix.
std::string readData(const std::string& name) {
    // Opened in binary mode so the bytes come back exactly as stored; a file that cannot be opened
    // reads as an empty string rather than throwing.
    std::ifstream in(kDataFolder / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every fixture was written with the default key suffix, so only the password varies between cases
// here.
SignatureKey keyFor(std::string_view password) {
    return deriveSignatureKey(password, kDefaultSignatureKeySuffix);
}

// The seed makes each run produce the same bytes, so a failure can be reproduced; the char cast
// keeps only the low 8 bits of each generator value, so NULs and bytes above 0x7F occur.
std::string randomText(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

// The error's code, or nothing when the call succeeded.
template <class T> std::optional<ErrorCode> errorOf(const Result<T>& result) {
    // Comparing an optional code lets EXPECT_EQ print both sides, and an unexpected success shows
    // up as nullopt instead of reaching error() on a value.
    return result ? std::nullopt : std::optional(result.error().code);
}

} // namespace

// The file reader, the in-memory decryptor and the encryptor are all checked against the other
// writer's output. Encryption must match the file byte for byte, so its output depends only on the
// picture and the key.
TEST(SignatureFile, FilesOfTheIndependentWriterDecryptToThePicture) {
    const std::string picture = readData("signature.bmp");
    // 3654 = 456 * 8 + 6, so the picture does not fill its last 8-byte block and the partial-block
    // path is exercised.
    ASSERT_EQ(picture.size(), 3654u);
    for (const auto& [file, password] :
         {std::pair{"SigEnc.bmp", "Hancock 1776"}, {"SigEnc-weak-key.bmp", "weak26408"}}) {
        SCOPED_TRACE(file);
        const SignatureKey key = keyFor(password);
        auto plain = decryptSignatureFile(kDataFolder / file, key);
        ASSERT_TRUE(plain) << plain.error().detail;
        EXPECT_EQ(plain->view(), picture);

        EXPECT_EQ(encryptSignature(picture, key), readData(file));
        auto fromBytes = decryptSignature(readData(file), key);
        ASSERT_TRUE(fromBytes);
        EXPECT_EQ(fromBytes->view(), picture);
    }
}

TEST(SignatureFile, WrongPasswordsAndShortFilesAreRefused) {
    const std::string file = readData("SigEnc.bmp");
    const SignatureKey key = keyFor("Hancock 1776");
    TempFolder folder;
    folder.write("empty.bmp", "");
    folder.write("short.bmp", file.substr(0, 31));
    // Judging by the two files below, the first 32 bytes hold the check block: 31 bytes are
    // refused as a wrong password, while exactly 32 open to an empty picture.
    folder.write("check-block-only.bmp", file.substr(0, 32));

    struct Case {
        std::filesystem::path path;
        std::string password;
    };
    // Each password here differs from the right one by letter case, a trailing blank, being empty
    // or being the other fixture's password, and each derives a different key. The unencrypted
    // picture also fails its check block.
    const std::vector<Case> refused{
        {kDataFolder / "SigEnc.bmp", "hancock 1776"},
        {kDataFolder / "SigEnc.bmp", "Hancock 1776 "},
        {kDataFolder / "SigEnc.bmp", ""},
        {kDataFolder / "SigEnc.bmp", "weak26408"},
        {folder / "empty.bmp", "Hancock 1776"},
        {folder / "short.bmp", "Hancock 1776"},
        {kDataFolder / "signature.bmp", "Hancock 1776"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path.filename().string() + " / " + c.password);
        EXPECT_EQ(errorOf(decryptSignatureFile(c.path, keyFor(c.password))), ErrorCode::WrongPassword);
        // A key mismatch is a successful result holding false, so callers can tell a wrong
        // password apart from an I/O error, which comes back as an error result.
        auto opens = keyOpensSignatureFile(c.path, keyFor(c.password));
        ASSERT_TRUE(opens);
        EXPECT_FALSE(*opens);
    }
    // The in-memory decryptor applies the same 32-byte minimum as the file reader.
    EXPECT_EQ(errorOf(decryptSignature(file.substr(0, 31), key)), ErrorCode::WrongPassword);

    auto opens = keyOpensSignatureFile(kDataFolder / "SigEnc.bmp", key);
    ASSERT_TRUE(opens);
    EXPECT_TRUE(*opens);

    // The check block alone opens and holds an empty picture.
    auto empty = decryptSignatureFile(folder / "check-block-only.bmp", key);
    ASSERT_TRUE(empty) << empty.error().detail;
    EXPECT_TRUE(empty->empty());
}

// The same password under another suffix does not open the file, so the suffix is part of key
// derivation and has to be read from settings.
TEST(SignatureFile, KeySuffixIsASettingNotAConstant) {
    const std::string picture = readData("signature.bmp");
    TempFolder folder;
    folder.write("other.bmp", encryptSignature(picture, deriveSignatureKey("Hancock 1776", "another suffix")));
    EXPECT_EQ(errorOf(decryptSignatureFile(folder / "other.bmp", keyFor("Hancock 1776"))), ErrorCode::WrongPassword);
    auto plain = decryptSignatureFile(folder / "other.bmp", deriveSignatureKey("Hancock 1776", "another suffix"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->view(), picture);
}

// A missing file or missing parent folder is FileNotFound. A directory, FIFO, endless device or
// permission-denied file is ReadFailed. None of them is reported as a wrong password.
TEST(SignatureFile, MissingUnreadableAndSpecialFilesAreErrorsNotWrongPasswords) {
    TempFolder folder;
    const SignatureKey key = keyFor("Hancock 1776");
    EXPECT_EQ(errorOf(decryptSignatureFile(folder / "SigEnc.bmp", key)), ErrorCode::FileNotFound);
    EXPECT_EQ(errorOf(decryptSignatureFile(folder / "no-folder" / "SigEnc.bmp", key)), ErrorCode::FileNotFound);
    EXPECT_EQ(errorOf(decryptSignatureFile(folder.path(), key)), ErrorCode::ReadFailed);
    // Here the Result itself is an error, unlike a wrong password, which succeeds holding false.
    EXPECT_FALSE(keyOpensSignatureFile(folder / "SigEnc.bmp", key));

    // A FIFO with no writer would block an ordinary open and read for ever.
    ASSERT_EQ(::mkfifo((folder / "fifo.bmp").c_str(), 0600), 0);
    // The test only finishes if these calls return instead of waiting on the FIFO or reading
    // /dev/zero without end.
    EXPECT_EQ(errorOf(decryptSignatureFile(folder / "fifo.bmp", key)), ErrorCode::ReadFailed);
    EXPECT_EQ(errorOf(keyOpensSignatureFile(folder / "fifo.bmp", key)), ErrorCode::ReadFailed);
    EXPECT_EQ(errorOf(decryptSignatureFile("/dev/zero", key)), ErrorCode::ReadFailed);

    if (::geteuid() != 0) { // the superuser reads any file
        std::filesystem::copy_file(kDataFolder / "SigEnc.bmp", folder / "locked.bmp");
        // With no permission bits set, opening fails for an ordinary user.
        std::filesystem::permissions(folder / "locked.bmp", std::filesystem::perms::none);
        EXPECT_EQ(errorOf(decryptSignatureFile(folder / "locked.bmp", key)), ErrorCode::ReadFailed);
    }
}

// The optional third argument sets the size limit. A limit one byte below the file size gives
// TooLarge for both calls, and a limit equal to the size succeeds, so the limit is inclusive.
TEST(SignatureFile, FilesAboveTheMaximumAreRefusedBeforeReading) {
    TempFolder folder;
    const SignatureKey key = keyFor("Hancock 1776");
    const std::string file = encryptSignature(randomText(68, 1), key);
    folder.write("SigEnc.bmp", file);
    EXPECT_EQ(errorOf(decryptSignatureFile(folder / "SigEnc.bmp", key, file.size() - 1)), ErrorCode::TooLarge);
    EXPECT_EQ(errorOf(keyOpensSignatureFile(folder / "SigEnc.bmp", key, file.size() - 1)), ErrorCode::TooLarge);
    EXPECT_TRUE(decryptSignatureFile(folder / "SigEnc.bmp", key, file.size()));

    // Sparse files at the real maximum: one byte over is refused, the maximum itself is read
    // (and refused by its check block, which is all of it that is read).
    const auto sparse = [&folder](const std::string& name, std::uint64_t size) {
        folder.write(name, "");
        // resize_file grows the empty file with zero bytes without writing them, so testing at the
        // real maximum needs no large write.
        std::filesystem::resize_file(folder / name, size);
        return folder / name;
    };
    // kMaxSignatureFileSize + 1 fails the size rule before any content is read.
    EXPECT_EQ(errorOf(decryptSignatureFile(sparse("over.bmp", kMaxSignatureFileSize + 1), key)), ErrorCode::TooLarge);
    // At exactly the maximum the size rule passes, and only the zero-filled check block rejects it
    // as a wrong password.
    EXPECT_EQ(errorOf(decryptSignatureFile(sparse("at.bmp", kMaxSignatureFileSize), key)), ErrorCode::WrongPassword);
}

// Picture lengths around the block and the read piece, each encrypted by the independent writer
// and by Fernvale: the files must be identical and decrypt to the picture.
TEST(SignatureFile, AgreesWithTheIndependentWriterAtEveryTailLength) {
    // FERNVALE_PYTHON3 comes from the build; an empty value means no interpreter was found, and
    // the test is skipped rather than failed.
    const std::string python = FERNVALE_PYTHON3;
    if (python.empty())
        GTEST_SKIP() << "no Python 3 interpreter";
    TempFolder folder;
    struct Case {
        std::size_t size;
        std::string password;
        std::string suffix;
    };
    // Sizes 0, 1, 7, 8 and 9 sit around the 8-byte block; 8192 and 8193 sit around one read piece;
    // 3 * 8192 and 3 * 8192 + 5 span several pieces. Password, suffix (including an empty one) and
    // the weak key vary too.
    const std::vector<Case> cases{
        {0, "Hancock 1776", std::string(kDefaultSignatureKeySuffix)},
        {1, "Hancock 1776", std::string(kDefaultSignatureKeySuffix)},
        {7, "x", std::string(kDefaultSignatureKeySuffix)},
        {8, "Hancock 1776", std::string(kDefaultSignatureKeySuffix)},
        {9, "Hancock 1776", "another suffix"},
        {8192, "Hancock 1776", std::string(kDefaultSignatureKeySuffix)},
        {8193, "weak26408", std::string(kDefaultSignatureKeySuffix)},
        {std::size_t{3} * 8192, "Hancock 1776", std::string(kDefaultSignatureKeySuffix)},
        {std::size_t{3} * 8192 + 5, "Hancock 1776", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // Adding 11 gives each size its own seed, including size 0.
        const std::string picture = randomText(c.size, static_cast<unsigned>(c.size) + 11);
        folder.write("picture.bmp", picture);
        // Each argument is wrapped in single quotes for the shell, so no case value may contain a
        // single quote.
        const auto made = fernvale::test::runTool(
            python + " " + FERNVALE_MAKE_SIGNATURE_SCRIPT + " '" + (folder / "picture.bmp").string() + "' '" +
            c.password + "' '" + (folder / "SigEnc.bmp").string() + "' --key-suffix '" + c.suffix + "'");
        // The script's output is printed when it exits with a nonzero status.
        ASSERT_EQ(made.status, 0) << made.out;

        const SignatureKey key = deriveSignatureKey(c.password, c.suffix);
        EXPECT_EQ(encryptSignature(picture, key), folder.read("SigEnc.bmp"));
        auto plain = decryptSignatureFile(folder / "SigEnc.bmp", key);
        ASSERT_TRUE(plain) << plain.error().detail;
        EXPECT_EQ(plain->view(), picture);
    }
}

TEST(SignatureFile, WritingKeepsTheFileToItsOwnerAndRefusesWhatCannotBeLoaded) {
    TempFolder folder;
    const std::string picture = readData("signature.bmp");
    const SignatureKey key = keyFor("Hancock 1776");
    // umask is process-wide and 022 alone would give a new file 0644, so the 0600 check below
    // shows the writer sets owner-only mode itself. The old mask is restored straight after the
    // call.
    const mode_t oldMask = ::umask(022);
    const Status written = writeSignatureFile(folder / "SigEnc.bmp", picture, key);
    ::umask(oldMask);
    ASSERT_TRUE(written) << written.error().detail;
    EXPECT_EQ(folder.read("SigEnc.bmp"), readData("SigEnc.bmp"));
    struct stat info {};
    ASSERT_EQ(::stat((folder / "SigEnc.bmp").c_str(), &info), 0);
    // Masking with 0777 keeps only the permission bits of st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Refusals leave the file that was there untouched.
    EXPECT_EQ(errorOf(writeSignatureFile(folder / "SigEnc.bmp", "not a picture", key)), ErrorCode::Malformed);
    EXPECT_EQ(errorOf(writeSignatureFile(folder / "SigEnc.bmp", "", key)), ErrorCode::Malformed);
    std::string huge = picture;
    // Resizing pads with NUL bytes while the bitmap header stays intact, so only the size rule
    // decides the outcome.
    huge.resize(kMaxSignaturePictureSize + 1);
    EXPECT_EQ(errorOf(writeSignatureFile(folder / "SigEnc.bmp", huge, key)), ErrorCode::TooLarge);
    EXPECT_EQ(folder.read("SigEnc.bmp"), readData("SigEnc.bmp"));

    // A picture of exactly kMaxSignaturePictureSize bytes is written and decrypts to full length,
    // so that limit is inclusive.
    huge.resize(kMaxSignaturePictureSize);
    ASSERT_TRUE(writeSignatureFile(folder / "big.bmp", huge, key));
    auto plain = decryptSignatureFile(folder / "big.bmp", key);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->size(), kMaxSignaturePictureSize);
}

TEST(SignatureFile, RecognisesBitmapHeaders) {
    const std::string picture = readData("signature.bmp");
    // The picture with another information header size and pixel data offset.
    auto withHeader = [&picture](std::uint32_t infoHeaderSize, std::uint32_t pixelsAt) {
        std::string bytes = picture;
        for (int i = 0; i < 4; ++i) {
            bytes[14 + i] = static_cast<char>(infoHeaderSize >> (8 * i));
            bytes[10 + i] = static_cast<char>(pixelsAt >> (8 * i));
        }
        return bytes;
    };
    const auto size = static_cast<std::uint32_t>(picture.size());
    struct Case {
        std::string name;
        std::string bytes;
        bool isBitmap;
    };
    // Pixel data normally begins right after the 14-byte file header plus the info header: 12
    // gives 26 and 124 gives 138. With a 40-byte header an offset of 53 lies inside the headers,
    // and an offset equal to the file size leaves no pixels. The 40-byte cut ends before that
    // 54-byte boundary.
    const std::vector<Case> cases{
        {"picture", picture, true},
        {"core header", withHeader(12, 26), true},
        {"version 5 header", withHeader(124, 138), true},
        {"unknown header size", withHeader(41, 55), false},
        {"pixels past the end", withHeader(40, size), false},
        {"pixels inside the header", withHeader(40, 53), false},
        {"no mark", "XX" + picture.substr(2), false},
        {"header cut short", picture.substr(0, 40), false},
        {"empty", "", false},
        {"encrypted", readData("SigEnc.bmp"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isBitmapPicture(c.bytes), c.isBitmap);
    }
}

// Slot A maps to SigEnc.bmp and slot B to SigEnc2.bmp in the given folder, and each message names
// both the slot and its file.
TEST(SignatureSlot, FilesAndMessages) {
    EXPECT_EQ(signatureFilePath("/opt/fernvale", SignatureSlot::A), "/opt/fernvale/SigEnc.bmp");
    EXPECT_EQ(signatureFilePath("/opt/fernvale", SignatureSlot::B), "/opt/fernvale/SigEnc2.bmp");
    EXPECT_EQ(signatureFileMissingMessage(SignatureSlot::A), "Signature A file (SigEnc.bmp) not found!");
    EXPECT_EQ(signatureFileMissingMessage(SignatureSlot::B), "Signature B file (SigEnc2.bmp) not found!");
}
