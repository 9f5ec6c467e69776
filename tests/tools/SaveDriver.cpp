// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one of Fernvale's saves on an installation folder, as the windows run it, for the tests
// that kill it at every write, sync, rename and removal:
//   fernvale_save_driver archive FOLDER          Archive Data on the legend's "X" rows
//   fernvale_save_driver layout FOLDER TOP       the layout editor's Save, check number box at TOP
//   fernvale_save_driver payees FOLDER           the payee list's OK with one payee added
//   fernvale_save_driver addresses FOLDER        the address list's OK with one address added
//   fernvale_save_driver return-address FOLDER   the envelope window's Close with a new return address
//   fernvale_save_driver archive-window FOLDER   the archive window's Sort, then its Save
//   fernvale_save_driver settings FOLDER LEFT    the main window's placement written to Fernvale.ini
//   fernvale_save_driver signature FOLDER SHADE  a one-pixel picture of that grey saved as SigEnc.bmp
// and the start that follows a save:
//   fernvale_save_driver start FOLDER            every file read as the program reads it
// Each run starts as the program does, putting the data folder in order first. A save that fails
// prints its error and ends with status 1.

#include "core/envelope/EnvelopeAddressBook.h"
#include "core/legend/Archive.h"
#include "core/legend/DataFolder.h"
#include "core/legend/LegendDocument.h"
#include "core/legend/LegendFiles.h"
#include "core/legend/PayeeList.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/settings/ProfileFile.h"
#include "core/signature/SignatureFile.h"
#include "core/upkeep/WindowSettings.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace fernvale;

