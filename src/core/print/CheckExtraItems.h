// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/text/Result.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

class ProfileFile;

// What an extra item of the check prints: a text of its own, or the payee's address when the
// address list holds one for the payee.
enum class ExtraItemKind { FixedText, PayeeAddress };

// An item a check paper places besides the eight fields (GnuCash's TEXT and ADDRESS), kept in
// Fernvale.ini since prefs.dat has no room for it. Its place is its lower-left corner, as check
// format files give it: for several lines, the lower-left corner of the last one, the others
// standing above it.
struct CheckExtraItem {
    ExtraItemKind kind{ExtraItemKind::FixedText};
    int left{0};   // design pixels from the band's left edge
    int bottom{0}; // design pixels from the band's top to the lower edge of the last line
    FontSpec font{"DejaVu Sans", 10};
    std::string text; // code page 1252, fixed texts only

    friend bool operator==(const CheckExtraItem&, const CheckExtraItem&) = default;
};
using CheckExtraItems = std::vector<CheckExtraItem>;

// At most this many extra items are kept; an address prints its first kMaxAddressLines lines.
inline constexpr std::size_t kMaxCheckExtraItems = 40;
inline constexpr std::size_t kMaxAddressLines = 4;
inline constexpr int kMaxExtraItemPoints = 72;

// The payee's address lines (code page 1252), or none when the address list has no entry for
// the payee.
using PayeeAddressLookup = std::function<std::vector<std::string>(const std::string& payee)>;

// The lines the item prints: its text, or the first kMaxAddressLines lines of the payee's
// address. Nothing for an empty text or a payee without an address.
std::vector<std::string> extraItemLines(const CheckExtraItem& item, const std::vector<std::string>& payeeAddress);

// Fernvale.ini's section of extra items (setting::kCheckItem): Item1, Item2, ... up to the first
// one missing, each "Text;LEFT;BOTTOM;POINTS;FAMILY;TEXT" or "Address;LEFT;BOTTOM;POINTS;FAMILY".
// An item that cannot be read (an unknown kind, a number out of range) is passed over.
CheckExtraItems loadCheckExtraItems(const ProfileFile& profile);
// Replaces the section's items. Refused (Malformed, the profile unchanged) for a family holding
// ";", a text or family holding a line break, or more than kMaxCheckExtraItems items.
Status storeCheckExtraItems(const CheckExtraItems& items, ProfileFile& profile);

// The items kept in the settings file at path; a missing file has none, one that cannot be read
// is an error.
Result<CheckExtraItems> readCheckExtraItems(const std::filesystem::path& settingsFile);
// Writes the section into the settings file, keeping everything else in it; items that cannot
// be stored are refused before the file is touched.
Status writeCheckExtraItems(const std::filesystem::path& settingsFile, const CheckExtraItems& items);

} // namespace fernvale
