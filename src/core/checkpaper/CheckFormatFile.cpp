// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/checkpaper/CheckFormatFile.h"

#include "core/text/AsciiCase.h"
#include "core/text/TextFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>

namespace fernvale {

namespace {

// The key file's names, exactly as GnuCash spells them.
constexpr std::string_view kTopGroup = "Top";
// Group names are compared exactly, including case and the inner blank.
constexpr std::string_view kPositionsGroup = "Check Positions";
constexpr std::string_view kItemsGroup = "Check Items";

// Pairs each item type with its spelling in the key file.
struct TypeName {
    CheckItemType type;
    std::string_view name;
};
// One table serves both directions of lookup, and typeList lists the names in this order in error
// messages.
constexpr std::array<TypeName, 14> kTypeNames = {{
    {CheckItemType::Payee, "PAYEE"},
    {CheckItemType::Date, "DATE"},
    {CheckItemType::Notes, "NOTES"},
    {CheckItemType::CheckNumber, "CHECK_NUMBER"},
    {CheckItemType::Memo, "MEMO"},
    {CheckItemType::Action, "ACTION"},
    {CheckItemType::AmountWords, "AMOUNT_WORDS"},
    {CheckItemType::AmountNumber, "AMOUNT_NUMBER"},
    {CheckItemType::Address, "ADDRESS"},
    {CheckItemType::SplitsAccount, "SPLITS_ACCOUNT"},
    {CheckItemType::SplitsAmount, "SPLITS_AMOUNT"},
    {CheckItemType::SplitsMemo, "SPLITS_MEMO"},
    {CheckItemType::Text, "TEXT"},
    {CheckItemType::Picture, "PICTURE"},
}};

// Only blanks and tabs are stripped; any other whitespace stays part of the text.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// GLib key file escapes: \s \n \t \r \\, and \; inside lists.
std::string unescape(std::string_view text) {
    // Any escaped character other than s, n, t and r stands for itself, so "\;" becomes ";" and
    // "\\" becomes "\". A backslash at the very end is kept as it is.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (const char c = text[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

// Example: "75.0; 120.0;" gives "75.0" and "120.0". Each part is trimmed before it is unescaped,
// and an empty text yields an empty list, because its single empty part is dropped.
std::vector<std::string> splitList(std::string_view text) {
    std::vector<std::string> parts;
    std::string_view rest = text;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        // Skipping the character after a backslash keeps an escaped "\;" from ending a part.
        if (i < rest.size() && rest[i] == '\\') {
            ++i;
            continue;
        }
        // The check i == rest.size() flushes the last part, which has no separator after it.
        if (i == rest.size() || rest[i] == ';') {
            parts.push_back(unescape(trim(rest.substr(start, i - start))));
            start = i + 1;
        }
    }
    // A list may end in a separator ("75.0;120.0;").
    if (!parts.empty() && parts.back().empty())
        parts.pop_back();
    return parts;
}

// A leading "+" is removed because std::from_chars does not accept it. The whole text must be
// consumed, so "90pt" fails, and infinities and NaN are rejected.
std::optional<double> parseNumber(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Matching is exact and case-sensitive, so "True" or "yes" yields nullopt.
std::optional<bool> parseBoolean(std::string_view text) {
    if (text == "true" || text == "1")
        return true;
    if (text == "false" || text == "0")
        return false;
    return std::nullopt;
}

Error lineError(int line, std::string detail) {
    return makeError(ErrorCode::Malformed, std::move(detail), line);
}

std::string typeList() {
    std::string names;
    for (const auto& entry : kTypeNames) {
        if (!names.empty())
            names += ", ";
        names += entry.name;
    }
    return names;
}

// One key's value and where it stood.
struct Entry {
    std::string value;
    // The 1-based line of the key, kept so that later checks can report where a bad value stood.
    int line{0};
};
using Group = std::map<std::string, Entry, std::less<>>;

// Accepts any finite number within kMaxCheckFormatPoints either side of 0.
Result<double> numberKey(const Entry& entry, std::string_view key) {
    const auto value = parseNumber(entry.value);
    if (!value || std::fabs(*value) > kMaxCheckFormatPoints)
        return lineError(entry.line, std::string(key) + " must be a number such as 90.0 (within " +
                                         std::to_string(static_cast<int>(kMaxCheckFormatPoints)) + " points)");
    return *value;
}

// Every part must be a number in range. The list length must then equal one of the counts, so
// Coords with 3 numbers fails as "found 3 numbers".
Result<std::vector<double>> numberList(const Entry& entry, std::string_view key, std::string_view form,
                                       std::initializer_list<std::size_t> counts) {
    std::vector<double> numbers;
    for (const auto& part : splitList(entry.value)) {
        const auto value = parseNumber(part);
        if (!value || std::fabs(*value) > kMaxCheckFormatPoints)
            return lineError(entry.line, std::string(key) + " holds \"" + part +
                                             "\", which is not a number of points within 7200 either side of 0; "
                                             "expected " +
                                             std::string(form));
        numbers.push_back(*value);
    }
    for (const std::size_t count : counts)
        if (numbers.size() == count)
            return numbers;
    std::string found = std::to_string(numbers.size());
    return lineError(entry.line, std::string(key) + " needs " + std::string(form) + ", found " + found + " numbers");
}

Result<bool> booleanKey(const Entry& entry, std::string_view key) {
    const auto value = parseBoolean(entry.value);
    if (!value)
        return lineError(entry.line, std::string(key) + " must be true or false");
    return *value;
}

// The std::less<> comparator lets a string_view look up a std::string key without building a
// temporary string.
const Entry* find(const Group& group, std::string_view key) {
    const auto it = group.find(key);
    return it == group.end() ? nullptr : &it->second;
}

// Only a nonempty Title is required. Every other absent key leaves the field as CheckFormat
// initialises it, and the first bad value ends the read with its error.
Status readTop(const Group& top, CheckFormat& format) {
    if (const auto* e = find(top, "Guid"))
        format.guid = unescape(e->value);
    const auto* title = find(top, "Title");
    if (!title || title->value.empty())
        return lineError(0, "the file has no Title in its [Top] group, which every check format needs");
    format.title = unescape(title->value);
    if (const auto* e = find(top, "Font"))
        format.font = unescape(e->value);
    if (const auto* e = find(top, "Blocking_Chars")) {
        const auto value = booleanKey(*e, "Blocking_Chars");
        if (!value)
            return value.error();
        format.blockingChars = *value;
    }
    if (const auto* e = find(top, "DateFormat")) {
        const auto value = booleanKey(*e, "DateFormat");
        if (!value)
            return value.error();
        format.dateFormat = *value;
    }
    // Show_Grid and Show_Boxes share one parse by pairing each key with the field it sets.
    for (const auto& [key, flag] : {std::pair<std::string_view, bool*>{"Show_Grid", &format.showGrid},
                                    std::pair<std::string_view, bool*>{"Show_Boxes", &format.showBoxes}}) {
        if (const auto* e = find(top, key)) {
            const auto value = booleanKey(*e, key);
            if (!value)
                return value.error();
            *flag = *value;
        }
    }
    if (const auto* e = find(top, "Rotation")) {
        const auto value = parseNumber(e->value);
        if (!value || std::fabs(*value) > 3600.0)
            return lineError(e->line, "Rotation must be a number of degrees such as -90.0");
        format.rotation = *value;
    }
    if (const auto* e = find(top, "Translation")) {
        const auto value = numberList(*e, "Translation", "two numbers x;y", {2});
        if (!value)
            return value.error();
        format.translateX = (*value)[0];
        format.translateY = (*value)[1];
    }
    return Ok{};
}

// The parser passes an empty group when the file has no [Check Positions], which reads as
// "neither" and succeeds.
Status readPositions(const Group& positions, CheckFormat& format) {
    const auto* height = find(positions, "Height");
    const auto* names = find(positions, "Names");
    if (!height && !names)
        return Ok{};
    // Exactly one of the two keys is present here, so the error points at the line of the key that
    // exists.
    if (!height || !names)
        return lineError(height ? height->line : names->line,
                         "[Check Positions] needs both Height and Names (or neither, for one check a page)");
    const auto value = numberKey(*height, "Height");
    if (!value)
        return value.error();
    if (*value <= 0)
        return lineError(height->line, "Height must be the height of one check in points, more than 0");
    format.checkHeight = *value;
    // Names goes through splitList, so "Top;Middle;Bottom;" yields three names and an escaped "\;"
    // stays inside a name.
    format.positionNames = splitList(names->value);
    if (format.positionNames.empty())
        return lineError(names->line, "Names must list the check positions, such as Top;Middle;Bottom");
    return Ok{};
}

// The item keys, grouped by item number.
struct PendingItem {
    // The keys of one item number with their item suffix removed, such as "Coords" for Coords_3.
    std::map<std::string, Entry, std::less<>> keys;
};

// at("Type") cannot throw here, because the parser calls this only for items whose keys include
// Type.
Status readItem(int number, const PendingItem& pending, CheckFormatItem& item) {
    const std::string n = std::to_string(number);
    const Entry& typeEntry = pending.keys.at("Type");
    item.number = number;
    item.line = typeEntry.line;
    const auto type = checkItemTypeFromName(typeEntry.value);
    if (!type)
        return lineError(typeEntry.line,
                         "Type_" + n + " = " + typeEntry.value + " is not an item type (" + typeList() + ")");
    item.type = *type;
    const auto* coords = find(pending.keys, "Coords");
    if (!coords)
        return lineError(typeEntry.line, "item " + n + " (" + typeEntry.value + ") has no Coords_" + n);
    const auto numbers = numberList(*coords, "Coords_" + n, "x;y or x;y;width;height", {2, 4});
    if (!numbers)
        return numbers.error();
    item.x = (*numbers)[0];
    item.y = (*numbers)[1];
    // Width and height are set only when four numbers are given; two numbers leave them as they
    // were.
    if (numbers->size() == 4) {
        item.width = (*numbers)[2];
        item.height = (*numbers)[3];
    }
    if (const auto* e = find(pending.keys, "Font"))
        item.font = unescape(e->value);
    if (const auto* e = find(pending.keys, "Align")) {
        // Alignment is matched case-insensitively, unlike the boolean keys.
        const std::string align = upperAscii(e->value);
        if (align == "LEFT")
            item.align = CheckItemAlign::Left;
        else if (align == "CENTER")
            item.align = CheckItemAlign::Center;
        else if (align == "RIGHT")
            item.align = CheckItemAlign::Right;
        else
            return lineError(e->line, "Align_" + n + " must be left, center or right");
    }
    for (const auto& [key, flag] :
         {std::pair<std::string_view, std::optional<bool>*>{"Blocking_Chars", &item.blockingChars},
          std::pair<std::string_view, std::optional<bool>*>{"DateFormat", &item.dateFormat}}) {
        if (const auto* e = find(pending.keys, key)) {
            const auto value = booleanKey(*e, std::string(key) + "_" + n);
            if (!value)
                return value.error();
            *flag = *value;
        }
    }
    if (const auto* e = find(pending.keys, "Text"))
        item.text = unescape(e->value);
    if (const auto* e = find(pending.keys, "Filename"))
        item.filename = unescape(e->value);
    // A TEXT item needs the Text key to be present, though its value may be empty. A PICTURE item
    // needs a nonempty file name.
    if (item.type == CheckItemType::Text && !find(pending.keys, "Text"))
        return lineError(typeEntry.line, "item " + n + " (TEXT) has no Text_" + n);
    if (item.type == CheckItemType::Picture && item.filename.empty())
        return lineError(typeEntry.line, "item " + n + " (PICTURE) has no Filename_" + n);
    return Ok{};
}

// "Coords_12" as ("Coords", 12); nothing for a key without a positive item number.
std::optional<std::pair<std::string, int>> splitItemKey(std::string_view key) {
    // The last underscore is used, so "Blocking_Chars_3" splits into ("Blocking_Chars", 3). The
    // checks reject "Type_", "Type_x", "Type_0", "Type_03" and numbers too large for an int.
    const auto underscore = key.rfind('_');
    if (underscore == std::string_view::npos || underscore + 1 == key.size())
        return std::nullopt;
    const std::string_view digits = key.substr(underscore + 1);
    int number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec != std::errc() || end != digits.data() + digits.size() || number <= 0 || digits.front() == '0')
        return std::nullopt;
    return std::pair<std::string, int>{std::string(key.substr(0, underscore)), number};
}

// Rounds to hundredths and writes one decimal always and a second only when it is nonzero: 90
// gives "90.0", 1.25 gives "1.25", -0.5 gives "-0.5", and -0.004 rounds to 0 and gives "0.0".
std::string formatNumber(double value) {
    const long long hundredths = std::llround(value * 100.0);
    // The magnitude is negated as an unsigned value, which stays defined even for the most
    // negative hundredths.
    const unsigned long long magnitude = hundredths < 0 ? 0ULL - static_cast<unsigned long long>(hundredths)
                                                        : static_cast<unsigned long long>(hundredths);
    std::string text = hundredths < 0 ? "-" : "";
    text += std::to_string(magnitude / 100);
    text += '.';
    const unsigned long long cents = magnitude % 100;
    text += std::to_string(cents / 10);
    if (cents % 10 != 0)
        text += std::to_string(cents % 10);
    return text;
}

// A leading blank becomes "\s" because the reader trims blanks around each value. A ";" is escaped
// only in lists, where it would otherwise split the value.
std::string escape(std::string_view text, bool inList) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' && i == 0)
            out += "\\s";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c == ';' && inList)
            out += "\\;";
        else
            out += c;
    }
    return out;
}

