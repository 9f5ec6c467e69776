// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/ProfileFile.h"

#include "core/prefs/PreferenceLines.h"
#include "core/text/AsciiCase.h"
#include "core/text/Blanks.h"

#include <charconv>
#include <cmath>

namespace fernvale {
namespace {

// Only space and tab count as blanks; other whitespace stays part of a name or value.
constexpr std::string_view kBlanks = " \t";

// Blanks around names and values are spaces and tabs.
std::string_view trimProfileBlanks(std::string_view text) {
    return trimBlanks(text, kBlanks);
}

// The explicit length 3 keeps the NUL in the set; the plain literal would end before it.
bool hasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos;
}

// Refuses names that would not read back the same through parseLine: empty ones, ones with blanks
// at either end (trimmed on reading), line breaks or NULs, and any character of `forbidden`.
Status checkName(std::string_view name, std::string_view forbidden, const char* what) {
    if (name.empty() || trimProfileBlanks(name).size() != name.size() || hasLineBreakOrNul(name) ||
        name.find_first_of(forbidden) != name.npos)
        return makeError(ErrorCode::Malformed,
                         std::string(what) + " name \"" + std::string(name) + "\" cannot be stored");
    return Ok{};
}

// A "]" would end a section name early and an "=" would split a key, since parseLine cuts at the
// first of each.
Status checkSectionAndKey(std::string_view section, std::string_view key) {
    if (auto status = checkName(section, "]", "section"); !status)
        return status;
    if (auto status = checkName(key, "=", "key"); !status)
        return status;
    // A key line starting like a section line or a comment would read back as one.
    if (key.front() == '[' || key.front() == ';' || key.front() == '#')
        return makeError(ErrorCode::Malformed, "key name \"" + std::string(key) + "\" cannot be stored");
    return Ok{};
}

} // namespace

// Each line keeps its raw text so that serialize writes lines it did not change back byte for
// byte. Blank lines, comments and lines it cannot read keep the default kind and have no name.
ProfileFile::Line ProfileFile::parseLine(std::string_view raw) {
    Line line;
    line.raw = std::string(raw);
    const std::string_view trimmed = trimProfileBlanks(raw);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#')
        return line;
    // "[ Main ] old" opens section "Main"; "[Main" stays a plain line.
    if (trimmed.front() == '[') {
        // Text after the closing bracket is ignored; a line without one opens no section.
        const auto close = trimmed.find(']');
        if (close != trimmed.npos) {
            line.kind = LineKind::Section;
            line.name = std::string(trimProfileBlanks(trimmed.substr(1, close - 1)));
        }
        return line;
    }
    // The split is at the first "=", so "a = b=c" gives key "a" and value "b=c".
    const auto equals = raw.find('=');
    if (equals == raw.npos)
        return line;
    const std::string_view key = trimProfileBlanks(raw.substr(0, equals));
    // "=x" has no key and is kept as a plain line, not an entry.
    if (key.empty())
        return line;
    line.kind = LineKind::Entry;
    line.name = std::string(key);
    line.value = std::string(trimProfileBlanks(raw.substr(equals + 1)));
    return line;
}

Result<ProfileFile> ProfileFile::parse(std::string_view bytes) {
    const ReadLimits& limits = kProfileReadLimits;
    if (bytes.size() > limits.maxBytes)
        return makeError(ErrorCode::TooLarge, "file larger than " + std::to_string(limits.maxBytes) + " bytes");
    // A line too long to be a setting (a stray paste, say) holds no value and is written back as
    // it was: one bad line must not cost the file's other settings.
    ProfileFile profile;
    LineReader reader(bytes);
    for (std::string_view raw; reader.next(raw);) {
        // Checked before a line is added, so at most maxLines lines are kept; the error carries
        // the count of lines read.
        if (profile.m_lines.size() >= limits.maxLines)
            return makeError(ErrorCode::TooLarge, "too many lines", static_cast<int>(reader.linesRead()));
        if (raw.size() > limits.maxLineLength) {
            Line stray;
            stray.raw = std::string(raw);
            profile.m_lines.push_back(std::move(stray));
        } else {
            profile.m_lines.push_back(parseLine(raw));
        }
    }
    return profile;
}

