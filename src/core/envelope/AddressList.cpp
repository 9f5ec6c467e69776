// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/envelope/AddressList.h"

namespace fernvale {

bool isAddressStart(std::string_view line) {
    return line.find('$') != std::string_view::npos;
}

namespace {

// The first line, then every item after `from` up to the next marked one.
std::vector<std::string> collectAddress(const std::vector<std::string>& items, std::string_view firstLine,
                                        std::size_t from) {
    std::vector<std::string> lines{std::string(firstLine)};
    // The loop stops at the first marked item at or after `from`, so one address never takes in
    // the next one. When `from` is past the end, only the first line is returned.
    for (std::size_t i = from; i < items.size() && !isAddressStart(items[i]); ++i)
        lines.push_back(items[i]);
    return lines;
}

std::string_view withoutFirstCharacter(std::string_view line) {
    // The first character is dropped whatever it is. The empty check matters because substr(1) on
    // an empty view would throw out_of_range.
    return line.empty() ? line : line.substr(1);
}

} // namespace

AddressChoice chooseAddress(const std::vector<std::string>& items, std::string_view fieldText,
                            std::optional<std::size_t> chosenItem) {
    if (!isAddressStart(fieldText))
        return AddressChoice{true, {}};
    // Typed text, or an index past the list, collects from item 0 with an empty first line. For
    // example, items {"x", "$A", "y"} give {"", "x"}.
    if (!chosenItem || *chosenItem >= items.size())
        return AddressChoice{false, collectAddress(items, {}, 0)};
    // With the same items, choosing item 1 ("$A") gives {"A", "y"}.
    return AddressChoice{false, collectAddress(items, withoutFirstCharacter(items[*chosenItem]), *chosenItem + 1)};
}

std::vector<ListedAddress> listAddresses(const std::vector<std::string>& items) {
    std::vector<ListedAddress> addresses;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (isAddressStart(items[i]))
            addresses.push_back(ListedAddress{i, collectAddress(items, withoutFirstCharacter(items[i]), i + 1)});
    return addresses;
}

} // namespace fernvale
