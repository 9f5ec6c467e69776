// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/signature/SignatureCipher.h"

#include <gtest/gtest.h>
#include <nettle/blowfish.h>
#include <random>
#include <string>
#include <vector>

using namespace fernvale;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes fromHex(std::string_view hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

SignatureCipher::Block block(std::string_view hex) {
    SignatureCipher::Block b{};
    const Bytes bytes = fromHex(hex);
    std::copy(bytes.begin(), bytes.end(), b.begin());
    return b;
}

Bytes encrypted(SignatureCipher& cipher, const Bytes& plain) {
    Bytes out(plain.size());
    cipher.encrypt(plain, out);
    return out;
}

Bytes decrypted(SignatureCipher& cipher, const Bytes& in) {
    Bytes out(in.size());
    cipher.decrypt(in, out);
    return out;
}

Bytes randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    Bytes bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

const SignatureCipher::Block kZeroBlock{};

// Eric Young's Blowfish test vectors ("ecb test data", as published with Bruce Schneier's
// reference vectors): key, plain block, cipher block.
struct EcbVector {
    const char* key;
    const char* plain;
    const char* cipher;
};
const EcbVector kEcbVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
    {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
    {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
    {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
    {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
    {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
    {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
    {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
    {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
    {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
    {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
    {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
    {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
    {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
    {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
    {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
};

// Eric Young's "set_key test data": the block FEDCBA9876543210 under the first n bytes of
// F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677 (n from 8, Blowfish's shortest key here, to 24).
const char* const kSetKeyCiphers[] = {
    "E87A244E2CC85E82", "15750E7A4F4EC577", "122BA70B3AB64AE0", "3A833C9AFFC537F6", "9409DA87A90F6BF2",
    "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F", "93142887EE3BE15C", "03429E838CE2D14B",
    "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F", "E6F51ED79B9DB21F", "64A6E14AFD36B46F",
    "80C7D7D45A5479AD", "05044B62FA52D080",
};

} // namespace

// With a zero chaining value one block is plain Blowfish, so the published block vectors check
// the cipher, its key schedule and the big-endian halves in both directions.
TEST(SignatureCipher, OneBlockFromAZeroChainIsBlowfishOfThePublishedVectors) {
    for (const auto& v : kEcbVectors) {
        SCOPED_TRACE(std::string(v.key) + " " + v.plain);
        SignatureCipher encryptor(fromHex(v.key), kZeroBlock);
        EXPECT_EQ(encrypted(encryptor, fromHex(v.plain)), fromHex(v.cipher));
        SignatureCipher decryptor(fromHex(v.key), kZeroBlock);
        EXPECT_EQ(decrypted(decryptor, fromHex(v.cipher)), fromHex(v.plain));
    }
    const Bytes longKey = fromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
    for (std::size_t n = 8; n <= longKey.size(); ++n) {
        SCOPED_TRACE(n);
        SignatureCipher cipher(Bytes(longKey.begin(), longKey.begin() + static_cast<std::ptrdiff_t>(n)), kZeroBlock);
        EXPECT_EQ(encrypted(cipher, fromHex("FEDCBA9876543210")), fromHex(kSetKeyCiphers[n - 8]));
    }
}

// Eric Young's chaining mode test data: "7654321 Now is the time for " with its NUL, zero-padded
// to four blocks, under key 0123456789ABCDEFF0E1D2C3B4A59687 from FEDCBA9876543210.
TEST(SignatureCipher, WholeBlocksChainAsThePublishedCbcVector) {
    const Bytes key = fromHex("0123456789ABCDEFF0E1D2C3B4A59687");
    const Bytes plain = fromHex("37363534333231204E6F77206973207468652074696D6520666F722000000000");
    const Bytes cipherText = fromHex("6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC");
    SignatureCipher encryptor(key, block("FEDCBA9876543210"));
    EXPECT_EQ(encrypted(encryptor, plain), cipherText);
    SignatureCipher decryptor(key, block("FEDCBA9876543210"));
    EXPECT_EQ(decrypted(decryptor, cipherText), plain);
}

TEST(SignatureCipher, ChainStartsAtTheEncryptionOfAZeroBlock) {
    // Under the zero key E(0) = 4EF997456198DD78, so that block decrypts to D(E(0)) xor E(0) = E(0).
    SignatureCipher cipher(fromHex("0000000000000000"));
    EXPECT_EQ(decrypted(cipher, fromHex("4EF997456198DD78")), fromHex("4EF997456198DD78"));
    cipher.restartChain();
    EXPECT_EQ(decrypted(cipher, fromHex("4EF997456198DD78")), fromHex("4EF997456198DD78"));
}

TEST(SignatureCipher, PartialBlockIsXoredWithTheEncryptedChainInBothDirections) {
    // From a zero chain the tail is xored with E(0) = 4EF997456198DD78 under the zero key;
    // decryption encrypts the chain too, so it gives the same bytes back.
    for (std::size_t r = 1; r < SignatureCipher::kBlockSize; ++r) {
        SCOPED_TRACE(r);
        Bytes expected = fromHex("4EF997456198DD78");
        expected.resize(r);
        SignatureCipher encryptor(fromHex("0000000000000000"), kZeroBlock);
        EXPECT_EQ(encrypted(encryptor, Bytes(r, 0)), expected);
        SignatureCipher decryptor(fromHex("0000000000000000"), kZeroBlock);
        EXPECT_EQ(decrypted(decryptor, Bytes(r, 0)), expected);
    }
}

TEST(SignatureCipher, RoundTripsAndPiecesMatchOneGo) {
    const SignatureKey key = deriveSignatureKey("Hancock 1776", kDefaultSignatureKeySuffix);
    for (std::size_t size : {0u, 1u, 7u, 8u, 9u, 8192u, 8193u}) {
        SCOPED_TRACE(size);
        const Bytes plain = randomBytes(size, static_cast<unsigned>(size));
        SignatureCipher cipher(key);
        const Bytes cipherText = encrypted(cipher, plain);
        ASSERT_EQ(cipherText.size(), plain.size());
        if (size >= SignatureCipher::kBlockSize) {
            EXPECT_NE(cipherText, plain);
        }

        cipher.restartChain();
        EXPECT_EQ(decrypted(cipher, cipherText), plain);

        // Pieces of whole blocks, the last one taking the rest, as the file is read.
        for (std::size_t pieceSize : {8u, 64u, 4096u}) {
            SCOPED_TRACE(pieceSize);
            cipher.restartChain();
            Bytes inPieces(size);
            for (std::size_t at = 0; at < size; at += pieceSize) {
                const std::size_t n = std::min(pieceSize, size - at);
                cipher.decrypt(std::span(cipherText).subspan(at, n), std::span(inPieces).subspan(at, n));
            }
            EXPECT_EQ(inPieces, plain);

            cipher.restartChain();
            Bytes encryptedInPlace = plain;
            for (std::size_t at = 0; at < size; at += pieceSize) {
                const std::size_t n = std::min(pieceSize, size - at);
                const auto piece = std::span(encryptedInPlace).subspan(at, n);
                cipher.encrypt(piece, piece);
            }
            EXPECT_EQ(encryptedInPlace, cipherText);
        }
    }
}

// Nettle's key schedule reports a weak key (an S-box with a repeated entry) yet builds the whole
// schedule. The password "weak26408" with the default suffix derives such a key.
TEST(SignatureCipher, KeyThatBlowfishCallsWeakStillEncrypts) {
    const SignatureKey key = deriveSignatureKey("weak26408", kDefaultSignatureKeySuffix);
    blowfish_ctx context;
    ASSERT_EQ(blowfish_set_key(&context, kSignatureKeySize, key.bytes().data()), 0) << "not a weak key";

    const Bytes plain = randomBytes(100, 7);
    SignatureCipher cipher(key);
    const Bytes cipherText = encrypted(cipher, plain);
    EXPECT_NE(cipherText, plain);
    cipher.restartChain();
    EXPECT_EQ(decrypted(cipher, cipherText), plain);
}