// A missing file reads as an empty profile so that a first save creates it; any other read error
// is passed on.
Result<ProfileFile> ProfileFile::load(const std::filesystem::path& path) {
    auto bytes = readFileBytes(path, kProfileReadLimits.maxBytes);
    if (!bytes) {
        if (bytes.error().code == ErrorCode::FileNotFound)
            return ProfileFile{};
        return bytes.error();
    }
    return parse(*bytes);
}

// Output comes only from raw, so any edit must rewrite a line's raw text as well as its fields, as
// setText does.
std::string ProfileFile::serialize() const {
    std::vector<std::string> lines;
    lines.reserve(m_lines.size());
    for (const auto& line : m_lines)
        lines.push_back(line.raw);
    return joinLines(lines);
}

Status ProfileFile::save(const std::filesystem::path& path) const {
    return writeFileAtomically(path, serialize());
}

bool ProfileFile::hasSection(std::string_view section) const {
    for (const auto& line : m_lines)
        if (line.kind == LineKind::Section && equalIgnoringAsciiCase(line.name, section))
            return true;
    return false;
}

std::vector<std::string> ProfileFile::sectionNames() const {
    std::vector<std::string> names;
    for (const auto& line : m_lines) {
        if (line.kind != LineKind::Section)
            continue;
        // A section that appears several times is listed once, spelled as at its first appearance.
        bool seen = false;
        for (const auto& name : names)
            seen = seen || equalIgnoringAsciiCase(name, line.name);
        if (!seen)
            names.push_back(line.name);
    }
    return names;
}

// Every appearance of the section is searched, and the first matching key wins. The line count
// serves as "not found".
std::size_t ProfileFile::findEntry(std::string_view section, std::string_view key) const {
    bool inSection = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.kind == LineKind::Section)
            inSection = equalIgnoringAsciiCase(line.name, section);
        else if (inSection && line.kind == LineKind::Entry && equalIgnoringAsciiCase(line.name, key))
            return i;
    }
    return m_lines.size();
}

std::optional<std::string> ProfileFile::text(std::string_view section, std::string_view key) const {
    const std::size_t at = findEntry(section, key);
    if (at == m_lines.size())
        return std::nullopt;
    return m_lines[at].value;
}

// A value that does not parse reads as nothing, the same as a missing key.
std::optional<int> ProfileFile::integer(std::string_view section, std::string_view key) const {
    const auto value = text(section, key);
    return value ? parseProfileInteger(*value) : std::nullopt;
}

std::optional<bool> ProfileFile::boolean(std::string_view section, std::string_view key) const {
    const auto value = text(section, key);
    return value ? parseProfileBoolean(*value) : std::nullopt;
}

std::optional<double> ProfileFile::decimal(std::string_view section, std::string_view key) const {
    const auto value = text(section, key);
    return value ? parseProfileDecimal(*value) : std::nullopt;
}

Status ProfileFile::setText(std::string_view section, std::string_view key, std::string_view value) {
    if (auto status = checkSectionAndKey(section, key); !status)
        return status;
    if (hasLineBreakOrNul(value))
        return makeError(ErrorCode::Malformed, "the value of \"" + std::string(key) + "\" holds a line break");
    // An empty value changes nothing, not even an entry the key already has.
    if (value.empty())
        return Ok{};

    const std::size_t at = findEntry(section, key);
    if (at != m_lines.size()) {
        Line& line = m_lines[at];
        line.value = std::string(value);
        // The line is rebuilt as name=value: blanks and a trailing text around the old line are
        // gone, while the key keeps the file's spelling.
        line.raw = line.name + "=" + line.value;
        return Ok{};
    }

    Line entry;
    entry.kind = LineKind::Entry;
    entry.name = std::string(key);
    entry.value = std::string(value);
    entry.raw = entry.name + "=" + entry.value;

    // A new key goes after the last entry of the section's first appearance, so blank lines
    // and comments that close the section stay below it.
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != LineKind::Section || !equalIgnoringAsciiCase(m_lines[i].name, section))
            continue;
        std::size_t insertAt = i + 1;
        for (std::size_t j = i + 1; j < m_lines.size() && m_lines[j].kind != LineKind::Section; ++j)
            if (m_lines[j].kind == LineKind::Entry)
                insertAt = j + 1;
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
        return Ok{};
    }

    // A missing section is added at the end, with a blank line before it unless the file is empty
    // or already ends in a blank line.
    if (!m_lines.empty() && !trimProfileBlanks(m_lines.back().raw).empty())
        m_lines.push_back(Line{});
    Line header;
    header.kind = LineKind::Section;
    header.name = std::string(section);
    header.raw = "[" + header.name + "]";
    m_lines.push_back(std::move(header));
    m_lines.push_back(std::move(entry));
    return Ok{};
}