void putLine(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += " = ";
    out += value;
    out += '\n';
}

} // namespace

// Falls back to "PAYEE" for a value that has no entry in the table.
std::string_view checkItemTypeName(CheckItemType type) {
    for (const auto& entry : kTypeNames)
        if (entry.type == type)
            return entry.name;
    return "PAYEE";
}

std::optional<CheckItemType> checkItemTypeFromName(std::string_view name) {
    for (const auto& entry : kTypeNames)
        if (entry.name == name)
            return entry.type;
    return std::nullopt;
}

// Works in two passes. The first collects each key with its line number per group and per item
// number, rejecting duplicates and limits early. The second interprets the groups and the items.
Result<CheckFormat> parseCheckFormat(std::string_view bytes) {
    if (bytes.size() > kMaxCheckFormatBytes)
        return makeError(ErrorCode::TooLarge,
                         "a check format file is at most " + std::to_string(kMaxCheckFormatBytes / 1024) + " KiB");
    std::map<std::string, Group, std::less<>> groups;
    std::map<int, PendingItem> items;
    std::string group;
    bool inGroup = false;
    LineReader reader(bytes);
    std::string_view raw;
    while (reader.next(raw)) {
        // The count includes the line just read, so the first line is number 1.
        const int lineNumber = static_cast<int>(reader.linesRead());
        if (raw.size() > kMaxCheckFormatLineLength)
            return lineError(lineNumber,
                             "the line is longer than " + std::to_string(kMaxCheckFormatLineLength) + " characters");
        // A byte-order mark may open a UTF-8 file.
        if (lineNumber == 1 && raw.substr(0, 3) == "\xEF\xBB\xBF")
            raw.remove_prefix(3);
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // The size check rejects "[]", so a group name has at least one character.
            if (line.back() != ']' || line.size() < 3)
                return lineError(lineNumber, "a group line must be a name in brackets, such as [Top]");
            group = std::string(line.substr(1, line.size() - 2));
            inGroup = true;
            continue;
        }
        const auto equals = line.find('=');
        // An "=" at position 0 means the key would be empty.
        if (equals == std::string_view::npos || equals == 0)
            return lineError(lineNumber, "the line is neither a [group], a # comment nor a key = value");
        if (!inGroup)
            return lineError(lineNumber, "a key stands before the first [group]");
        const std::string key(trim(line.substr(0, equals)));
        const std::string value(trim(line.substr(equals + 1)));
        // Translations of a key ("Title[de]") are for GnuCash's own language choice.
        if (key.find('[') != std::string::npos)
            continue;
        Group* target = nullptr;
        // Keys in the items group that carry no valid item number are skipped silently.
        if (group == kItemsGroup) {
            const auto split = splitItemKey(key);
            if (!split)
                continue;
            // The cap counts distinct item numbers, so a number already present may still gain
            // keys once the cap is reached.
            if (items.size() >= static_cast<std::size_t>(kMaxCheckFormatItems) && !items.count(split->second))
                return lineError(lineNumber,
                                 "a check format holds at most " + std::to_string(kMaxCheckFormatItems) + " items");
            auto& keys = items[split->second].keys;
            if (const auto it = keys.find(split->first); it != keys.end())
                return lineError(lineNumber,
                                 key + " is given twice (first on line " + std::to_string(it->second.line) + ")");
            keys.emplace(split->first, Entry{value, lineNumber});
            continue;
        }
        // Keys in groups that the format never reads are still collected and checked for
        // duplicates.
        target = &groups[group];
        if (const auto it = target->find(key); it != target->end()) {
            std::string detail = key;
            detail += " is given twice in [";
            detail += group;
            detail += "] (first on line ";
            detail += std::to_string(it->second.line);
            detail += ")";
            return lineError(lineNumber, detail);
        }
        target->emplace(key, Entry{value, lineNumber});
    }

    CheckFormat format;
    if (const auto top = readTop(groups[std::string(kTopGroup)], format); !top)
        return top.error();
    if (const auto positions = readPositions(groups[std::string(kPositionsGroup)], format); !positions)
        return positions.error();
    // Items run from 1 up to the first number without a Type; GnuCash reads no further.
    for (int number = 1;; ++number) {
        const auto it = items.find(number);
        if (it == items.end() || !it->second.keys.count("Type"))
            break;
        CheckFormatItem item;
        if (const auto read = readItem(number, it->second, item); !read)
            return read.error();
        format.items.push_back(std::move(item));
    }
    return format;
}

