// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/signature/SealedSignature.h"

#include "core/signature/SignatureFile.h"
#include "core/signature/SignatureKey.h"
#include "core/signature/SodiumCrypto.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <vector>

using namespace fernvale;
using fernvale::test::TempFolder;

namespace {

// Every fixture these tests read, whether original format, sealed or plain bitmap, is resolved
// under the signature subfolder of the test data directory.
const std::filesystem::path kDataFolder = std::filesystem::path(FERNVALE_TEST_DATA_DIR) / "signature";

// Keys derived at this cost take well under a millisecond; the default is for users, not tests.
constexpr KeyDerivationCost kCheapCost{64, 1};

// Reads the whole file as raw bytes. Binary mode keeps every \r\n pair as stored, which matters
// for both the bitmap and the sealed files. A file that cannot be opened leaves the stream failed
// and yields an empty string, so a missing fixture shows up as a size or content mismatch rather
// than an exception.
std::string readData(const std::string& name) {
    std::ifstream in(kDataFolder / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Parses two digits at a time, so "abc" yields one byte 0xab and the odd trailing digit is
// dropped. A pair that does not start with a hex digit makes std::stoi throw, which fails the
// test.
std::vector<std::uint8_t> fromHex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

// Lowercase, high nibble first: byte 0xA7 becomes "a7". This matches the lowercase expected
// strings, so whole outputs can be compared as text.
std::string toHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : bytes) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

// Views the same bytes as characters without copying, because deriveArgon2id takes its password as
// text while the published passwords are arbitrary bytes. The view is only valid while the vector
// lives; each caller keeps the vector alive across the call.
std::string_view asText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The AEAD calls take their key as SecretBytes, so raw key bytes are copied into one of the same
// size.
SecretBytes secretFrom(const std::vector<std::uint8_t>& bytes) {
    SecretBytes secret(bytes.size());
    std::copy(bytes.begin(), bytes.end(), secret.data());
    return secret;
}

// Decodes and keeps the first N bytes. Callers pass exactly 2N digits, for example 32 digits for a
// 16-byte salt or 48 for a 24-byte nonce.
template <std::size_t N> std::array<std::uint8_t, N> arrayFromHex(std::string_view hex) {
    const auto bytes = fromHex(hex);
    std::array<std::uint8_t, N> out{};
    std::copy_n(bytes.begin(), N, out.begin());
    return out;
}

// The error's code, or nothing when the call succeeded.
template <class T> std::optional<ErrorCode> errorOf(const Result<T>& result) {
    return result ? std::nullopt : std::optional(result.error().code);
}

// Reads four bytes from offset at, least significant first: 40 00 00 00 gives 64. Each char is
// cast to unsigned char before widening, so where char is signed a byte 0x80 stays 0x80 instead of
// becoming 0xFFFFFF80 and smearing into the higher bytes. At least four bytes must follow at.
std::uint32_t littleEndian32At(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// Inverse of littleEndian32At. It overwrites in place, so the string keeps its length: 0xFFFFFFFF
// writes four 0xFF bytes, and 64 writes 40 00 00 00.
void putLittleEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Masks st_mode with 07777 to keep the permission, setuid, setgid and sticky bits and drop the
// file-type bits. A path that cannot be stat'ed gives 0, which never equals an expected mode such
// as 0600.
unsigned fileMode(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

// libsodium's published Argon2id vectors (its test suite, test/default/pwhash_argon2id.c with the
// expected hashes in pwhash_argon2id.exp, entries 4 and 6 of tv()). The salt there is written
// with 32 bytes, of which libsodium's 16-byte salt takes the first 16; the memory is given in
// bytes and used in whole KiB. RFC 9106's Argon2id vector has four lanes, a secret and associated
// data, which libsodium's interface does not take, so it cannot be checked through it.
TEST(SodiumCrypto, Argon2idGivesThePublishedHashes) {
    struct Case {
        const char* name;
        const char* passwordHex;
        const char* saltHex;
        KeyDerivationCost cost;
        const char* hashHex;
    };
    // Integer division gives the whole KiB. 1631659 / 1024 is 1593, with 427 bytes dropped, and
    // 1432947 / 1024 is 1399, matching the case names.
    const Case cases[] = {
        {"tv 6: 34-byte password, 1593 KiB, 1 pass",
         "b540beb016a5366524d4605156493f9874514a5aa58818cd0c6dfffaa9e90205f17b",
         "44071f6d181561670bda728d43fb79b4",
         {1631659 / 1024, 1},
         "7fb72409b0987f8190c3729710e98c3f80c5a8727d425fdcde7f3644d467fe973f5b5fee683bd3fce812cb9ae5e9921a2d06c2f190"
         "5e4e839692f2b934b682f11a2fe2b90482ea5dd234863516dba6f52dc0702d324ec77d860c2e181f84472bd7104fedce071ffa93c5"
         "309494ad51623d214447a7b2b1462dc7d5d55a1f6fd5b54ce024118d86f0c6489d16545aaa87b6689dad9f2fb47fda9894f8e12b87"
         "d978b483ccd4cc5fd9595cdc7a818452f915ce2f7df95ec12b1c72e3788d473441d884f9748eb14703c21b45d82fd667b85f5b2d98"
         "c13303b3fe76285531a826b6fc0fe8e3dddecf"},
        {"tv 4: 82-byte password, 1399 KiB, 3 passes",
         "4a857e2ee8aa9b6056f2424e84d24a72473378906ee04a46cb05311502d5250b82ad86b83c8f20a23dbb74f6da60b0b6ecffd67134d4"
         "5946ac8ebfb3064294bc097d43ced68642bfb8bbbdd0f50b30118f5e",
         "39d82eef32010b8b79cc5ba88ed539fb",
         {1432947 / 1024, 3},
         "08d8cd330c57e1b4643241d05bb468ba4ee4e932cd0858816be9ef15360b27bbd06a87130ee92222be267a29b81f5ae8fe8613324c"
         "fc4832dc49387fd0602f1c57b4d0f3855db94fb7e12eb05f9a484aed4a4307abf586cd3d55c809bc081541e00b682772fb2066504f"
         "f935b8ebc551a2083882f874bc0fae68e56848ae34c91097c3bf0cca8e75c0797eef3efde3f75e005815018db3cf7c109a812264c4"
         "de69dcb22322dbbcfa447f5b00ecd1b04a7be1569c8e556adb7bba48adf81d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto password = fromHex(c.passwordHex);
        // The output buffer is half the expected hex length, so each vector sets its own hash
        // length, and the exact string comparison below also checks that length.
        std::vector<std::uint8_t> hash(std::string_view(c.hashHex).size() / 2);
        const Status derived = deriveArgon2id(asText(password), arrayFromHex<kArgon2SaltSize>(c.saltHex), c.cost, hash);
        ASSERT_TRUE(derived) << derived.error().detail;
        EXPECT_EQ(toHex(hash), c.hashHex);
    }
}

// draft-irtf-cfrg-xchacha-03, appendix A.3.1 (AEAD_XChaCha20_Poly1305).
TEST(SodiumCrypto, XChaCha20Poly1305GivesThePublishedCiphertextAndRefusesAnyChange) {
    const std::string plain = "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
                              "future, sunscreen would be it.";
    const auto associated = fromHex("50515253c0c1c2c3c4c5c6c7");
    const auto keyBytes = fromHex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f");
    const auto nonce = arrayFromHex<kSealNonceSize>("404142434445464748494a4b4c4d4e4f5051525354555657");
    // The last 32 hex digits are the 16-byte Poly1305 tag; the digits before them are the
    // ciphertext, one byte per plaintext byte. The sealed output is therefore the plaintext length
    // plus 16.
    const std::string expected =
        "bd6d179d3e83d43b9576579493c0e939572a1700252bfaccbed2902c21396cbb731c7f1b0b4aa6440bf3a82f4eda7e39ae64c6708c54c2"
        "16cb96b72e1213b4522f8c9ba40db5d945b11b69b982c1bb9e3f3fac2bc369488f76b2383565d3fff921f9664c97637da9768812f615"
        "c68b13b52e"
        "c0875924c1c7987947deafd8780acf49";
    const SecretBytes key = secretFrom(keyBytes);
    // Reinterprets the string's characters as bytes without copying; plain outlives every call
    // that uses this span.
    const std::span<const std::uint8_t> plainBytes(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size());

    auto sealed = sealXChaCha20Poly1305(plainBytes, associated, nonce, key);
    ASSERT_TRUE(sealed) << sealed.error().detail;
    // Copies the sealed result into a vector so it can be hex-printed, flipped and cut without
    // touching the sealed object.
    const std::vector<std::uint8_t> sealedBytes(sealed->begin(), sealed->end());
    EXPECT_EQ(toHex(sealedBytes), expected);
    auto opened = openXChaCha20Poly1305(sealedBytes, associated, nonce, key);
    ASSERT_TRUE(opened) << opened.error().detail;
    EXPECT_EQ(opened->view(), plain);

    // Any bit of the ciphertext, the tag, the associated data, the nonce or the key changed, or the
    // message cut: the tag fails and nothing comes out.
    auto flipped = [](auto bytes, std::size_t at) {
        bytes[at] ^= 0x01;
        return bytes;
    };
    const std::vector<std::uint8_t> cut(sealedBytes.begin(), sealedBytes.end() - 1);
    const SecretBytes otherKey = secretFrom(flipped(keyBytes, 31));
    // The offsets hit the edges of each input. 0 is the first ciphertext byte and size - 1 the
    // last tag byte. 11 is the last of the 12 associated bytes, 23 the last of the 24 nonce bytes
    // and 31 the last of the 32 key bytes. Every authentication failure reports the same
    // WrongPassword code.
    EXPECT_EQ(errorOf(openXChaCha20Poly1305(flipped(sealedBytes, 0), associated, nonce, key)),
              ErrorCode::WrongPassword);
    EXPECT_EQ(errorOf(openXChaCha20Poly1305(flipped(sealedBytes, sealedBytes.size() - 1), associated, nonce, key)),
              ErrorCode::WrongPassword);
    EXPECT_EQ(errorOf(openXChaCha20Poly1305(sealedBytes, flipped(associated, 11), nonce, key)),
              ErrorCode::WrongPassword);
    EXPECT_EQ(errorOf(openXChaCha20Poly1305(sealedBytes, associated, flipped(nonce, 23), key)),
              ErrorCode::WrongPassword);
    EXPECT_EQ(errorOf(openXChaCha20Poly1305(sealedBytes, associated, nonce, otherKey)), ErrorCode::WrongPassword);
    EXPECT_EQ(errorOf(openXChaCha20Poly1305(cut, associated, nonce, key)), ErrorCode::WrongPassword);
}

TEST(SealedSignature, ARoundTripKeepsThePictureUnderAHeaderThatSaysHowTheKeyWasMade) {
    const std::string picture = readData("signature.bmp");
    auto sealed = sealSignature(picture, "Hancock 1776", kCheapCost);
    ASSERT_TRUE(sealed) << sealed.error().detail;
    const std::string& file = *sealed;
    // The 57 header bytes are 8 magic bytes, a version byte at offset 8, memory in KiB at 9 and
    // passes at 13 (four little-endian bytes each), a 16-byte salt at 17 and a 24-byte nonce at
    // 33. Ciphertext therefore starts at 57, and the 16-byte tag ends the file.
    ASSERT_EQ(file.size(), picture.size() + 57 + 16);
    EXPECT_EQ(file.substr(0, 8), std::string("\x89"
                                             "FVSIG\r\n"));
    EXPECT_EQ(file[8], 2);
    EXPECT_EQ(littleEndian32At(file, 9), kCheapCost.memoryKiB);
    EXPECT_EQ(littleEndian32At(file, 13), kCheapCost.passes);
    // Searching for the picture's first 64 bytes catches a file that stores the bitmap unchanged
    // anywhere within it.
    EXPECT_EQ(file.find(picture.substr(0, 64)), std::string::npos) << "the picture is not encrypted";

    auto plain = openSealedSignature(file, "Hancock 1776");
    ASSERT_TRUE(plain) << plain.error().detail;
    EXPECT_EQ(plain->view(), picture);

    // Each file has its own salt and nonce, so the same picture and password never seal alike.
    auto again = sealSignature(picture, "Hancock 1776", kCheapCost);
    ASSERT_TRUE(again);
    // Offsets 17 and 33 are the salt and the nonce. Since both differ, the derived key and
    // keystream differ, so the ciphertext and tag from 57 onwards differ as well.
    EXPECT_NE(again->substr(17, 16), file.substr(17, 16));
    EXPECT_NE(again->substr(33, 24), file.substr(33, 24));
    EXPECT_NE(again->substr(57), file.substr(57));

    // An empty picture seals to a header and a tag, and opens to nothing.
    auto empty = sealSignature("", "pw", kCheapCost);
    ASSERT_TRUE(empty);
    // With no picture the file is exactly the 57 header bytes plus the 16-byte tag, which ties
    // kSealedSignatureOverhead to 73.
    EXPECT_EQ(empty->size(), kSealedSignatureOverhead);
    auto nothing = openSealedSignature(*empty, "pw");
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->empty());
}

TEST(SealedSignature, AWrongPasswordAChangedByteOrACutFileIsRefusedWithoutAPicture) {
    const std::string picture = readData("signature.bmp");
    auto sealed = sealSignature(picture, "Hancock 1776", kCheapCost);
    ASSERT_TRUE(sealed);
    const std::string& file = *sealed;

    struct Case {
        const char* name;
        std::string bytes;
        std::string password;
        ErrorCode expected;
    };
    // Flips the mask's bits at one offset of a copy. changed(9, 0x01) turns the memory byte 0x40
    // (64) into 0x41 (65), and changed(13, 0x02) turns passes 1 into 3. Both stay inside the
    // accepted cost bounds, so opening goes on to derive a key and fails at the tag rather than on
    // range.
    auto changed = [&file](std::size_t at, unsigned mask) {
        std::string bytes = file;
        bytes[at] = static_cast<char>(static_cast<unsigned char>(bytes[at]) ^ mask);
        return bytes;
    };
    // A file at least 73 bytes long with version 2 reaches the tag check and fails as
    // WrongPassword, even at exactly the overhead or one byte longer. A file shorter than the
    // overhead is Refused, and version byte 3 gives Unavailable. Letter case or an empty password
    // fails like any other wrong password. The pixel case needs a picture longer than 2000 bytes.
    const std::vector<Case> cases = {
        {"wrong password", file, "Hancock 1777", ErrorCode::WrongPassword},
        {"letter case", file, "hancock 1776", ErrorCode::WrongPassword},
        {"empty password", file, "", ErrorCode::WrongPassword},
        // The header is authenticated: a cost or salt changed within bounds derives another key.
        {"memory 64 -> 65 KiB", changed(9, 0x01), "Hancock 1776", ErrorCode::WrongPassword},
        {"passes 1 -> 3", changed(13, 0x02), "Hancock 1776", ErrorCode::WrongPassword},
        {"first salt byte", changed(17, 0x80), "Hancock 1776", ErrorCode::WrongPassword},
        {"last salt byte", changed(32, 0x01), "Hancock 1776", ErrorCode::WrongPassword},
        {"first nonce byte", changed(33, 0x01), "Hancock 1776", ErrorCode::WrongPassword},
        {"last nonce byte", changed(56, 0x40), "Hancock 1776", ErrorCode::WrongPassword},
        {"first ciphertext byte", changed(57, 0x01), "Hancock 1776", ErrorCode::WrongPassword},
        {"a pixel", changed(57 + 2000, 0x10), "Hancock 1776", ErrorCode::WrongPassword},
        {"last tag byte", changed(file.size() - 1, 0x01), "Hancock 1776", ErrorCode::WrongPassword},
        {"cut by one byte", file.substr(0, file.size() - 1), "Hancock 1776", ErrorCode::WrongPassword},
        {"cut to the header and a tag's length", file.substr(0, kSealedSignatureOverhead), "Hancock 1776",
         ErrorCode::WrongPassword},
        {"a byte added", file + "x", "Hancock 1776", ErrorCode::WrongPassword},
        {"cut inside the tag's length", file.substr(0, kSealedSignatureOverhead - 1), "Hancock 1776",
         ErrorCode::Refused},
        {"cut inside the header", file.substr(0, 20), "Hancock 1776", ErrorCode::Refused},
        {"the magic alone", file.substr(0, 8), "Hancock 1776", ErrorCode::Refused},
        {"another version", changed(8, 0x01), "Hancock 1776", ErrorCode::Unavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(openSealedSignature(c.bytes, c.password)), c.expected);
    }
}

TEST(SealedSignature, AHostileHeaderIsRefusedBeforeAnyKeyIsDerived) {
    auto sealed = sealSignature(readData("signature.bmp"), "pw", kCheapCost);
    ASSERT_TRUE(sealed);
    struct Case {
        const char* name;
        std::uint32_t memoryKiB;
        std::uint32_t passes;
    };
    // Each would allocate gigabytes or run for minutes (or is below what Argon2id computes), and
    // each fails at once: the cost is checked before a key is derived.
    const Case cases[] = {
        {"no memory", 0, 1},
        {"below 8 KiB", 7, 1},
        {"256 MiB and 1 KiB", 256 * 1024 + 1, 1},
        {"4 GiB", 0xFFFFFFFF, 1},
        {"no pass", 64, 0},
        {"11 passes", 64, 11},
        {"four billion passes", 64, 0xFFFFFFFF},
        {"256 MiB, 5 passes: more than 1 GiB in all", 256 * 1024, 5},
        {"everything at its most", 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh valid file and overwrites only the cost fields at offsets
        // 9 and 13, leaving magic, version, salt and nonce as written.
        std::string bytes = *sealed;
        putLittleEndian32(bytes, 9, c.memoryKiB);
        putLittleEndian32(bytes, 13, c.passes);
        EXPECT_EQ(errorOf(readSealedSignatureHeader(bytes)), ErrorCode::OutOfRange);
        // The cases cross each edge from outside: 7 KiB, 1 KiB over 256 MiB, 0 and 11 passes, and
        // 256 MiB at 5 passes, whose total exceeds 1 GiB. Reading the header, opening and sealing
        // all give OutOfRange. For sealing, the cost refusal is what comes back even though "BM"
        // is only two bytes.
        EXPECT_EQ(errorOf(openSealedSignature(bytes, "pw")), ErrorCode::OutOfRange);
        // Writing is bounded the same way, so every file Fernvale makes opens again.
        EXPECT_EQ(errorOf(sealSignature("BM", "pw", {c.memoryKiB, c.passes})), ErrorCode::OutOfRange);
    }
    // The bounds themselves are accepted.
    for (const KeyDerivationCost cost : {kCheapestKeyDerivationCost, kDefaultKeyDerivationCost,
                                         KeyDerivationCost{256 * 1024, 4}, KeyDerivationCost{64 * 1024, 10}})
        EXPECT_TRUE(checkKeyDerivationCost(cost)) << cost.memoryKiB << " KiB, " << cost.passes << " passes";
}

// tests/data/signature/SigEnc-sealed.bmp holds signature.bmp under "Hancock 1776" at 64 KiB and one
// pass, written by tests/support/make_sealed_signature_file.c, which calls libsodium directly and
// shares no code with Fernvale: a change to the layout, the key or the associated data on both
// sides of a round trip still fails here.
TEST(SealedSignature, TheFileOfTheIndependentWriterOpens) {
    const std::string file = readData("SigEnc-sealed.bmp");
    auto header = readSealedSignatureHeader(file);
    ASSERT_TRUE(header) << header.error().detail;
    // The cost comes from the header alone, before any password is given; it must equal the 64 KiB
    // and one pass the independent writer used.
    EXPECT_EQ(header->cost, kCheapCost);
    auto plain = openSealedSignature(file, "Hancock 1776");
    ASSERT_TRUE(plain) << plain.error().detail;
    EXPECT_EQ(plain->view(), readData("signature.bmp"));
    EXPECT_EQ(errorOf(openSealedSignature(file, "Hancock 1777")), ErrorCode::WrongPassword);
}

TEST(SignatureFile, OpensFilesOfBothFormatsAndSaysWhichItIs) {
    TempFolder folder;
    const std::string picture = readData("signature.bmp");

    // Files of the original format, from tests/data, open as they always did.
    for (const auto& [file, password] :
         {std::pair{"SigEnc.bmp", "Hancock 1776"}, {"SigEnc-weak-key.bmp", "weak26408"}}) {
        SCOPED_TRACE(file);
        // The original format needs the key suffix to form its key; both stored files open with
        // the default suffix.
        auto opened = openSignatureFile(kDataFolder / file, password, kDefaultSignatureKeySuffix);
        ASSERT_TRUE(opened) << opened.error().detail;
        EXPECT_EQ(opened->format, SignatureFormat::Original);
        EXPECT_EQ(opened->plain.view(), picture);
        // readSignatureFormat takes only the path, so the format is recognised from the file's
        // bytes without a password.
        EXPECT_EQ(readSignatureFormat(kDataFolder / file).value(), SignatureFormat::Original);
        EXPECT_EQ(errorOf(openSignatureFile(kDataFolder / file, "wrong", kDefaultSignatureKeySuffix)),
                  ErrorCode::WrongPassword);
    }
    // The original format is still written on request, byte for byte as before.
    ASSERT_TRUE(writeSignatureFile(folder / "old.bmp", picture, "Hancock 1776", kDefaultSignatureKeySuffix,
                                   {SignatureFormat::Original, kDefaultKeyDerivationCost}));
    // Equality with the stored fixture shows that writing the original format is deterministic for
    // the same picture, password and suffix.
    EXPECT_EQ(folder.read("old.bmp"), readData("SigEnc.bmp"));

    // The mask is restored right after the write and before any ASSERT, because a failed ASSERT
    // returns from the test and would otherwise leave the process mask changed for later tests.
    const mode_t oldMask = ::umask(022);
    const Status written = writeSignatureFile(folder / "new.bmp", picture, "Hancock 1776", kDefaultSignatureKeySuffix,
                                              {SignatureFormat::Sealed, kCheapCost});
    ::umask(oldMask);
    ASSERT_TRUE(written) << written.error().detail;
    // Under umask 022 a file created with mode 0666 would end up 0644; expecting 0600 shows the
    // writer restricts the file to its owner by its own means.
    EXPECT_EQ(fileMode(folder / "new.bmp"), 0600u);
    EXPECT_EQ(readSignatureFormat(folder / "new.bmp").value(), SignatureFormat::Sealed);
    // The key suffix belongs to the original format: a sealed file opens under any.
    for (const std::string_view suffix : {kDefaultSignatureKeySuffix, std::string_view("another suffix")}) {
        auto opened = openSignatureFile(folder / "new.bmp", "Hancock 1776", suffix);
        ASSERT_TRUE(opened) << opened.error().detail;
        EXPECT_EQ(opened->format, SignatureFormat::Sealed);
        EXPECT_EQ(opened->cost, kCheapCost);
        EXPECT_EQ(opened->plain.view(), picture);
    }
    const auto wrong = openSignatureFile(folder / "new.bmp", "Hancock 1777", kDefaultSignatureKeySuffix);
    EXPECT_EQ(errorOf(wrong), ErrorCode::WrongPassword);
    // The error detail must name the file's full path so a user can tell which signature was
    // refused.
    EXPECT_NE(wrong.error().detail.find((folder / "new.bmp").string()), std::string::npos) << wrong.error().detail;

    // A hostile header on disk is refused with the file's name, before a key is derived.
    std::string hostile = folder.read("new.bmp");
    // Only the memory field changes, to 0xFFFFFFFF, which by itself is out of range. Writing it to
    // disk exercises openSignatureFile's own header check, whose error must carry the file name.
    putLittleEndian32(hostile, 9, 0xFFFFFFFF);
    folder.write("hostile.bmp", hostile);
    const auto refused = openSignatureFile(folder / "hostile.bmp", "Hancock 1776", kDefaultSignatureKeySuffix);
    EXPECT_EQ(errorOf(refused), ErrorCode::OutOfRange);
    EXPECT_NE(refused.error().detail.find("hostile.bmp"), std::string::npos) << refused.error().detail;

    // The default cost prints as 64 MiB and 3 passes, so it is 64 × 1024 KiB. kCheapCost's "64
    // KiB, 1 pass" shows the unit and the singular are chosen from the value.
    EXPECT_EQ(signatureFormatText(SignatureFormat::Sealed, kDefaultKeyDerivationCost),
              "format 2 (Argon2id, 64 MiB, 3 passes; XChaCha20-Poly1305)");
    EXPECT_EQ(signatureFormatText(SignatureFormat::Sealed, kCheapCost),
              "format 2 (Argon2id, 64 KiB, 1 pass; XChaCha20-Poly1305)");
    EXPECT_EQ(signatureFormatText(SignatureFormat::Original),
              "format 1 (SHA-1 key, Blowfish; readable by older installations)");
}

TEST(SignatureFile, WritingASealedFileRefusesWhatCouldNotBeOpenedAndKeepsTheOldFile) {
    TempFolder folder;
    const std::string picture = readData("signature.bmp");
    folder.write("SigEnc.bmp", readData("SigEnc.bmp"));
    const auto path = folder / "SigEnc.bmp";
    // Every write targets the existing original file, so after each refusal its bytes can be
    // compared with the fixture.
    auto write = [&](std::string_view bytes, const KeyDerivationCost& cost) {
        return writeSignatureFile(path, bytes, "pw", kDefaultSignatureKeySuffix, {SignatureFormat::Sealed, cost});
    };
    EXPECT_EQ(errorOf(write(picture, {64, 0})), ErrorCode::OutOfRange);
    EXPECT_EQ(errorOf(write(picture, {0xFFFFFFFF, 1})), ErrorCode::OutOfRange);
    // The content is checked too: text that is not a bitmap is Malformed.
    EXPECT_EQ(errorOf(write("not a picture", kCheapCost)), ErrorCode::Malformed);
    // The header and the tag take room the original format's check block did not.
    std::string huge = picture;
    // resize pads the picture with zero bytes, so its leading bytes still look like the bitmap and
    // only size can refuse it. Sealed, it would be one byte over kMaxSignatureFileSize.
    huge.resize(kMaxSignatureFileSize - kSealedSignatureOverhead + 1);
    EXPECT_EQ(errorOf(write(huge, kCheapCost)), ErrorCode::TooLarge);
    // None of the four refused writes changed the original file.
    EXPECT_EQ(folder.read("SigEnc.bmp"), readData("SigEnc.bmp"));

    // One byte shorter, the sealed file is exactly kMaxSignatureFileSize, the largest accepted.
    huge.pop_back();
    ASSERT_TRUE(write(huge, kCheapCost));
    EXPECT_EQ(std::filesystem::file_size(path), kMaxSignatureFileSize);
    auto opened = openSignatureFile(path, "pw", kDefaultSignatureKeySuffix);
    ASSERT_TRUE(opened) << opened.error().detail;
    EXPECT_EQ(opened->plain.size(), huge.size());
}

TEST(SignatureFile, ResealingAnOriginalFileKeepsItsPictureAndPermissionsAndTouchesNothingElse) {
    TempFolder folder;
    const std::string original = readData("SigEnc.bmp");
    folder.write("SigEnc.bmp", original);
    const auto path = folder / "SigEnc.bmp";
    // 0640 differs from the 0600 a new sealed file gets, so finding it again after resealing shows
    // the existing mode is carried over.
    std::filesystem::permissions(path, std::filesystem::perms(0640));

    // Refusals change nothing: a wrong password, a cost out of bounds.
    EXPECT_EQ(errorOf(resealSignatureFile(path, "wrong", kDefaultSignatureKeySuffix, kCheapCost)),
              ErrorCode::WrongPassword);
    EXPECT_EQ(errorOf(resealSignatureFile(path, "Hancock 1776", kDefaultSignatureKeySuffix, {64, 0})),
              ErrorCode::OutOfRange);
    // Neither refusal wrote anything: the file still holds the original-format bytes.
    EXPECT_EQ(folder.read("SigEnc.bmp"), original);

    auto resealed = resealSignatureFile(path, "Hancock 1776", kDefaultSignatureKeySuffix, kCheapCost);
    ASSERT_TRUE(resealed) << resealed.error().detail;
    // The result is true when the file was converted from the original format.
    EXPECT_TRUE(*resealed);
    EXPECT_EQ(fileMode(path), 0640u);
    auto opened = openSignatureFile(path, "Hancock 1776", kDefaultSignatureKeySuffix);
    ASSERT_TRUE(opened) << opened.error().detail;
    EXPECT_EQ(opened->format, SignatureFormat::Sealed);
    EXPECT_EQ(opened->plain.view(), readData("signature.bmp"));

    // A sealed file is left as it is.
    const std::string sealed = folder.read("SigEnc.bmp");
    auto again = resealSignatureFile(path, "Hancock 1776", kDefaultSignatureKeySuffix, kCheapCost);
    ASSERT_TRUE(again);
    // false means the file was already sealed and was not rewritten, which the byte comparison
    // confirms.
    EXPECT_FALSE(*again);
    EXPECT_EQ(folder.read("SigEnc.bmp"), sealed);

    // A file whose picture was cut short keeps its bytes: resealing neither mends nor hides damage.
    folder.write("cut.bmp", readData("SigEnc-cut-short.bmp"));
    // This damaged original-format file still opens, yielding a shortened picture.
    auto before = openSignatureFile(folder / "cut.bmp", "Hancock 1776", kDefaultSignatureKeySuffix);
    ASSERT_TRUE(before);
    ASSERT_TRUE(resealSignatureFile(folder / "cut.bmp", "Hancock 1776", kDefaultSignatureKeySuffix, kCheapCost));
    auto after = openSignatureFile(folder / "cut.bmp", "Hancock 1776", kDefaultSignatureKeySuffix);
    ASSERT_TRUE(after);
    // The resealed file yields the same shortened picture: nothing is padded or dropped by the
    // conversion.
    EXPECT_EQ(after->plain.view(), before->plain.view());
}
