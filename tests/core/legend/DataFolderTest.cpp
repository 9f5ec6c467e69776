#include "core/legend/DataFolder.h"

#include "core/legend/LegendFiles.h"
#include "core/text/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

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