Result<CheckFormat> readCheckFormatFile(const std::filesystem::path& path) {
    // The read is capped at the same size that parseCheckFormat enforces.
    auto bytes = readFileBytes(path, kMaxCheckFormatBytes);
    if (!bytes)
        return bytes.error();
    return parseCheckFormat(*bytes);
}

// Guid, Title, Rotation, Translation, Show_Grid and Show_Boxes are always written. The optional
// booleans are written only when set, and [Check Positions] only with both a height and names.
std::string writeCheckFormat(const CheckFormat& format) {
    std::string out = "[Top]\n";
    putLine(out, "Guid", escape(format.guid, false));
    putLine(out, "Title", escape(format.title, false));
    if (!format.font.empty())
        putLine(out, "Font", escape(format.font, false));
    if (format.blockingChars)
        putLine(out, "Blocking_Chars", *format.blockingChars ? "true" : "false");
    if (format.dateFormat)
        putLine(out, "DateFormat", *format.dateFormat ? "true" : "false");
    putLine(out, "Rotation", formatNumber(format.rotation));
    putLine(out, "Translation", formatNumber(format.translateX) + ";" + formatNumber(format.translateY));
    putLine(out, "Show_Grid", format.showGrid ? "true" : "false");
    putLine(out, "Show_Boxes", format.showBoxes ? "true" : "false");
    if (format.checkHeight && !format.positionNames.empty()) {
        out += "\n[Check Positions]\n";
        putLine(out, "Height", formatNumber(*format.checkHeight));
        std::string names;
        for (const auto& name : format.positionNames) {
            if (!names.empty())
                names += ';';
            names += escape(name, true);
        }
        putLine(out, "Names", names);
    }
    out += "\n[Check Items]\n";
    int number = 0;
    for (const auto& item : format.items) {
        // Items are renumbered from 1 in list order, whatever their number field holds, so the
        // output has no gaps for the reader to stop at.
        const std::string n = std::to_string(++number);
        if (number > 1)
            out += '\n';
        putLine(out, "Type_" + n, checkItemTypeName(item.type));
        std::string coords = formatNumber(item.x) + ";" + formatNumber(item.y);
        // Coords gets four numbers only when both width and height are set.
        if (item.width && item.height)
            coords.append(";").append(formatNumber(*item.width)).append(";").append(formatNumber(*item.height));
        putLine(out, "Coords_" + n, coords);
        if (!item.font.empty())
            putLine(out, "Font_" + n, escape(item.font, false));
        if (item.align)
            putLine(out, "Align_" + n,
                    *item.align == CheckItemAlign::Right    ? "right"
                    : *item.align == CheckItemAlign::Center ? "center"
                                                            : "left");
        if (item.blockingChars)
            putLine(out, "Blocking_Chars_" + n, *item.blockingChars ? "true" : "false");
        if (item.dateFormat)
            putLine(out, "DateFormat_" + n, *item.dateFormat ? "true" : "false");
        // Text and Filename are written only for the types that use them, matching what readItem
        // requires.
        if (item.type == CheckItemType::Text)
            putLine(out, "Text_" + n, escape(item.text, false));
        if (item.type == CheckItemType::Picture)
            putLine(out, "Filename_" + n, escape(item.filename, false));
    }
    return out;
}

// Builds 16 random bytes, sets the version and variant bits, and writes them as lowercase hex
// grouped 8-4-4-4-12.
std::string newCheckFormatGuid() {
    std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(device() & 0xFFu);
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0Fu) | 0x40u); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3Fu) | 0x80u); // RFC 4122 variant
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string guid;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            guid += '-';
        guid += kHex[bytes[i] >> 4];
        guid += kHex[bytes[i] & 0x0Fu];
    }
    return guid;
}

std::string checkFormatErrorText(const std::filesystem::path& path, const Error& error) {
    std::string text = path.string();
    if (error.line > 0)
        text.append(":").append(std::to_string(error.line));
    text.append(": ").append(error.detail);
    return text;
}

} // namespace fernvale
