// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fernvale {

// The 15 bytes from which the 25-character product key is decoded.
using ProductKeyBytes = std::array<std::uint8_t, 15>;

inline constexpr std::size_t kMaxUserNameLength = 20;

// The two readings of the computer and the account that enter the check verification number.
// Windows and tests substitute their own.
class MachineIdentity {
public:
    virtual ~MachineIdentity() = default;
    // The logged-on user's account name, at most 20 characters; empty when it cannot be read.
    virtual std::string userName() const = 0;
    // The computer's key bytes, or nothing when the computer has none.
    virtual std::optional<ProductKeyBytes> productKeyBytes() const = 0;
};

// No computer and no account: the verification number is made without them, as where neither
// can be read.
class NoMachineIdentity : public MachineIdentity {
public:
    std::string userName() const override { return {}; }
    std::optional<ProductKeyBytes> productKeyBytes() const override { return std::nullopt; }
};

// Linux: the account name of the real user id from the password database, cut to 20
// characters, and key bytes derived from the machine id, so the number depends on the computer
// without the raw id ever entering it.
class LinuxMachineIdentity : public MachineIdentity {
public:
    explicit LinuxMachineIdentity(std::filesystem::path machineIdFile = "/etc/machine-id");
    std::string userName() const override;
    std::optional<ProductKeyBytes> productKeyBytes() const override;

private:
    std::filesystem::path m_machineIdFile;
};

// The key bytes of a machine id file's content (32 hexadecimal digits, optionally followed by a
// line end): the first 15 bytes of HMAC-SHA256 keyed with the 16-byte id over Fernvale's own
// application id, the application-specific id scheme of systemd's sd_id128_get_machine_app_specific.
// Any other content, "uninitialized" included, gives nothing.
std::optional<ProductKeyBytes> productKeyBytesFromMachineId(std::string_view content);

} // namespace fernvale
