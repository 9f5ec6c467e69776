#pragma once

#include "core/text/Result.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// Bounds that keep a corrupt or hostile file from exhausting memory.
struct ReadLimits {
    std::size_t maxBytes = 256u * 1024 * 1024;
    std::size_t maxLineLength = 1024 * 1024;
    std::size_t maxLines = 16u * 1024 * 1024;
};

// Walks single-byte text line by line without copying. CR LF, a lone CR and a lone LF each
// end a line; text after the last line end is a last line.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : m_bytes(bytes) {}
    // The next line without its line end, or false at the end of the text.
    bool next(std::string_view& line);
    std::size_t linesRead() const { return m_count; }

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
    std::size_t m_count = 0;
};

// Splits single-byte text into lines. CR LF, a lone CR and a lone LF each end a line; an empty
// line between two line ends is a line of its own; text after the last line end is a last line.
Result<std::vector<std::string>> splitLines(std::string_view bytes, const ReadLimits& limits = {});

// Joins lines for writing: every line, the last one included, ends with CR LF.
std::string joinLines(const std::vector<std::string>& lines);

// Reads a whole file, refusing one larger than maxBytes before reading it.
Result<std::string> readFileBytes(const std::filesystem::path& path, std::size_t maxBytes);

Result<std::vector<std::string>> readTextLines(const std::filesystem::path& path, const ReadLimits& limits = {});

// Replaces the file's content atomically: the bytes go to a temporary file in the same folder,
// are flushed and synced, and the temporary file is renamed over the target. On any failure
// the target is left exactly as it was and the temporary file is removed. A replaced file keeps
// its permissions; a new one gets newFileMode less the umask.
Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, unsigned newFileMode = 0666);

struct FileContent {
    std::filesystem::path path;
    std::string bytes;
};

// Replaces several files that belong together (the legend's cells and counts): every temporary
// file is written and synced before the first rename, so a failed write changes none of them.
Status writeFilesAtomically(const std::vector<FileContent>& files);

Status writeTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

} // namespace fernvale
