// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/MachineIdentity.h"

#include "core/text/TextFile.h"

#include <algorithm>
#include <nettle/hmac.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace fernvale {

namespace {

// Fernvale's application id; it only separates Fernvale's derived id from other programs'.
constexpr std::array<std::uint8_t, 16> kApplicationId = {0xda, 0x3f, 0x9d, 0xf6, 0xc2, 0x17, 0x4c, 0xfc,
                                                         0x97, 0x9c, 0xa8, 0x22, 0x24, 0xf4, 0x5f, 0x1e};

// Gives the value of one hexadecimal digit in either case, or -1 for any other character.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<ProductKeyBytes> productKeyBytesFromMachineId(std::string_view content) {
    // One trailing line feed is allowed, and the rest must be exactly 32 hex digits. "\r\n" or two
    // line feeds leave 33 characters and fail.
    if (content.ends_with('\n'))
        content.remove_suffix(1);
    if (content.size() != 32)
        return std::nullopt;
    std::array<std::uint8_t, 16> id{};
    bool allZero = true;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const int high = hexValue(content[2 * i]);
        const int low = hexValue(content[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Two digits make one byte, high digit first: "3f" gives 3 × 16 + 15 = 63.
        id[i] = static_cast<std::uint8_t>(high * 16 + low);
        allZero = allZero && id[i] == 0;
    }
    // An id whose 16 bytes are all zero is refused like malformed content.
    if (allZero)
        return std::nullopt;

    hmac_sha256_ctx ctx;
    // The machine id is the HMAC key and the application id is the message. Only the first 15 of
    // the 32 digest bytes are kept.
    hmac_sha256_set_key(&ctx, id.size(), id.data());
    hmac_sha256_update(&ctx, kApplicationId.size(), kApplicationId.data());
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    hmac_sha256_digest(&ctx, digest.size(), digest.data());
    ProductKeyBytes bytes{};
    std::copy_n(digest.begin(), bytes.size(), bytes.begin());
    return bytes;
}

LinuxMachineIdentity::LinuxMachineIdentity(std::filesystem::path machineIdFile)
    : m_machineIdFile(std::move(machineIdFile)) {}

std::string LinuxMachineIdentity::userName() const {
    // sysconf gives -1 when there is no fixed bound, and 16384 bytes is used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384u);
    passwd entry{};
    passwd* found = nullptr;
    // A failed lookup, a missing entry for the uid, or a missing name all give the empty name.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_name == nullptr)
        return {};
    std::string name = found->pw_name;
    // Longer names are cut to kMaxUserNameLength bytes.
    if (name.size() > kMaxUserNameLength)
        name.resize(kMaxUserNameLength);
    return name;
}

std::optional<ProductKeyBytes> LinuxMachineIdentity::productKeyBytes() const {
    // The read is capped at 64 bytes, and a file that cannot be read gives nothing.
    auto content = readFileBytes(m_machineIdFile, 64);
    if (!content)
        return std::nullopt;
    return productKeyBytesFromMachineId(*content);
}

} // namespace fernvale
