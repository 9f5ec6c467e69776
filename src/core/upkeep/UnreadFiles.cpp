// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/upkeep/UnreadFiles.h"

#include "core/envelope/AddressFiles.h"
#include "core/legend/PayeeList.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/settings/ProfileFile.h"
#include "core/text/DataFiles.h"

namespace fernvale {

// Goes through the files in a fixed order: the preferences, the payee list, the two address files,
// then the settings file. A file that fails to load for any reason except FileNotFound gets one
// entry, with the error's detail as its reason.
std::vector<UnreadFile> findUnreadFiles(const std::filesystem::path& folder) {
    std::vector<UnreadFile> unread;
    // A missing file is skipped because each file falls back to its empty or design state. Any
    // other error code is listed.
    const auto note = [&unread](const char* name, const Error& error) {
        if (error.code != ErrorCode::FileNotFound)
            unread.push_back({name, error.detail});
    };

    // The preferences are loaded and then applied to a throwaway CheckFormSettings. This catches a
    // file that loads but whose layout lines do not apply. unreadLayoutReason, not note, decides
    // whether the two results add up to an entry.
    PreferenceLines lines;
    CheckFormSettings settings;
    const Status loaded = lines.load(folder / kPreferencesFile);
    const ApplyOutcome applied = applyPreferenceLines(lines, settings, FontLookup());
    if (auto reason = unreadLayoutReason(loaded, applied))
        unread.push_back({kPreferencesFile, std::move(*reason)});
    if (auto payees = loadPayeeList(folder); !payees)
        note(kPayeeFile, payees.error());
    // Both address files go through the one loader, told apart only by their names, and are listed
    // in this order.
    for (const char* name : {kAddressListFile, kReturnAddressFile})
        if (auto addresses = loadAddressFile(folder, name); !addresses)
            note(name, addresses.error());
    if (auto profile = ProfileFile::load(folder / kSettingsFile); !profile)
        note(kSettingsFile, profile.error());
    // Empty when every file was either read or missing.
    return unread;
}

// The opening is singular only for exactly one file; zero or two or more get the plural. For
// example, two entries give the plural opening, the shared clause, a blank line, then "name:
// reason" on each following line.
std::string unreadFilesMessage(const std::vector<UnreadFile>& files) {
    std::string message = files.size() == 1 ? "A file of this installation could not be read"
                                            : "Some files of this installation could not be read";
    message += ", so what they hold is not used now and they are left as they are:\n";
    for (const UnreadFile& file : files)
        message += "\n" + file.name + ": " + file.reason;
    return message;
}

} // namespace fernvale
