// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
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

// Reads a whole file, refusing one larger than maxBytes before reading it. Only a regular file
// is read: a FIFO, socket, device or folder in its place is ReadFailed at once, without blocking
// and without reading from it. A missing file, or a link that leads nowhere, is FileNotFound.
Result<std::string> readFileBytes(const std::filesystem::path& path, std::size_t maxBytes);

Result<std::vector<std::string>> readTextLines(const std::filesystem::path& path, const ReadLimits& limits = {});

// Permissions of a saved file.
struct WriteOptions {
    // A file the save creates: its owner's alone, since the register and the payees are private.
    unsigned newFileMode = 0600;
    // When set, the saved file gets exactly these permissions, new or replaced (the program's own
    // file); otherwise a replaced file keeps its permissions.
    std::optional<unsigned> exactMode;
    // A link at the path is replaced by the file instead of being written through (the program's
    // own file, which must be a file of its own name to run as itself).
    bool replaceLink = false;
};

// The file a save of `path` replaces: links are followed to their end (a link that leads nowhere
// leads to the file it names, which the save creates), so that a save writes through a link and
// keeps it. Refused when the end is not a regular file, or the links run in a circle.
Result<std::filesystem::path> resolveSaveTarget(const std::filesystem::path& path);

// The one way Fernvale saves a file. The bytes go to a temporary file beside the file they
// replace (after links, in that file's own folder), are written and synced; the temporary file is
// renamed over the target and the folder is synced. A failure before the rename leaves the target
// exactly as it was and removes the temporary file.
Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, const WriteOptions& options = {});

// For a file that another library writes in place (a PDF that the print system writes): makes sure
// it is created with WriteOptions' newFileMode, as every file Fernvale saves is, since a check or a
// register printout is as private as the register. Nothing at the path: an empty file of that mode
// is created, and true returned (remove it when the writing does not start). Anything there (the
// file the user chose, a link, a device) is left as it is, mode and all: false.
Result<bool> createPrivateFile(const std::filesystem::path& path);

Status writeTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

struct FileContent {
    std::filesystem::path path;
    std::string bytes;
};

// Replaces several files as one change (the legend's cells and counts, and the archive with them).
// The files are named in the folder of the commit record `record` (links there may lead anywhere).
// Every file's bytes are written to a synced temporary file beside it; then the record (the files'
// names and their temporary files' names) is put in place atomically, the temporary files
// are renamed over their files, and the record is removed. A failure, or a kill, before the
// record is in place changes none of the files. Once it is in place the change is made:
// finishInterruptedWrite completes it, and readers of these files call that first. A rename that
// fails after the commit is retried through finishInterruptedWrite at once; when that fails too
// the save is the error (the record stays, and the next reader completes the change). Refused
// while an earlier record is still there (finish it first).
Status writeFilesTogether(const std::filesystem::path& record, const std::vector<FileContent>& files);

// The commit record of a folder's data files: every change of several of them at once goes
// through it, so that one finish completes whichever was interrupted.
inline constexpr const char* kCommitRecordName = ".fernvale.commit";

// Replaces several files of one folder as one change, through that folder's kCommitRecordName
// (see writeFilesTogether). Refused for files of different folders.
Status writeFilesAtomically(const std::vector<FileContent>& files);

// Completes the change that a commit record left by writeFilesTogether describes: the temporary
// files still there are renamed over their files, then the record is removed. Only files whose
// names are among those of `allowed` are ever touched; a record that names anything else is not
// Fernvale's and is removed without effect. Ok when there is no record; on failure the
// record stays, and the files must not be read as a pair.
Status finishInterruptedWrite(const std::filesystem::path& record, const std::vector<std::filesystem::path>& allowed);

// Temporary files of a save are named "." + the target's name + ".fernvale-tmp-" + six letters
// or digits, beside their target.
bool isTemporaryFileName(std::string_view fileName);
bool isTemporaryFileNameFor(std::string_view fileName, std::string_view targetName);
// Removes what interrupted saves left in the folder: only names of that exact form, only regular
// files, and only those no living process is writing (a writer holds a lock on its temporary file
// until it is renamed or removed). Returns how many were removed.
std::size_t removeTemporaryFiles(const std::filesystem::path& folder);
// Removes what interrupted saves of one file left beside the file it leads to.
void removeTemporaryFilesOf(const std::filesystem::path& target);

// The steps of a save, for tests that make one of them fail.
enum class WriteStep { Write, Sync, Rename, SyncFolder };
// Consulted after each step of every save with the step and the file being saved (after links);
// returning true makes that step fail as though the system had refused it after doing it. For
// tests only; an empty function removes the hook.
using WriteFaultHook = std::function<bool(WriteStep step, const std::filesystem::path& target)>;
void setWriteFaultHook(WriteFaultHook hook);

} // namespace fernvale