namespace {

// The password of the signature files the tests save.
constexpr const char* kSignaturePassword = "driver-pass";
constexpr const char* kAddedPayee = "Acme Hardware;Tools";
const std::vector<std::string> kAddedAddress = {"$", "Jane Roe", "4 Birch Lane", "Fairview"};
const std::vector<std::string> kReturnAddress = {"John Q. Public", "12 Elm Street", "Springfield"};

int failed(const char* what, const Error& error) {
    std::fprintf(stderr, "%s: %s\n", what, error.detail.c_str());
    return 1;
}

bool isMissing(const Error& error) {
    return error.code == ErrorCode::FileNotFound;
}

int archive(const std::filesystem::path& folder) {
    LegendDocument legend(folder);
    if (auto loaded = legend.refresh(); !loaded)
        return failed("legend", loaded.error());
    if (!hasRowsToArchive(legend.legend()))
        return 0;
    if (const auto archived = archiveMarkedRows(legend); !archived)
        return failed("archive", archived.error());
    return 0;
}

int layout(const std::filesystem::path& folder, int top) {
    PreferenceLines lines;
    (void)lines.load(folder / "prefs.dat");
    CheckFormSettings settings;
    applyPreferenceLines(lines, settings, [](const std::string& name) { return std::optional<std::string>(name); });
    settings.boxes[static_cast<int>(CheckFieldId::CheckNumber)].top = top;
    fillPreferenceLines(lines, settings);
    if (Status saved = lines.save(folder / "prefs.dat"); !saved)
        return failed("layout", saved.error());
    return 0;
}

int payees(const std::filesystem::path& folder) {
    // The window refuses to save a list it could not read; a missing list starts empty.
    auto entries = loadPayeeList(folder);
    if (!entries && !isMissing(entries.error()))
        return failed("payees", entries.error());
    std::vector<std::string> list = entries ? *entries : std::vector<std::string>{};
    if (std::find(list.begin(), list.end(), kAddedPayee) == list.end())
        list.emplace_back(kAddedPayee);
    if (Status saved = savePayeeList(folder, list); !saved)
        return failed("payees", saved.error());
    return 0;
}

int addresses(const std::filesystem::path& folder) {
    EnvelopeAddressBook book(folder);
    if (const auto refresh = book.loadPending(); refresh.error)
        return failed("addresses", *refresh.error);
    std::vector<std::string> lines = book.addressList();
    if (std::search(lines.begin(), lines.end(), kAddedAddress.begin(), kAddedAddress.end()) == lines.end())
        lines.insert(lines.end(), kAddedAddress.begin(), kAddedAddress.end());
    if (Status saved = book.replaceAddressList(lines); !saved)
        return failed("addresses", saved.error());
    return 0;
}

int returnAddress(const std::filesystem::path& folder) {
    EnvelopeAddressBook book(folder);
    if (const auto refresh = book.loadPending(); refresh.error)
        return failed("return address", *refresh.error);
    if (Status saved = book.saveReturnAddressIfChanged(kReturnAddress); !saved)
        return failed("return address", saved.error());
    return 0;
}

int archiveWindow(const std::filesystem::path& folder) {
    auto lines = loadArchive(folder);
    if (!lines)
        return failed("archive window", lines.error());
    if (Status saved = saveArchive(folder, sortArchiveLines(std::move(*lines))); !saved)
        return failed("archive window", saved.error());
    return 0;
}

int settings(const std::filesystem::path& folder, int left) {
    const Status saved = updateProfileFile(folder / kSettingsFile, [left](ProfileFile& profile) {
        MainWindowSettings window;
        window.placement.left = left;
        window.placement.top = 40;
        window.includeMemoInLegend = true;
        storeMainWindowSettings(window, profile);
    });
    if (!saved)
        return failed("settings", saved.error());
    return 0;
}

// A bitmap file of one 24-bit pixel: the file header, the 40-byte information header and one
// padded row.
std::string onePixelBitmap(unsigned char shade) {
    auto little32 = [](std::uint32_t value) {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    std::string bmp = "BM" + little32(58) + little32(0) + little32(54);
    bmp += little32(40) + little32(1) + little32(1) + std::string("\x01\x00\x18\x00", 4) + little32(0) + little32(4) +
           little32(2835) + little32(2835) + little32(0) + little32(0);
    bmp += std::string(3, static_cast<char>(shade)) + std::string(1, '\0');
    return bmp;
}

SignatureKey signatureKey() {
    return deriveSignatureKey(kSignaturePassword, kDefaultSignatureKeySuffix);
}

int signature(const std::filesystem::path& folder, int shade) {
    const Status saved =
        writeSignatureFile(folder / "SigEnc.bmp", onePixelBitmap(static_cast<unsigned char>(shade)), signatureKey());
    if (!saved)
        return failed("signature", saved.error());
    return 0;
}

// The reads of a start, each file as its window reads it; a missing file is one the program
// starts without. Prints each file that does not read and ends with status 1 if any.
int start(const std::filesystem::path& folder) {
    int status = 0;
    auto check = [&status](const char* file, const Status& read) {
        if (!read && !isMissing(read.error()))
            status = failed(file, read.error());
    };

    PreferenceLines lines;
    check("prefs.dat", lines.load(folder / "prefs.dat"));
    CheckFormSettings form;
    const auto applied =
        applyPreferenceLines(lines, form, [](const std::string& name) { return std::optional<std::string>(name); });
    if (lines.size() > 0 && applied.stoppedAtLine)
        status = failed("prefs.dat",
                        makeError(ErrorCode::Malformed, "stopped at line " + std::to_string(*applied.stoppedAtLine)));

    auto payeeList = loadPayeeList(folder);
    check("com.dat", payeeList ? Status(Ok{}) : Status(payeeList.error()));

    Legend legend;
    check("legend", loadLegend(folder, legend));

    auto archived = loadArchive(folder);
    check("alegend.dat", archived ? Status(Ok{}) : Status(archived.error()));

    EnvelopeAddressBook book(folder);
    if (const auto refresh = book.loadPending(); refresh.error)
        status = failed("address files", *refresh.error);

    auto profile = ProfileFile::load(folder / kSettingsFile);
    check(kSettingsFile, profile ? Status(Ok{}) : Status(profile.error()));
    if (profile) {
        (void)loadMainWindowSettings(*profile);
        (void)loadEnvelopeWindowSettings(*profile);
    }

    for (const char* name : {"SigEnc.bmp", "SigEnc2.bmp"}) {
        auto picture = decryptSignatureFile(folder / name, signatureKey());
        if (picture && !isBitmapPicture(picture->view()))
            status = failed(name, makeError(ErrorCode::Malformed, "not a bitmap picture"));
        check(name, picture ? Status(Ok{}) : Status(picture.error()));
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2)
        return 2;
    const std::filesystem::path folder = args[1];
    if (Status tidied = tidyDataFolder(folder); !tidied)
        return failed("tidy", tidied.error());
    const std::string& command = args[0];
    if (args.size() == 2) {
        if (command == "start")
            return start(folder);
        if (command == "archive")
            return archive(folder);
        if (command == "payees")
            return payees(folder);
        if (command == "addresses")
            return addresses(folder);
        if (command == "return-address")
            return returnAddress(folder);
        if (command == "archive-window")
            return archiveWindow(folder);
    }
    if (args.size() == 3) {
        const int number = std::stoi(args[2]);
        if (command == "layout")
            return layout(folder, number);
        if (command == "settings")
            return settings(folder, number);
        if (command == "signature")
            return signature(folder, number);
    }
    return 2;
}
