// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/SettingKeys.h"
#include "core/text/DataFiles.h"
#include "core/text/Result.h"
#include "core/text/TextFile.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace fernvale {

// A settings file is a few dozen short lines; far more than this is not one.
inline constexpr ReadLimits kProfileReadLimits{1024 * 1024, 64 * 1024, 65536};

// A settings file in the classic profile format: a "[Section]" line opens a section and each
// "Key=Value" line below it holds one value. Section and key names match without regard to
// ASCII letter case; blanks around names and values are not part of them. Everything the program
// does not change (unknown sections and keys with their spelling and order, comments, blank and
// stray lines) is written back as it was read, with CR LF line ends. Values are code page 1252
// text; the window layer converts them at its boundary.
//
// Reading rules: the first value of a key wins; a section that appears twice is one section;
// lines before the first section, lines without "=" and comment lines (";" or "#") hold no
// value. The typed getters give nothing for an absent, empty or malformed value, so a caller
// keeps its default.
class ProfileFile {
public:
    ProfileFile() = default;

    // Fails only for more bytes or lines than kProfileReadLimits allow; a line past its line
    // length holds no value and is kept as it is, like any stray line.
    static Result<ProfileFile> parse(std::string_view bytes);
    // A missing file is an empty profile; a file past kProfileReadLimits' size or line count, or
    // one that cannot be read, is an error.
    static Result<ProfileFile> load(const std::filesystem::path& path);

    std::string serialize() const;
    // Writes the whole file atomically; on failure the file on disk is as it was.
    Status save(const std::filesystem::path& path) const;

    bool hasSection(std::string_view section) const;
    // The names of the sections in the order they first appear, each once (as first spelt).
    std::vector<std::string> sectionNames() const;
    // The value as stored (possibly empty); nothing when the section or the key is absent.
    std::optional<std::string> text(std::string_view section, std::string_view key) const;
    // Decimal digits with an optional sign, within the range of int.
    std::optional<int> integer(std::string_view section, std::string_view key) const;
    // "TRUE" or "FALSE" exactly; any other spelling is no value.
    std::optional<bool> boolean(std::string_view section, std::string_view key) const;
    // Digits with at most one "." as the decimal point, whatever the C locale says; no exponent.
    std::optional<double> decimal(std::string_view section, std::string_view key) const;

    // Stores a value, creating the section and the key when needed; an existing key keeps its
    // place and spelling. An empty text is not written, so the value stored before stays.
    // Refused (Malformed, nothing changed): a section or key name that is empty, has blanks at
    // either end, holds a line break or a character that would end the name ("]" in a section,
    // "=" in a key, a key starting with "[", ";" or "#"), and a value holding a line break or NUL.
    Status setText(std::string_view section, std::string_view key, std::string_view value);
    Status setInteger(std::string_view section, std::string_view key, int value);
    Status setBoolean(std::string_view section, std::string_view key, bool value);
    // Written in fixed notation with "." and the fewest digits that read back as the same value;
    // not-a-number and infinities are refused (OutOfRange).
    Status setDecimal(std::string_view section, std::string_view key, double value);

    // Removes every line of the key in the section; true when there was one.
    bool remove(std::string_view section, std::string_view key);

    // The same for a key of the registry (core/settings/SettingKeys.h). A statement mapping's
    // keys name their section by its prefix and are read with the section's full name instead.
    std::optional<std::string> text(const SettingKey& key) const { return text(key.section, key.key); }
    std::optional<int> integer(const SettingKey& key) const { return integer(key.section, key.key); }
    std::optional<bool> boolean(const SettingKey& key) const { return boolean(key.section, key.key); }
    std::optional<double> decimal(const SettingKey& key) const { return decimal(key.section, key.key); }
    Status setText(const SettingKey& key, std::string_view value) { return setText(key.section, key.key, value); }
    Status setInteger(const SettingKey& key, int value) { return setInteger(key.section, key.key, value); }
    Status setBoolean(const SettingKey& key, bool value) { return setBoolean(key.section, key.key, value); }
    Status setDecimal(const SettingKey& key, double value) { return setDecimal(key.section, key.key, value); }
    bool remove(const SettingKey& key) { return remove(key.section, key.key); }

private:
    enum class LineKind { Other, Section, Entry };
    struct Line {
        LineKind kind{LineKind::Other};
        std::string raw;   // the line as it is written
        std::string name;  // section name or key, blanks trimmed
        std::string value; // entries only, blanks trimmed
    };

    static Line parseLine(std::string_view raw);
    // Index of the first entry of the key in the section, or size() when there is none.
    std::size_t findEntry(std::string_view section, std::string_view key) const;

    std::vector<Line> m_lines;
};

// Loads the file and gives what read takes from it. A missing file is an empty profile, so read
// gives its defaults; a file that cannot be read is an error, so a caller never writes over it.
template <class Read>
auto readProfileFile(const std::filesystem::path& path, Read&& read)
    -> Result<std::decay_t<std::invoke_result_t<Read, const ProfileFile&>>> {
    auto profile = ProfileFile::load(path);
    if (!profile)
        return profile.error();
    return std::forward<Read>(read)(std::as_const(*profile));
}

// Loads the file, lets edit change the profile and writes it back atomically. A missing file
// starts empty. A file that exists but cannot be read (unreadable, past the limits) is not
// written over, since its content would be lost; its error is returned.
Status updateProfileFile(const std::filesystem::path& path, const std::function<void(ProfileFile&)>& edit);

// The value forms on their own, for callers that hold a value's text.
std::optional<int> parseProfileInteger(std::string_view text);
std::optional<bool> parseProfileBoolean(std::string_view text);
std::optional<double> parseProfileDecimal(std::string_view text);
// Nothing for not-a-number and infinities.
std::optional<std::string> formatProfileDecimal(double value);

} // namespace fernvale
