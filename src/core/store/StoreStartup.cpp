// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/StoreStartup.h"

#include "core/store/Base32.h"
#include "core/store/ExeTag.h"
#include "core/store/Passphrase.h"
#include "core/text/AsciiCase.h"
#include "core/text/DataFiles.h"

namespace fernvale {

namespace {

bool isTempCopyName(const std::string& name) {
    return upperAscii(name) == upperAscii(std::string(kTempCopyName));
}

// The temporary copy's argument names the file it replaces: a plain file name in its own
// folder, with or without the double quotes it was started with. Anything else is refused, so
// the argument cannot steer the copy to another file.
std::optional<std::string> replacedProgramName(std::string arg) {
    if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"')
        arg = arg.substr(1, arg.size() - 2);
    if (arg.empty() || arg == "." || arg == ".." || arg.find('/') != std::string::npos ||
        arg.find('\0') != std::string::npos || isTempCopyName(arg))
        return std::nullopt;
    return arg;
}

// Removes a file, trying again while a run that is ending still holds it; gives up after
// kMaxRetries attempts rather than waiting forever.
void removeWithRetry(StoreSystem& system, const std::filesystem::path& path) {
    for (int attempt = 0; attempt < kMaxRetries; ++attempt) {
        if (system.removeFile(path) || !system.exists(path))
            return;
        system.pause(kRetryPause);
    }
}

// What an interrupted restart may leave: the temporary copy and half-written replacements,
// each possibly holding a new record.
void removeRestartLeftovers(StoreSystem& system, const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path temp = folder / std::string(kTempCopyName);
    // Left behind when it cannot go: the next start tries again, and nothing reads it meanwhile.
    (void)system.removeFile(temp);
    system.removeTemporaryFilesOf(temp);
    system.removeTemporaryFilesOf(folder / name);
}

StartupOutcome endRun(int exitCode = 0) {
    return StartupOutcome{true, exitCode};
}

// An installation: run the per-user copy, making it first.
std::optional<StartupOutcome> moveToPerUserCopy(StoreSystem& system, const std::filesystem::path& executable) {
    const auto target = perUserCopyPath(executable, system);
    if (!target || *target == executable)
        return std::nullopt;
    const std::filesystem::path targetFolder = target->parent_path();
    if (!system.createPrivateFolder(targetFolder))
        return std::nullopt;
    const std::filesystem::path sourceFolder = executable.parent_path();
    for (const auto name : kDefaultDataFiles) {
        const std::filesystem::path from = sourceFolder / std::string(name);
        const std::filesystem::path to = targetFolder / std::string(name);
        if (system.exists(from) && !system.exists(to))
            (void)system.copyFile(from, to); // one that fails stays missing, as in a folder without it
    }
    auto image = system.readExecutableImage();
    if (!system.exists(*target)) {
        if (!image || !system.writeExecutable(*target, *image))
            return std::nullopt;
    } else if (image) {
        // A copy is the installed program plus its own records. When the installation has been
        // updated since, the copy takes the new program and keeps its passphrase; if that
        // fails, the old copy runs as before.
        auto copy = system.readFile(*target, kMaxExecutableBytes);
        if (copy && !copy->starts_with(*image)) {
            std::string updated = std::move(*image);
            if (auto value = readExeTag(*copy, kPassphraseTag); value && !readExeTag(updated, kPassphraseTag))
                (void)appendExeTag(updated, kPassphraseTag, *value);
            (void)system.writeExecutable(*target, updated);
        }
    }
    if (!system.startProgram(*target, {}))
        return std::nullopt;
    return endRun();
}

} // namespace

std::optional<std::filesystem::path> perUserCopyPath(const std::filesystem::path& executable, StoreSystem& system) {
    const auto home = system.userDataHome();
    if (!home)
        return std::nullopt;
    const std::filesystem::path name = executable.filename();
    return *home / name / name;
}

bool runsFromPerUserCopy(const std::filesystem::path& folder, StoreSystem& system) {
    return !system.isFolderWritable(folder) || system.exists(folder / std::string(kInstallationMarkName));
}

std::filesystem::path storeExecutable(const std::filesystem::path& executable, StoreSystem& system) {
    if (!runsFromPerUserCopy(executable.parent_path(), system))
        return executable;
    if (auto copy = perUserCopyPath(executable, system); copy && system.exists(*copy))
        return *copy;
    return executable;
}

std::filesystem::path dataFolder(const std::filesystem::path& executable, StoreSystem& system) {
    return storeExecutable(executable, system).parent_path();
}

StartupOutcome runStoreStartup(const std::vector<std::string>& args, StoreSystem& system) {
    const auto executable = system.executablePath();
    if (!executable)
        return {}; // the store stays empty; the rest of the program can still run
    const std::filesystem::path folder = executable->parent_path();
    const std::string name = executable->filename().string();
    // Fernvale finds its files through the executable's folder, never the working folder, so a
    // folder that cannot be entered stops nothing.
    (void)system.setWorkingFolder(folder);

    if (runsFromPerUserCopy(folder, system)) {
        if (auto outcome = moveToPerUserCopy(system, *executable))
            return *outcome;
        return {}; // no per-user copy possible: run in place
    }

    const bool deleteTemp = !args.empty() && args.front() == kDeleteTempArgument;
    if (deleteTemp)
        removeWithRetry(system, folder / std::string(kTempCopyName));

    if (isTempCopyName(name)) {
        // Started by hand, or with an argument naming anything but a plain file beside it,
        // the copy has nothing to replace.
        const auto programName = args.empty() ? std::nullopt : replacedProgramName(args.front());
        if (!programName || !system.exists(folder / *programName))
            return endRun(1);
        const std::filesystem::path program = folder / *programName;
        auto image = system.readExecutableImage();
        // The copy replaces only the program it was copied from: a file that its own bytes (the
        // program followed by the new record) extend. Any other file is neither replaced nor run.
        if (image) {
            auto current = system.readFile(program, kMaxExecutableBytes);
            if (!current || current->empty() || !image->starts_with(*current))
                return endRun(1);
        }
        bool replaced = false;
        for (int attempt = 0; image && !replaced && attempt < kMaxRetries; ++attempt) {
            replaced = system.writeExecutable(program, *image).hasValue();
            if (!replaced)
                system.pause(kRetryPause);
        }
        // Replaced or not, the program comes back; without the new record it simply asks again.
        // A program that cannot be started is started by the user next; this copy ends either way.
        (void)system.startProgram(program, {std::string(kDeleteTempArgument)});
        return endRun(replaced ? 0 : 1);
    }

    if (!deleteTemp)
        removeRestartLeftovers(system, folder, name);
    return {};
}

Status ExecutableStore::load() {
    if (m_loaded)
        return Ok{};
    auto image = m_system.readExecutableImage();
    if (!image)
        return image.error();
    m_image = std::move(*image);
    m_savedSize = m_image.size();
    m_loaded = true;
    return Ok{};
}

std::optional<std::string> ExecutableStore::readExeTag(std::string_view tag) {
    if (!load())
        return std::nullopt;
    return fernvale::readExeTag(m_image, tag);
}

Status ExecutableStore::appendExeTag(std::string_view tag, std::string_view value) {
    if (auto status = load(); !status)
        return status;
    return fernvale::appendExeTag(m_image, tag, value);
}

Status ExecutableStore::saveExeImageAs(std::string_view name) {
    if (auto status = load(); !status)
        return status;
    const auto executable = m_system.executablePath();
    if (!executable)
        return executable.error();
    const std::filesystem::path fileName(name);
    if (fileName.empty() || fileName.has_parent_path())
        return makeError(ErrorCode::Refused, "not a file name: " + std::string(name));
    return m_system.writeExecutable(executable->parent_path() / fileName, m_image);
}

Status ExecutableStore::commitExeImage() {
    const auto executable = m_system.executablePath();
    Status status = executable ? saveExeImageAs(kTempCopyName) : Status(executable.error());
    if (status) {
        const std::filesystem::path temp = executable->parent_path() / std::string(kTempCopyName);
        status = m_system.startProgram(temp, {std::string("\"").append(executable->filename().string()).append("\"")});
        if (!status)
            (void)m_system.removeFile(temp); // it holds the new records; the next start removes it if this fails
    }
    // Records that did not reach the disk are dropped, so that the program never goes on as
    // though it had a value that the next run will not have.
    if (!status && m_loaded)
        m_image.resize(m_savedSize);
    return status;
}

Result<std::optional<std::string>> decodeStoredPassphrase(const std::optional<std::string>& value) {
    if (!value)
        return std::optional<std::string>{};
    std::string passphrase = base32Decode(*value);
    if (!isBase32Text(*value) || !isValidPassphrase(passphrase))
        return makeError(ErrorCode::Malformed, "the stored passphrase is damaged");
    return std::optional<std::string>(std::move(passphrase));
}

} // namespace fernvale
