// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/prefs/PreferenceLines.h"

#include "core/text/TextFile.h"

#include <charconv>

namespace fernvale {
namespace {

// prefs.dat holds 27 short lines; anything far beyond that is not a preferences file.
constexpr ReadLimits kPrefsLimits{1024 * 1024, 64 * 1024, 10000};

} // namespace

// A missing file clears the recorded error, so a later save may create the file. Any other failure
// is kept, and it blocks save. In both cases the lines stay as they were.
Status PreferenceLines::load(const std::filesystem::path& path) {
    auto lines = readTextLines(path, kPrefsLimits);
    if (!lines) {
        if (lines.error().code == ErrorCode::FileNotFound)
            m_unreadFile.reset();
        else
            m_unreadFile = lines.error();
        return lines.error();
    }
    m_unreadFile.reset();
    m_lines = std::move(*lines);
    return Ok{};
}

// After an unread file the refusal reads, for example, "prefs.dat could not be read (detail), so
// it is left as it is", and nothing is written.
Status PreferenceLines::save(const std::filesystem::path& path) const {
    if (m_unreadFile)
        return makeError(ErrorCode::Refused, path.filename().string() + " could not be read (" + m_unreadFile->detail +
                                                 "), so it is left as it is");
    return writeTextLines(path, m_lines);
}

// The static empty string gives out-of-range reads a reference that stays valid after the call
// returns.
const std::string& PreferenceLines::get(std::size_t index) const {
    static const std::string kEmpty;
    return index < m_lines.size() ? m_lines[index] : kEmpty;
}

// On an empty list this does nothing, so the font name that applyPreferenceLines writes back is
// not kept there.
void PreferenceLines::put(std::size_t index, std::string text) {
    if (index < m_lines.size())
        m_lines[index] = std::move(text);
}

std::optional<int> PreferenceLines::getInteger(std::size_t index) const {
    return parseStrictInteger(get(index));
}

// Both bounds are inclusive.
std::optional<int> PreferenceLines::getInteger(std::size_t index, int minimum, int maximum) const {
    const auto value = getInteger(index);
    if (!value || *value < minimum || *value > maximum)
        return std::nullopt;
    return value;
}

// "+5" gives 5. "+-5" is refused here, because from_chars would accept the "-5" left over. A lone
// "+" leaves empty text and is refused.
std::optional<int> parseStrictInteger(std::string_view text) {
    // An optional sign, then digits only. from_chars takes "-" itself but not "+", which
    // reading accepts although writing never produces it.
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-')
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    int value = 0;
    const char* last = text.data() + text.size();
    // A lone "-", a number that overflows int, or leftover characters such as "5 " all give
    // nothing: either from_chars reports an error or it stops before the end.
    const auto [end, ec] = std::from_chars(text.data(), last, value);
    if (ec != std::errc{} || end != last)
        return std::nullopt;
    return value;
}

} // namespace fernvale
