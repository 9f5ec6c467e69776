// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// What the address list's text field shows whenever no address is being chosen.
inline constexpr const char* kAddressListPrompt = "Address List";
// The plain message shown when the address list's text holds no "$".
inline constexpr const char* kMustClickAddressStart = "Must click on the beginning address line.";

// A line holding the marker "$" anywhere starts an address; the address runs up to the next such
// line or the end of the list. Lines before the first marked line belong to no address.
bool isAddressStart(std::string_view line);

// The outcome of choosing in the address list: either refused (show kMustClickAddressStart and
// fill nothing) or the lines that replace the send-to box.
struct AddressChoice {
    bool isRefused{false};
    std::vector<std::string> sendToLines;

    friend bool operator==(const AddressChoice&, const AddressChoice&) = default;
};

// Runs each time the address list's text changes. items are the list's lines (all of addr.dat);
// fieldText is the text field's text; chosenItem is the item just picked, or nothing when the
// text was typed (an index past the list counts as typed).
// - fieldText without "$": refused.
// - Otherwise the first line is the chosen item without its first character, whatever that is;
//   a typed text has no chosen item, so its first line is empty. The following items, in order,
//   are the further lines, up to the next marked item or the end of the list: for a typed text
//   that means the lines before the first marked line.
AddressChoice chooseAddress(const std::vector<std::string>& items, std::string_view fieldText,
                            std::optional<std::size_t> chosenItem);

// One address of the list as choosing it fills the send-to box.
struct ListedAddress {
    std::size_t firstItem{0}; // index of its marked line in the list
    std::vector<std::string> lines;

    friend bool operator==(const ListedAddress&, const ListedAddress&) = default;
};

// Every address of the list, in list order.
std::vector<ListedAddress> listAddresses(const std::vector<std::string>& items);

} // namespace fernvale
