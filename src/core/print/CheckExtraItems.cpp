// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/CheckExtraItems.h"

#include "core/prefs/CheckFormSettings.h"
#include "core/settings/ProfileFile.h"

#include <algorithm>

namespace fernvale {

namespace {

// The kinds as the settings file spells them.
constexpr const char* kFixedTextWord = "Text";
constexpr const char* kPayeeAddressWord = "Address";

// The key of the number-th item: the setting's key with the number appended, so items are counted
// from 1.
std::string itemKey(std::size_t number) {
    return std::string(setting::kCheckItem.key).append(std::to_string(number));
}

// The value split at its first `count` semicolons; the last part keeps any further ones.
std::vector<std::string_view> splitFields(std::string_view value, std::size_t count) {
    // Splitting "Text;5;40;10;Sans;a;b" at 5 semicolons gives "Text", "5", "40", "10", "Sans" and
    // "a;b": at most count + 1 parts, fewer when the value runs out of semicolons.
    std::vector<std::string_view> parts;
    while (parts.size() < count) {
        const auto semicolon = value.find(';');
        if (semicolon == std::string_view::npos)
            break;
        parts.push_back(value.substr(0, semicolon));
        value.remove_prefix(semicolon + 1);
    }
    // The rest is always pushed, so even a value without a semicolon gives one part.
    parts.push_back(value);
    return parts;
}

std::optional<int> numberWithin(std::string_view text, int low, int high) {
    const auto number = parseProfileInteger(text);
    if (!number || *number < low || *number > high)
        return std::nullopt;
    return number;
}

std::optional<CheckExtraItem> parseItem(std::string_view value) {
    // An address needs five fields and a text a sixth, so fewer than five parts means a field is
    // missing; a text item of exactly five parts is read with an empty text below.
    const auto parts = splitFields(value, 5);
    if (parts.size() < 5)
        return std::nullopt;
    CheckExtraItem item;
    if (parts[0] == kFixedTextWord)
        item.kind = ExtraItemKind::FixedText;
    else if (parts[0] == kPayeeAddressWord)
        item.kind = ExtraItemKind::PayeeAddress;
    else
        return std::nullopt;
    // Left and bottom may be negative, placing the item left of or above the band's origin; points
    // must be at least 1.
    const auto left = numberWithin(parts[1], -kMaxDesignPixels, kMaxDesignPixels);
    const auto bottom = numberWithin(parts[2], -kMaxDesignPixels, kMaxDesignPixels);
    const auto points = numberWithin(parts[3], 1, kMaxExtraItemPoints);
    // An empty family is refused as well, since a font needs a name.
    if (!left || !bottom || !points || parts[4].empty())
        return std::nullopt;
    item.left = *left;
    item.bottom = *bottom;
    item.font = FontSpec{std::string(parts[4]), *points};
    if (item.kind == ExtraItemKind::FixedText)
        item.text = parts.size() > 5 ? std::string(parts[5]) : std::string();
    return item;
}

// The inverse of parseItem: a text item at 10, 20 in 12-point Arial reading "Pay" gives
// "Text;10;20;12;Arial;Pay". It reads back the same only while the family holds no ";", which
// checkStorable requires, whereas the text may hold them.
std::string formatItem(const CheckExtraItem& item) {
    std::string value = item.kind == ExtraItemKind::FixedText ? kFixedTextWord : kPayeeAddressWord;
    for (const int number : {item.left, item.bottom, item.font.points}) {
        value += ';';
        value += std::to_string(number);
    }
    value += ';';
    value += item.font.family;
    if (item.kind == ExtraItemKind::FixedText) {
        value += ';';
        value += item.text;
    }
    return value;
}

bool holdsLineBreak(std::string_view text) {
    // The view's length of 3 takes in the NUL, which a plain literal would end at, so CR, LF and
    // an embedded zero byte are all caught.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Only the count, the family and the text are checked here; the numbers are written as they are.
Status checkStorable(const CheckExtraItems& items) {
    if (items.size() > kMaxCheckExtraItems)
        return makeError(ErrorCode::Malformed, "a check keeps at most " + std::to_string(kMaxCheckExtraItems) +
                                                   " extra items, not " + std::to_string(items.size()));
    for (const auto& item : items) {
        if (item.font.family.empty() || item.font.family.find(';') != std::string::npos ||
            holdsLineBreak(item.font.family))
            return makeError(ErrorCode::Malformed, "the font name \"" + item.font.family + "\" cannot be kept");
        if (holdsLineBreak(item.text))
            return makeError(ErrorCode::Malformed, "a text of a check holds a line break");
    }
    return Ok{};
}

} // namespace

std::vector<std::string> extraItemLines(const CheckExtraItem& item, const std::vector<std::string>& payeeAddress) {
    if (item.kind == ExtraItemKind::FixedText)
        return item.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{item.text};
    // A payee with six address lines prints the first four; a fixed text is one line at most.
    const auto count = std::min(payeeAddress.size(), kMaxAddressLines);
    return {payeeAddress.begin(), payeeAddress.begin() + static_cast<std::ptrdiff_t>(count)};
}

CheckExtraItems loadCheckExtraItems(const ProfileFile& profile) {
    CheckExtraItems items;
    // The items end at the first number missing, as in a check format file.
    for (std::size_t number = 1; number <= kMaxCheckExtraItems; ++number) {
        const auto value = profile.text(setting::kCheckItem.section, itemKey(number));
        if (!value)
            break;
        if (auto item = parseItem(*value))
            items.push_back(std::move(*item));
    }
    return items;
}

Status storeCheckExtraItems(const CheckExtraItems& items, ProfileFile& profile) {
    if (Status storable = checkStorable(items); !storable)
        return storable;
    // Every possible key is removed first, so storing two items over five leaves no Item3 behind
    // for loading to read back.
    for (std::size_t number = 1; number <= kMaxCheckExtraItems; ++number)
        profile.remove(setting::kCheckItem.section, itemKey(number));
    // Items are written in order under Item1, Item2, ..., with no gap that would cut the list
    // short on loading.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (Status stored = profile.setText(setting::kCheckItem.section, itemKey(i + 1), formatItem(items[i])); !stored)
            return stored;
    return Ok{};
}

Result<CheckExtraItems> readCheckExtraItems(const std::filesystem::path& settingsFile) {
    return readProfileFile(settingsFile, loadCheckExtraItems);
}

Status writeCheckExtraItems(const std::filesystem::path& settingsFile, const CheckExtraItems& items) {
    // Checking before the file is opened means a refused list leaves the file untouched; the
    // Status inside the update is discarded because it can no longer fail on these grounds.
    if (Status storable = checkStorable(items); !storable)
        return storable;
    // Every item passed the check above, so storing cannot be refused halfway.
    return updateProfileFile(settingsFile,
                             [&items](ProfileFile& profile) { (void)storeCheckExtraItems(items, profile); });
}

} // namespace fernvale
