// SPDX-License-Identifier: GPL-3.0-or-later
// Fernvale's hot paths as single commands, and the files they work on, so that scripts/bench-ratios.sh
// can time each against the tool that does the least possible with the same bytes.
//
//   bench_floor_probe make-legend FOLDER ROWS         sgrid.dat and sgridc.dat of ROWS rows
//   bench_floor_probe make-archive FILE LINES         an archive of LINES lines in its layout
//   bench_floor_probe make-signature FILE BYTES PASSWORD   a signature file of a random picture
//   bench_floor_probe legend FOLDER                   load, validate and balance the legend
//   bench_floor_probe sort FILE                       read, sort and write the archive's lines
//   bench_floor_probe decrypt FILE PASSWORD           decrypt a signature file
//   bench_floor_probe nettle-decrypt FILE PASSWORD    read the same file, nettle's Blowfish CBC over it
//
// The commands that time their own work report "elapsed-ns N" on file descriptor 3.
#include "core/legend/Archive.h"
#include "core/legend/LegendBalance.h"
#include "core/legend/LegendFiles.h"
#include "core/signature/SignatureFile.h"
#include "core/text/TextFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <nettle/blowfish.h>
#include <nettle/cbc.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace fernvale;

namespace {

using Clock = std::chrono::steady_clock;

void reportElapsed(Clock::time_point start) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    dprintf(3, "elapsed-ns %lld\n", static_cast<long long>(ns));
}

int fail(const std::string& what) {
    std::fprintf(stderr, "bench_floor_probe: %s\n", what.c_str());
    return 1;
}

// A register of checks with a deposit every tenth row, as LegendBalanceBench has it.
int makeLegend(const char* folder, std::size_t rows) {
    Legend legend;
    legend.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        const bool deposit = r % 10 == 0;
        legend.setCell(r, LegendColumn::Number, deposit ? "D" : std::to_string(1000 + r));
        legend.setCell(r, LegendColumn::Date, "03/07/2026");
        legend.setCell(r, LegendColumn::Amount, (deposit ? "" : "-") + std::to_string(r % 5000) + ".25");
        legend.setCell(r, LegendColumn::Transaction, "Acme Supply Company   : Account 7734 rent");
    }
    const Status saved = saveLegend(folder, legend);
    return saved ? 0 : fail(saved.error().detail);
}

int makeArchive(const char* file, std::size_t count) {
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "%4zu  %02zu/%02zu/%04zu  %9s  Acme Supply Company   : line %zu",
                      100 + i % 9000, 1 + (i * 7) % 12, 1 + (i * 13) % 28, 1995 + (i * 31) % 30, "-45.00", i);
        lines.emplace_back(line);
    }
    const Status saved = writeTextLines(file, lines);
    return saved ? 0 : fail(saved.error().detail);
}

int makeSignature(const char* file, std::size_t size, const char* password) {
    std::mt19937 generator(1);
    std::string picture(size, '\0');
    for (auto& byte : picture)
        byte = static_cast<char>(generator());
    const Status saved =
        writeFileAtomically(file, encryptSignature(picture, deriveSignatureKey(password, kDefaultSignatureKeySuffix)));
    return saved ? 0 : fail(saved.error().detail);
}

int legend(const char* folder) {
    const auto start = Clock::now();
    Legend legend;
    if (const Status loaded = loadLegend(folder, legend); !loaded)
        return fail(loaded.error().detail);
    const LocaleFormat locale = LocaleFormat::enUS();
    const ErrorRowSet errors = findEntryErrorRows(legend);
    const BalanceResult balance = calculateBalance(legend, locale);
    const std::string sum = formatMoney(balance.sum, locale);
    reportElapsed(start);
    std::printf("%zu rows, %zu error rows, balance %s\n", legend.rowCount(), errors.count(), sum.c_str());
    return 0;
}

int sortLines(const char* file) {
    const auto start = Clock::now();
    auto lines = readTextLines(file, kArchiveReadLimits);
    if (!lines)
        return fail(lines.error().detail);
    const std::vector<std::string> sorted = sortArchiveLines(std::move(*lines));
    std::string out;
    for (const std::string& line : sorted) {
        out += line;
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    reportElapsed(start);
    return 0;
}

int decrypt(const char* file, const char* password) {
    const SignatureKey key = deriveSignatureKey(password, kDefaultSignatureKeySuffix);
    const auto start = Clock::now();
    const auto plain = decryptSignatureFile(file, key);
    if (!plain)
        return fail(plain.error().detail);
    reportElapsed(start);
    std::printf("%zu bytes\n", plain->size());
    return 0;
}

void decryptBlocks(const void* context, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
    blowfish_decrypt(static_cast<const blowfish_ctx*>(context), length, dst, src);
}

// The least work that decrypts the same file: one read into a buffer of its size, then nettle's
// Blowfish in CBC mode over its whole blocks.
int nettleDecrypt(const char* file, const char* password) {
    const SignatureKey key = deriveSignatureKey(password, kDefaultSignatureKeySuffix);
    const auto start = Clock::now();
    const int fd = ::open(file, O_RDONLY);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return fail(std::string(file) + ": cannot open");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            return fail(std::string(file) + ": cannot read");
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (bytes.size() < kSignatureCheckBlockSize)
        return fail("too short");
    blowfish_ctx context;
    blowfish_set_key(&context, kSignatureKeySize, key.bytes().data());
    const std::size_t length = bytes.size() - kSignatureCheckBlockSize;
    const std::size_t whole = length - length % BLOWFISH_BLOCK_SIZE;
    std::vector<std::uint8_t> plain(whole);
    std::uint8_t iv[BLOWFISH_BLOCK_SIZE] = {};
    cbc_decrypt(&context, decryptBlocks, BLOWFISH_BLOCK_SIZE, iv, whole, plain.data(),
                bytes.data() + kSignatureCheckBlockSize);
    reportElapsed(start);
    std::printf("%zu bytes\n", plain.size());
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "make-legend" && argc == 4)
        return makeLegend(argv[2], std::strtoull(argv[3], nullptr, 10));
    if (command == "make-archive" && argc == 4)
        return makeArchive(argv[2], std::strtoull(argv[3], nullptr, 10));
    if (command == "make-signature" && argc == 5)
        return makeSignature(argv[2], std::strtoull(argv[3], nullptr, 10), argv[4]);
    if (command == "legend" && argc == 3)
        return legend(argv[2]);
    if (command == "sort" && argc == 3)
        return sortLines(argv[2]);
    if (command == "decrypt" && argc == 4)
        return decrypt(argv[2], argv[3]);
    if (command == "nettle-decrypt" && argc == 4)
        return nettleDecrypt(argv[2], argv[3]);
    std::fprintf(stderr, "usage: see the comment at the top of bench/FloorProbe.cpp\n");
    return 2;
}
