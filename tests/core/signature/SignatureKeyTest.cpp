// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/signature/SignatureKey.h"

#include "core/signature/SecretBytes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace fernvale;

namespace {

// Reads two hex digits per byte; a lone last digit is dropped.
std::vector<std::uint8_t> fromHex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

// Copies the key bytes into a vector so gtest can compare and print them.
std::vector<std::uint8_t> keyBytes(const SignatureKey& key) {
    return {key.bytes().begin(), key.bytes().end()};
}

// The key of a key text whose SHA-1 digest is `digestHex`: the digest, then twelve 0xFF bytes.
std::vector<std::uint8_t> expectedKey(std::string_view digestHex) {
    auto bytes = fromHex(digestHex);
    bytes.insert(bytes.end(), 12, 0xFF);
    return bytes;
}

// SHA-1 test vectors of FIPS 180-1, appendix A to C.
const std::string kFips180Abc = "a9993e364706816aba3e25717850c26c9cd0d89d";
const std::string kFips180TwoBlocks = "84983e441c3bd26ebaae4aa1f95129e5e54670f1";
const std::string kFips180MillionA = "34aa973cd4c4daa4f61eeb2bdbad27316534016f";

} // namespace

// Splitting a test input between password and suffix gives the same digest, so the two are hashed
// as one concatenation with nothing between them. For example, "ab" + "c" hashes as "abc", and
// 999,982 + 18 bytes make the million.
TEST(SignatureKey, IsTheSha1DigestOfPasswordAndSuffixThenTwelveFFBytes) {
    struct Case {
        std::string password;
        std::string suffix;
        std::string digest;
    };
    const std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    const std::vector<Case> cases{
        {"abc", "", kFips180Abc},
        {"", "abc", kFips180Abc},
        {"ab", "c", kFips180Abc},
        {twoBlocks, "", kFips180TwoBlocks},
        {twoBlocks.substr(0, 30), twoBlocks.substr(30), kFips180TwoBlocks},
        {std::string(1'000'000, 'a'), "", kFips180MillionA},
        {std::string(999'982, 'a'), std::string(18, 'a'), kFips180MillionA},
    };
    for (const auto& c : cases) {
        // The trace is cut to 20 characters so the million-byte case does not flood the output.
        SCOPED_TRACE(c.password.substr(0, 20) + " | " + c.suffix.substr(0, 20));
        EXPECT_EQ(keyBytes(deriveSignatureKey(c.password, c.suffix)), expectedKey(c.digest));
    }
}

TEST(SignatureKey, MovingLeavesTheSourceWiped) {
    SignatureKey source = deriveSignatureKey("abc", "");
    SignatureKey target = std::move(source);
    EXPECT_EQ(keyBytes(target), expectedKey(kFips180Abc));
    // A moved-from key reads back as kSignatureKeySize zero bytes.
    EXPECT_EQ(keyBytes(source), std::vector<std::uint8_t>(kSignatureKeySize, 0)); // NOLINT(bugprone-use-after-move)
}

TEST(SecretBytes, ShrinkWipesTheDroppedBytesAndMovesLeaveTheSourceEmpty) {
    SecretBytes bytes(16);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes.data()[i] = 0xAB;
    // The old pointer is kept to inspect bytes 5 to 15, which shrink zeroes but which stay in the
    // same allocation.
    const std::uint8_t* memory = bytes.data();
    bytes.shrink(5);
    ASSERT_EQ(bytes.size(), 5u);
    EXPECT_EQ(bytes.view(), std::string(5, '\xAB'));
    for (std::size_t i = 5; i < 16; ++i)
        EXPECT_EQ(memory[i], 0) << i; // still inside the same allocation

    SecretBytes moved = std::move(bytes);
    EXPECT_EQ(moved.size(), 5u);
    // The move hands over the same buffer instead of copying it, and the source is left with no
    // buffer at all.
    EXPECT_EQ(moved.data(), memory);
    EXPECT_TRUE(bytes.empty()); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(bytes.data(), nullptr);
}
