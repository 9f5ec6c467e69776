// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// The in-memory copy of prefs.dat: text lines numbered from 0. Every reader reads from here,
// never from the file; a line past the end reads as the empty text.
class PreferenceLines {
public:
    PreferenceLines() = default;
    explicit PreferenceLines(std::vector<std::string> lines) : m_lines(std::move(lines)) {}

    // Replaces the whole list with the file's lines. On failure the list is left unchanged.
    Status load(const std::filesystem::path& path);
    // Writes the whole list, atomically. The list is unchanged either way. Refused after a load
    // that failed for any reason but a missing file (too large, not a regular file, no
    // permission): a file that was never read holds the user's alignment all the same, and is
    // never saved over.
    Status save(const std::filesystem::path& path) const;

    const std::string& get(std::size_t index) const;
    // Replaces an existing line; an index past the last line changes nothing.
    void put(std::size_t index, std::string text);
    void clear() { m_lines.clear(); }
    void append(std::string text) { m_lines.push_back(std::move(text)); }

    std::size_t size() const { return m_lines.size(); }
    const std::vector<std::string>& lines() const { return m_lines; }

    // Integer form: an optionally signed decimal number and nothing else. Empty, malformed
    // or out-of-range text gives nothing.
    std::optional<int> getInteger(std::size_t index) const;
    // The same, and a number outside minimum to maximum gives nothing too.
    std::optional<int> getInteger(std::size_t index, int minimum, int maximum) const;
    // Word form: on only when the whole line equals the word exactly.
    bool isWordOn(std::size_t index, std::string_view word) const { return get(index) == word; }

    // Why the last load could not read an existing file; nothing after a good load or a missing
    // file.
    const std::optional<Error>& unreadFile() const { return m_unreadFile; }

private:
    std::vector<std::string> m_lines;
    std::optional<Error> m_unreadFile; // why the last load could not read an existing file
};

// Strict integer conversion, as the preference lines use it.
std::optional<int> parseStrictInteger(std::string_view text);

} // namespace fernvale
