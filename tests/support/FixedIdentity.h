// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/platform/MachineIdentity.h"

#include <optional>
#include <string>

namespace fernvale::test {

// A computer and an account fixed for the tests: by default the key bytes 1 to 15, whose product
// key is QWXBG9RBY2MCG7PKT6GWXP4VP, and the account "alice".
struct FixedIdentity : MachineIdentity {
    std::optional<ProductKeyBytes> bytes = ProductKeyBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::string name = "alice";
    std::string userName() const override { return name; }
    std::optional<ProductKeyBytes> productKeyBytes() const override { return bytes; }
};

} // namespace fernvale::test
