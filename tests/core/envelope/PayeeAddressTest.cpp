// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/envelope/PayeeAddress.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace fernvale;

namespace {

const std::vector<std::string> kList = {
    "lines before the first address",
    "$Acme Supplies",
    "1 Main Street",
    "Springfield",
    "",
    "$Bob's Garage",
    "x$Shop  ",
    "High Street",
    "$Acme Supplies",
    "a second entry of the same name",
};

} // namespace

TEST(PayeeAddress, TheFirstEntryNamedLikeThePayeeGivesItsLines) {
    struct Case {
        const char* payee;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // The blank line that ends an address is not part of it.
        {"Acme Supplies", {"Acme Supplies", "1 Main Street", "Springfield"}},
        {"  acme SUPPLIES ", {"Acme Supplies", "1 Main Street", "Springfield"}},
        {"Bob's Garage", {"Bob's Garage"}},
        // The marked line loses its first character, whatever it is, as when it is chosen.
        {"$Shop", {"$Shop  ", "High Street"}},
        {"Shop", {}},
        {"Acme", {}},
        {"", {}},
        {"lines before the first address", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payee);
        EXPECT_EQ(findPayeeAddress(kList, c.payee), c.lines);
    }
}

// A folder without addr.dat, or with one that cannot be read, has no addresses: the check prints
// without one.
TEST(PayeeAddress, AFolderLooksUpItsAddrDat) {
    test::TempFolder folder;
    EXPECT_TRUE(folderPayeeAddresses(folder.path())("Acme Supplies").empty());
    folder.write("addr.dat", "$Acme Supplies\r\n1 Main Street\r\n");
    EXPECT_EQ(folderPayeeAddresses(folder.path())("Acme Supplies"),
              (std::vector<std::string>{"Acme Supplies", "1 Main Street"}));
    std::filesystem::remove(folder / "addr.dat");
    std::filesystem::create_directory(folder / "addr.dat");
    EXPECT_TRUE(folderPayeeAddresses(folder.path())("Acme Supplies").empty());
}