Status ProfileFile::setInteger(std::string_view section, std::string_view key, int value) {
    return setText(section, key, std::to_string(value));
}

Status ProfileFile::setBoolean(std::string_view section, std::string_view key, bool value) {
    // Written in the only two spellings parseProfileBoolean accepts, which it compares
    // case-sensitively.
    return setText(section, key, value ? "TRUE" : "FALSE");
}

Status ProfileFile::setDecimal(std::string_view section, std::string_view key, double value) {
    const auto text = formatProfileDecimal(value);
    if (!text)
        return makeError(ErrorCode::OutOfRange, "the value of \"" + std::string(key) + "\" is not a number");
    return setText(section, key, *text);
}

// Removes the key from every appearance of the section. After an erase the next line has moved
// into position i, so i does not advance.
bool ProfileFile::remove(std::string_view section, std::string_view key) {
    bool removed = false;
    bool inSection = false;
    for (std::size_t i = 0; i < m_lines.size();) {
        const Line& line = m_lines[i];
        if (line.kind == LineKind::Section)
            inSection = equalIgnoringAsciiCase(line.name, section);
        if (inSection && line.kind == LineKind::Entry && equalIgnoringAsciiCase(line.name, key)) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            continue;
        }
        ++i;
    }
    return removed;
}

// The file is written only when it loaded; a missing file starts empty and is created by the save.
Status updateProfileFile(const std::filesystem::path& path, const std::function<void(ProfileFile&)>& edit) {
    auto profile = ProfileFile::load(path);
    if (!profile)
        return profile.error();
    edit(*profile);
    return profile->save(path);
}

std::optional<int> parseProfileInteger(std::string_view text) {
    return parseStrictInteger(text);
}

std::optional<bool> parseProfileBoolean(std::string_view text) {
    if (text == "TRUE")
        return true;
    if (text == "FALSE")
        return false;
    return std::nullopt;
}

std::optional<double> parseProfileDecimal(std::string_view text) {
    // Checked by hand first: from_chars would also take "inf", "nan" and hexadecimal forms.
    std::string_view number = text;
    if (!number.empty() && number.front() == '+')
        number.remove_prefix(1);
    std::string_view body = number;
    if (!body.empty() && body.front() == '-' && number.size() == text.size())
        body.remove_prefix(1);
    std::size_t digits = 0;
    std::size_t points = 0;
    for (const char c : body) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return std::nullopt;
    }
    // Refuses "", ".", "-" and "1.2.3"; digits with at most one point are left to from_chars.
    if (digits == 0 || points > 1)
        return std::nullopt;
    double value = 0;
    const char* last = number.data() + number.size();
    // Fixed format takes no exponent, and end must reach the last character, so nothing trails the
    // number.
    const auto [end, ec] = std::from_chars(number.data(), last, value, std::chars_format::fixed);
    if (ec != std::errc{} || end != last)
        return std::nullopt;
    return value;
}

std::optional<std::string> formatProfileDecimal(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // -0.0 compares equal to 0, so this assignment drops the sign.
    if (value == 0)
        value = 0; // no "-0"
    // The longest fixed form of a double (the smallest subnormal) is under 400 characters.
    char buffer[512];
    // Fixed format writes no exponent, so parseProfileDecimal can read the text back; to_chars
    // gives the shortest text that reads back as the same double.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc{})
        return std::nullopt;
    return std::string(buffer, end);
}

} // namespace fernvale
