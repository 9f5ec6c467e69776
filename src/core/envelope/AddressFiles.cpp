// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/envelope/AddressFiles.h"

namespace fernvale {

// Only FileNotFound becomes an empty list. A file over kAddressFileLimits or one that cannot be
// read passes its error on, so the caller can keep the lines it holds instead of wiping them.
Result<std::vector<std::string>> loadAddressFile(const std::filesystem::path& folder, const char* fileName) {
    auto lines = readTextLines(folder / fileName, kAddressFileLimits);
    if (!lines && lines.error().code == ErrorCode::FileNotFound)
        return std::vector<std::string>{};
    return lines;
}

Status saveAddressFile(const std::filesystem::path& folder, const char* fileName,
                       const std::vector<std::string>& lines) {
    return writeTextLines(folder / fileName, lines);
}

std::vector<std::string> splitBoxText(std::string_view text) {
    std::vector<std::string> lines;
    LineReader reader(text);
    std::string_view line;
    while (reader.next(line))
        lines.emplace_back(line);
    return lines;
}

std::string joinBoxLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    // Without this, {"a", ""} would join to "a\n", and splitBoxText would read that back as just
    // {"a"}. With it, "a\n\n" gives back both lines.
    if (!lines.empty() && lines.back().empty())
        text += '\n';
    return text;
}

} // namespace fernvale
