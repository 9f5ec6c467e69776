// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/DataFolder.h"

#include "core/legend/Archive.h"
#include "core/legend/LegendFiles.h"
#include "core/text/TextFile.h"
#include "support/TempFolder.h"

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace fernvale;
namespace fs = std::filesystem;

TEST(DataFolder, StartFinishesACommittedSaveThenSweepsTheWritersLeftovers) {
    test::TempFolder folder;
    test::TempFolder linked;
    folder.write("sgridc.dat", "5\r\n21\r\n");
    folder.write("sgrid.dat", "old cells\r\n");
    // A legend save killed between its two renames: the cells are new, the count is not yet.
    folder.write(".sgridc.dat.fernvale-tmp-Q1w2E3", "5\r\n22\r\n");
    folder.write(".fernvale.commit", "Fernvale commit record\r\nsgrid.dat\r\n.sgrid.dat.fernvale-tmp-A1b2C3\r\n"
                                     "sgridc.dat\r\n.sgridc.dat.fernvale-tmp-Q1w2E3\r\n");
    // Leftovers of saves killed before they were committed, here and beside a linked file.
    folder.write(".prefs.dat.fernvale-tmp-Zz9Yy8", "half a prefs.dat");
    folder.write(".fernvale.fernvale-tmp-000000", "half a program");
    linked.write("com.dat", "Acme\r\n");
    linked.write(".com.dat.fernvale-tmp-Pp0Oo9", "half a payee list");
    linked.write(".other.fernvale-tmp-Pp0Oo9", "not ours to judge");
    fs::create_symlink(linked / "com.dat", folder / "com.dat");
    // Names that only look alike stay.
    folder.write("notes.fernvale-tmp-keep", "the user's");

    ASSERT_TRUE(tidyDataFolder(folder.path()));
    EXPECT_EQ(folder.read("sgridc.dat"), "5\r\n22\r\n");
    EXPECT_FALSE(fs::exists(folder / ".fernvale.commit"));
    for (const char* gone :
         {".sgridc.dat.fernvale-tmp-Q1w2E3", ".prefs.dat.fernvale-tmp-Zz9Yy8", ".fernvale.fernvale-tmp-000000"})
        EXPECT_FALSE(fs::exists(folder / gone)) << gone;
    EXPECT_FALSE(fs::exists(linked / ".com.dat.fernvale-tmp-Pp0Oo9"));
    EXPECT_TRUE(fs::exists(linked / ".other.fernvale-tmp-Pp0Oo9"));
    EXPECT_EQ(folder.read("notes.fernvale-tmp-keep"), "the user's");
    EXPECT_EQ(linked.read("com.dat"), "Acme\r\n");
}

TEST(DataFolder, ReadersWaitForASaveThatIsBeingPlacedInsteadOfFinishingIt) {
    // Another process has committed a save of the legend and the archive and holds the folder's
    // lock while it renames its files into place. A reader must neither finish that save under the
    // writer (whose own renames would then fail) nor read the pair half replaced.
    using Read = std::function<std::string(const fs::path&)>;
    const std::vector<std::pair<const char*, Read>> readers = {
        {"legend", Read([](const fs::path& folder) -> std::string {
             Legend legend;
             const Status loaded = loadLegend(folder, legend);
             return loaded ? std::string(legend.row(0)[LegendColumn::Transaction]) : loaded.error().detail;
         })},
        {"archive", Read([](const fs::path& folder) -> std::string {
             auto lines = loadArchive(folder);
             return lines ? (lines->empty() ? std::string() : lines->front()) : lines.error().detail;
         })},
    };
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        test::TempFolder folder;
        Legend saved;
        saved.resize(22);
        saved.row(0).set(LegendColumn::Transaction, "new");
        folder.write("sgrid.dat", "old cells\r\n");
        folder.write("sgridc.dat", "5\r\n21\r\n");
        folder.write("alegend.dat", "old archive\r\n");
        folder.write(".sgrid.dat.fernvale-tmp-A1b2C3", formatLegendCells(saved));
        folder.write(".sgridc.dat.fernvale-tmp-Q1w2E3", formatLegendCounts(saved.rowCount()));
        folder.write(".alegend.dat.fernvale-tmp-R4t5Y6", "new\r\n");
        folder.write(".fernvale.commit", "Fernvale commit record\r\nsgrid.dat\r\n.sgrid.dat.fernvale-tmp-A1b2C3\r\n"
                                         "sgridc.dat\r\n.sgridc.dat.fernvale-tmp-Q1w2E3\r\n"
                                         "alegend.dat\r\n.alegend.dat.fernvale-tmp-R4t5Y6\r\n");
        // The writer's lock: an open file description of its own, as another process has.
        const int writerLock = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(writerLock, 0);
        ASSERT_EQ(::flock(writerLock, LOCK_EX), 0);
        std::vector<int> renamed;
        std::thread writer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            for (const auto& [temporary, target] : {std::pair{".sgrid.dat.fernvale-tmp-A1b2C3", "sgrid.dat"},
                                                    std::pair{".sgridc.dat.fernvale-tmp-Q1w2E3", "sgridc.dat"},
                                                    std::pair{".alegend.dat.fernvale-tmp-R4t5Y6", "alegend.dat"}})
                renamed.push_back(::rename((folder / temporary).c_str(), (folder / target).c_str()));
            ::unlink((folder / ".fernvale.commit").c_str());
            ::close(writerLock);
        });
        const std::string seen = read(folder.path());
        writer.join();
        EXPECT_EQ(seen, "new");
        EXPECT_EQ(renamed, (std::vector<int>{0, 0, 0}));
    }
}
