// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/print/CheckExtraItems.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// The payee's entry of the address list, as its address item prints it: the lines choosing the
// address would put into the send-to box (the name first), without the blank lines that end
// it. The entry is the first address whose name (its marked line without its first character)
// is the payee's, blanks around either and letter case aside. Nothing when there is none.
std::vector<std::string> findPayeeAddress(const std::vector<std::string>& addressList, std::string_view payee);

// The folder's addr.dat as a lookup. A missing file has no addresses; so has one that cannot be
// read, since a check prints without its address rather than not at all.
PayeeAddressLookup folderPayeeAddresses(const std::filesystem::path& folder);

} // namespace fernvale
