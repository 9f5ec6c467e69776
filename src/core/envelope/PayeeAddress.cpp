// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/envelope/PayeeAddress.h"

#include "core/envelope/AddressFiles.h"
#include "core/envelope/AddressList.h"
#include "core/text/AsciiCase.h"
#include "core/text/Blanks.h"

#include <memory>

namespace fernvale {

// Only trailing blank lines are removed; blank lines at the start or inside the address are kept
// as they are.
std::vector<std::string> findPayeeAddress(const std::vector<std::string>& addressList, std::string_view payee) {
    // A payee that is empty or all blanks returns nothing before the list is parsed, so it can
    // never match an address whose first line is blank.
    const std::string_view wanted = trimBlanks(payee);
    if (wanted.empty())
        return {};
    for (auto& address : listAddresses(addressList)) {
        // Addresses without lines are skipped, and the first address whose trimmed front line
        // matches wins, so a later address with the same name is never reached.
        if (address.lines.empty() || !equalIgnoringAsciiCase(trimBlanks(address.lines.front()), wanted))
            continue;
        // A blank line between two addresses belongs to the first; it must not lift the address.
        while (!address.lines.empty() && trimBlanks(address.lines.back()).empty())
            address.lines.pop_back();
        return std::move(address.lines);
    }
    return {};
}

PayeeAddressLookup folderPayeeAddresses(const std::filesystem::path& folder) {
    auto list = loadAddressFile(folder, kAddressListFile);
    // Any failed load, not only a missing file, gives an empty list, so every lookup then returns
    // nothing; the shared list is held by every copy of the lookup.
    auto lines = std::make_shared<const std::vector<std::string>>(list ? std::move(*list) : std::vector<std::string>{});
    return [lines](const std::string& payee) { return findPayeeAddress(*lines, payee); };
}

} // namespace fernvale
