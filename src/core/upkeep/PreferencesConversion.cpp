// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/upkeep/PreferencesConversion.h"

#include "core/prefs/PreferenceLines.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace fernvale {
namespace {

struct InsertedLine {
    std::size_t at; // the new line's number, counted after the insertions before it
    const char* text;
};

// What the current layout added to the older one, in the order of insertion: the verification
// field's top and left, then the signature, verification, pattern, marker and unabridged lines.
constexpr std::array<InsertedLine, 7> kInsertedLines{{
    {7, "392"},
    {15, "415"},
    {22, "Use Signature"},
    {23, "Use MD5 Check Verification"},
    {24, "MD5 VeriSig: %%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%"},
    {25, "Version 7"},
    {26, "Unabridged"},
}};

bool contains(const std::vector<std::string>& lines, std::string_view marker) {
    return std::any_of(lines.begin(), lines.end(),
                       [marker](const std::string& line) { return line.find(marker) != std::string::npos; });
}

Status checkIntegerLines(const std::vector<std::string>& lines, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (i >= lines.size())
            return makeError(ErrorCode::Malformed,
                             "the file ends after " + std::to_string(lines.size()) +
                                 " lines; the check alignment needs " + std::to_string(count),
                             static_cast<int>(i + 1));
        if (!parseStrictInteger(lines[i]))
            return makeError(ErrorCode::Malformed, "line " + std::to_string(i + 1) + " is not a whole number",
                             static_cast<int>(i + 1));
    }
    return Ok{};
}

} // namespace

PreferencesLayout detectPreferencesLayout(const std::vector<std::string>& lines) {
    // The marker is looked for anywhere, not on a fixed line; the longer one first, since it
    // contains the shorter.
    if (contains(lines, "Version 7.01"))
        return PreferencesLayout::Version7Point01;
    if (contains(lines, "Version 7"))
        return PreferencesLayout::Version7;
    return PreferencesLayout::Older;
}

Result<ConvertedPreferences> convertPreferences(std::vector<std::string> lines) {
    ConvertedPreferences converted;
    converted.layout = detectPreferencesLayout(lines);
    if (converted.layout != PreferencesLayout::Older) {
        if (auto status = checkIntegerLines(lines, kCurrentIntegerLines); !status)
            return status.error();
        converted.lines = std::move(lines);
        return converted;
    }

    if (auto status = checkIntegerLines(lines, kOlderIntegerLines); !status)
        return status.error();
    // Only text and word lines can be missing here; reading takes a missing line as empty.
    if (lines.size() < kOlderLineCount) {
        converted.filledLines = kOlderLineCount - lines.size();
        lines.resize(kOlderLineCount);
    }
    for (const auto& inserted : kInsertedLines)
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(inserted.at), inserted.text);
    converted.lines = std::move(lines);
    return converted;
}

} // namespace fernvale
