// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingKeys.h"

namespace fernvale {

// Scans kSettingKeys in order and gives the first entry whose section and key match, or nullptr.
const SettingKey* findSettingKey(std::string_view section, std::string_view key) {
    const std::string_view prefix = kStatementMappingPrefix;
    // A name must follow the prefix for the section to count as a statement mapping; such a
    // section is then matched against the entries registered under the bare prefix, whatever its
    // name.
    const bool isMapping =
        section.size() > prefix.size() && equalIgnoringAsciiCase(section.substr(0, prefix.size()), prefix);
    for (const SettingKey& entry : kSettingKeys) {
        const bool sameSection = isMapping ? entry.section == prefix : equalIgnoringAsciiCase(entry.section, section);
        if (!sameSection)
            continue;
        if (equalIgnoringAsciiCase(entry.key, key))
            return &entry;
        // A numbered entry also takes its key followed by digits that do not start with 0: with
        // kCheckItem, "Item12" matches, while "Item07" and "Item3a" do not.
        if (entry.numbered && key.size() > entry.key.size() &&
            equalIgnoringAsciiCase(key.substr(0, entry.key.size()), entry.key) &&
            key.substr(entry.key.size()).find_first_not_of("0123456789") == std::string_view::npos &&
            key[entry.key.size()] != '0')
            return &entry;
    }
    return nullptr;
}

} // namespace fernvale
