// SPDX-License-Identifier: GPL-3.0-or-later
// Every file Fernvale reads, replaced in turn by a FIFO, a folder, a socket, a link to /dev/zero, a
// link to a file elsewhere, a link to nothing and a file it may not read. Each reader runs in a
// child process with a time limit, so a read that blocks fails the test instead of hanging it.

#include "support/HostileFiles.h"

#include "core/envelope/AddressFiles.h"
#include "core/legend/Archive.h"
#include "core/legend/LegendFiles.h"
#include "core/legend/PayeeList.h"
#include "core/platform/PosixStoreSystem.h"
#include "core/prefs/PreferenceLines.h"
#include "core/settings/ProfileFile.h"
#include "core/signature/SignatureFile.h"
#include "core/signature/SignatureKey.h"
#include "core/store/StoreStartup.h"
#include "support/TempFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace fernvale;
namespace fs = std::filesystem;

namespace {

// What became of the file, as the child process reports it.
enum Outcome { Read = 0, Missing = 1, Damaged = 2, Unreadable = 3 };

const char* outcomeName(int outcome) {
    switch (outcome) {
    case Read:
        return "read";
    case Missing:
        return "missing";
    case Damaged:
        return "damaged";
    case Unreadable:
        return "unreadable";
    default:
        return "blocked or crashed";
    }
}

// The temporary copy of the restart, asked to replace the program named `program`.
class TempCopySystem : public PosixStoreSystem {
public:
    TempCopySystem(fs::path folder, std::string image) : m_folder(std::move(folder)), m_image(std::move(image)) {}
    Result<fs::path> executablePath() override { return m_folder / "temp0a0.exe"; }
    Result<std::string> readExecutableImage() override { return m_image; }
    bool isFolderWritable(const fs::path&) override { return true; }
    Status startProgram(const fs::path&, const std::vector<std::string>&) override { return Ok{}; }
    void pause(std::chrono::milliseconds) override {}

private:
    fs::path m_folder;
    std::string m_image;
};

const std::string kProgram = "\x7F"
                             "ELF the program";

SignatureKey signatureKey() {
    return deriveSignatureKey("password", kDefaultSignatureKeySuffix);
}

struct ReadFile {
    const char* name;
    std::string content; // what the file holds in a good installation
    std::function<int(const fs::path& folder)> read;
};

std::vector<ReadFile> readFiles() {
    Legend grid;
    grid.setCell(0, LegendColumn::Number, "1001");
    auto legend = [](const fs::path& folder) {
        Legend loaded;
        const auto opened = openLegend(folder, loaded, LocalTime{2026, 3, 7, 14, 5, 9});
        if (!opened)
            return int(Unreadable);
        if (!opened->keptAs.empty())
            return int(Damaged);
        return opened->startedEmpty ? int(Missing) : loaded.cell(0, LegendColumn::Number) == "1001" ? int(Read) : -2;
    };
    auto lines = [](const Result<std::vector<std::string>>& result, const std::string& first) {
        if (!result)
            return result.error().code == ErrorCode::FileNotFound ? int(Missing) : int(Unreadable);
        if (result->empty())
            return int(Missing);
        return result->front() == first ? int(Read) : -2;
    };
    return {
        {"sgrid.dat", formatLegendCells(grid), legend},
        {"sgridc.dat", formatLegendCounts(grid.rowCount()), legend},
        {"alegend.dat", "archived line\r\n",
         [lines](const fs::path& folder) { return lines(loadArchive(folder), "archived line"); }},
        {"com.dat", "Acme\r\n", [lines](const fs::path& folder) { return lines(loadPayeeList(folder), "Acme"); }},
        {"addr.dat", "$\r\n",
         [lines](const fs::path& folder) { return lines(loadAddressFile(folder, kAddressListFile), "$"); }},
        {"rtn.dat", "Ann\r\n",
         [lines](const fs::path& folder) { return lines(loadAddressFile(folder, kReturnAddressFile), "Ann"); }},
        {"prefs.dat", "12\r\n",
         [](const fs::path& folder) {
             PreferenceLines prefs;
             const Status loaded = prefs.load(folder / "prefs.dat");
             if (loaded)
                 return prefs.get(0) == "12" ? int(Read) : -2;
             // A file that was not read is never saved over; a missing one may be created.
             const bool saves = prefs.save(folder / "prefs.dat").hasValue();
             if (loaded.error().code == ErrorCode::FileNotFound)
                 return saves ? int(Missing) : -3;
             return saves ? -4 : int(Unreadable);
         }},
        {"Fernvale.ini", "[Main]\r\nTop=5\r\n",
         [](const fs::path& folder) {
             auto profile = ProfileFile::load(folder / "Fernvale.ini");
             if (!profile)
                 return int(Unreadable);
             if (!profile->hasSection("Main"))
                 return int(Missing);
             return profile->text("Main", "Top") == "5" ? int(Read) : -2;
         }},
        {"SigEnc.bmp", encryptSignature("BM picture", signatureKey()),
         [](const fs::path& folder) {
             auto picture = decryptSignatureFile(folder / "SigEnc.bmp", signatureKey());
             if (!picture)
                 return picture.error().code == ErrorCode::FileNotFound ? int(Missing) : int(Unreadable);
             return picture->size() == 10 ? int(Read) : -2;
         }},
        {"fernvale", kProgram,
         [](const fs::path& folder) {
             // temp0a0.exe replaces only the program it was copied from.
             TempCopySystem system(folder, kProgram + "SO!#SZ2D2F\xB6MFRGGEO!#SZ2D2F");
             const auto outcome = runStoreStartup({"\"fernvale\""}, system);
             return outcome.exitCode == 0 ? int(Read) : int(Unreadable);
         }},
    };
}

} // namespace

TEST(HostileFiles, NoReaderBlocksAndOnlyARegularFileIsRead) {
    for (const ReadFile& file : readFiles()) {
        for (const auto kind : test::kHostileKinds) {
            SCOPED_TRACE(std::string(file.name) + " as " + test::hostileKindName(kind));
            test::TempFolder folder;
            test::TempFolder elsewhere;
            ::chmod(folder.path().c_str(), 0755);
            ::chmod(elsewhere.path().c_str(), 0755);
            for (const ReadFile& other : readFiles())
                folder.write(other.name, other.content);
            test::makeHostileFile(kind, folder / file.name, file.content, elsewhere.path());

            const bool legend = std::string(file.name).starts_with("sgrid");
            int expected = Unreadable;
            if (kind == test::HostileKind::LinkToFile)
                expected = Read;
            else if (kind == test::HostileKind::DanglingLink)
                expected = legend ? Damaged : std::string(file.name) == "fernvale" ? Unreadable : Missing;
            const fs::file_type before = fs::symlink_status(folder / file.name).type();
            const int outcome =
                test::runInChild([&] { return file.read(folder.path()); }, kind == test::HostileKind::NoPermission);
            EXPECT_EQ(outcomeName(outcome), std::string(outcomeName(expected)));
            // What could not be read is still there as it was: nothing was saved over it.
            if (expected == Unreadable) {
                EXPECT_EQ(fs::symlink_status(folder / file.name).type(), before);
            }
        }
    }
}
