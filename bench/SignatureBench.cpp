// SPDX-License-Identifier: GPL-3.0-or-later
// Decryption of a 10 MB signature file, against nettle's own Blowfish CBC over the same bytes; and
// the key derivation of a sealed file at the default cost, which opening one costs the user.
#include "core/signature/SignatureFile.h"
#include "core/signature/SodiumCrypto.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <nettle/blowfish.h>
#include <nettle/cbc.h>
#include <random>
#include <vector>

using namespace fernvale;

namespace {

constexpr std::size_t kPictureSize = std::size_t{10} * 1024 * 1024;

struct SignatureFixture {
    SignatureFixture() : key(deriveSignatureKey("Hancock 1776", kDefaultSignatureKeySuffix)) {
        std::mt19937 generator(1);
        std::string picture(kPictureSize, '\0');
        for (auto& byte : picture)
            byte = static_cast<char>(generator());
        file = encryptSignature(picture, key);
        folder.write("SigEnc.bmp", file);
    }

    test::TempFolder folder;
    SignatureKey key;
    std::string file;
};

SignatureFixture& fixture() {
    static SignatureFixture instance;
    return instance;
}

void BM_DecryptSignatureFile(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        auto plain = decryptSignatureFile(f.folder / "SigEnc.bmp", f.key);
        if (!plain)
            state.SkipWithError("decryption failed");
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPictureSize));
}
BENCHMARK(BM_DecryptSignatureFile)->Unit(benchmark::kMillisecond);

void decryptBlocks(const void* context, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
    blowfish_decrypt(static_cast<const blowfish_ctx*>(context), length, dst, src);
}

// The picture's ciphertext, already in memory, through nettle's CBC into a buffer allocated once.
void BM_NettleBlowfishCbc(benchmark::State& state) {
    auto& f = fixture();
    blowfish_ctx context;
    blowfish_set_key(&context, kSignatureKeySize, f.key.bytes().data());
    const auto* cipherText = reinterpret_cast<const std::uint8_t*>(f.file.data()) + kSignatureCheckBlockSize;
    const std::size_t whole = kPictureSize - kPictureSize % BLOWFISH_BLOCK_SIZE;
    std::vector<std::uint8_t> plain(whole);
    for (auto _ : state) {
        std::uint8_t iv[BLOWFISH_BLOCK_SIZE] = {};
        cbc_decrypt(&context, decryptBlocks, BLOWFISH_BLOCK_SIZE, iv, whole, plain.data(), cipherText);
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * whole));
}
BENCHMARK(BM_NettleBlowfishCbc)->Unit(benchmark::kMillisecond);

// One Argon2id derivation at the cost new signature files are written with (64 MiB, 3 passes).
void BM_SealedKeyDerivation(benchmark::State& state) {
    const Argon2Salt salt{};
    for (auto _ : state) {
        auto key = deriveSealKey("Hancock 1776", salt, kDefaultKeyDerivationCost);
        if (!key)
            state.SkipWithError("the derivation failed");
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_SealedKeyDerivation)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
