// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/MachineIdentity.h"

#include "core/check/Verification.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace fernvale;

// Expected keys were worked out independently with Python's hmac and hashlib (HMAC-SHA256 keyed
// with the 16 id bytes over the application id, first 15 bytes, base-24 key text).
TEST(MachineIdentity, KeyFromMachineId) {
    // A single trailing newline and upper-case hex digits give the same key as the bare lower-case
    // id. A non-hex digit, a 33rd digit, a second newline, empty content or a word in place of an
    // id give no key.
    const struct {
        const char* content;
        const char* key; // nullptr: no key
    } cases[] = {
        {"3d1219c7c4c5404aaa1f6d2a48adfda4\n", "YBC3XDPD6D3JW68JWMPFJ3FQH"},
        {"3d1219c7c4c5404aaa1f6d2a48adfda4", "YBC3XDPD6D3JW68JWMPFJ3FQH"},
        {"3D1219C7C4C5404AAA1F6D2A48ADFDA4\n", "YBC3XDPD6D3JW68JWMPFJ3FQH"},
        {"0123456789abcdef0123456789abcdef\n", "HJXHYX3XRVDGFT6PTTQY396MW"},
        {"uninitialized\n", nullptr},
        {"", nullptr},
        {"00000000000000000000000000000000\n", nullptr},
        {"3d1219c7c4c5404aaa1f6d2a48adfdag\n", nullptr},
        {"3d1219c7c4c5404aaa1f6d2a48adfda4a\n", nullptr},
        {"3d1219c7c4c5404aaa1f6d2a48adfda4\n\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const auto bytes = productKeyBytesFromMachineId(c.content);
        // ASSERT because the key check below dereferences the bytes.
        ASSERT_EQ(bytes.has_value(), c.key != nullptr);
        if (c.key) {
            // decodeProductKey turns the key bytes into the key text that appendProductKey writes.
            EXPECT_EQ(decodeProductKey(*bytes), c.key);
            // The key bytes are not the id's own bytes.
            EXPECT_NE((*bytes)[0], 0x3d);
        }
    }
}

// appendProductKey adds the key text after whatever the string already holds, and adds nothing
// when the file cannot be read.
TEST(MachineIdentity, ReadsTheFileAndAppendsNothingWithoutIt) {
    test::TempFolder folder;
    folder.write("machine-id", "0123456789abcdef0123456789abcdef\n");
    std::string text = "prefix";
    appendProductKey(LinuxMachineIdentity(folder / "machine-id"), text);
    EXPECT_EQ(text, "prefixHJXHYX3XRVDGFT6PTTQY396MW");

    text = "prefix";
    appendProductKey(LinuxMachineIdentity(folder / "missing"), text);
    EXPECT_EQ(text, "prefix");

    // A file far longer than any id yields no key bytes.
    folder.write("huge", std::string(100000, 'a'));
    EXPECT_FALSE(LinuxMachineIdentity(folder / "huge").productKeyBytes());
}

// The name replaces the earlier contents, must not be empty and must fit within
// kMaxUserNameLength.
TEST(MachineIdentity, UserNameIsTheAccountNotTheEnvironment) {
    std::string name = "previous";
    assignUserName(LinuxMachineIdentity(), name);
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), kMaxUserNameLength);

    // Setting USER for the rest of this test must not change the name that is read.
    const test::ScopedEnvironment otherUser("USER", "somebody-else");
    std::string again;
    assignUserName(LinuxMachineIdentity(), again);
    EXPECT_EQ(again, name);
}
