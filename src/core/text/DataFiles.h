// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace fernvale {

// The files of a data folder, named by what they hold. Their names are data: older installations
// wrote them and keep reading them, so they never change.
inline constexpr const char* kPreferencesFile = "prefs.dat";
inline constexpr const char* kPayeeFile = "com.dat";
inline constexpr const char* kLegendCellsFile = "sgrid.dat";
inline constexpr const char* kLegendCountsFile = "sgridc.dat";
inline constexpr const char* kArchiveFile = "alegend.dat";
// The send-to addresses: any number of lines, each address starting at a line holding "$".
inline constexpr const char* kAddressListFile = "addr.dat";
// The user's own return address, as typed, without a marker.
inline constexpr const char* kReturnAddressFile = "rtn.dat";
// The settings file beside the executable: the application title followed by ".ini".
inline constexpr const char* kSettingsFile = "Fernvale.ini";
inline constexpr const char* kSignatureFileA = "SigEnc.bmp";
inline constexpr const char* kSignatureFileB = "SigEnc2.bmp";
// The legend file of the oldest installations, which a take-over copies and nothing reads.
inline constexpr const char* kOldLegendFile = "legend.dat";

// What Fernvale does with each file of a data folder.
struct DataFileRole {
    std::string_view name;
    bool isData{false};      // one of the data files proper, saved by Fernvale
    bool startsEmpty{false}; // a new installation, or a per-user copy, starts with it
    bool isTakenOver{false}; // copied from an older installation, after prefs.dat
};

// The one table of a data folder's files. A take-over copies them in this order.
inline constexpr std::array<DataFileRole, 11> kDataFolderFiles{{
    {kAddressListFile, true, true, true},
    {kArchiveFile, true, true, true},
    {kPayeeFile, true, true, true},
    {kOldLegendFile, false, false, true},
    {kReturnAddressFile, true, true, true},
    {kLegendCellsFile, true, true, true},
    {kLegendCountsFile, true, true, true},
    {kSignatureFileA, false, false, true},
    {kSignatureFileB, false, false, true},
    {kPreferencesFile, true, true, false}, // taken over first, and converted on the way
    {kSettingsFile, false, false, false},
}};

namespace datafiles {

constexpr bool isData(const DataFileRole& file) {
    return file.isData;
}
constexpr bool isOtherSaved(const DataFileRole& file) {
    return !file.isData;
}
constexpr bool startsEmpty(const DataFileRole& file) {
    return file.startsEmpty;
}
constexpr bool isTakenOver(const DataFileRole& file) {
    return file.isTakenOver;
}

// The names of the table's files that `keep` chooses, in the table's order.
template <bool (*Keep)(const DataFileRole&)> constexpr auto namesOf() {
    constexpr auto count =
        static_cast<std::size_t>(std::count_if(kDataFolderFiles.begin(), kDataFolderFiles.end(), Keep));
    std::array<std::string_view, count> names{};
    std::size_t next = 0;
    for (const DataFileRole& file : kDataFolderFiles)
        if (Keep(file))
            names[next++] = file.name;
    return names;
}

} // namespace datafiles

// The data files Fernvale saves.
inline constexpr auto kSavedDataFiles = datafiles::namesOf<&datafiles::isData>();
// The other files Fernvale replaces beside them: the settings file, the signature pictures, and
// the old installation's legend.dat that a take-over copies.
inline constexpr auto kOtherSavedFiles = datafiles::namesOf<&datafiles::isOtherSaved>();
// The data files a new installation, and the per-user copy of a read-only one, start with.
inline constexpr auto kDefaultDataFiles = datafiles::namesOf<&datafiles::startsEmpty>();
// The files a take-over copies after prefs.dat, in order.
inline constexpr auto kTakenOverFiles = datafiles::namesOf<&datafiles::isTakenOver>();

} // namespace fernvale
