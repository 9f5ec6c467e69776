// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/RegisterSettings.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace fernvale;

TEST(RegisterSettings, ReadFromTheRegisterSection) {
    struct Case {
        std::string file;
        RegisterSettings expected;
    } cases[] = {
        {"", {true, ""}},
        {"[Register]\r\nNumberInSequence=FALSE\r\nAccountNumber=0012-345\r\n", {false, "0012-345"}},
        // Names match without regard to letter case; a value in another spelling keeps the default.
        {"[register]\r\nnumberinsequence=false\r\n", {true, ""}},
        {"[REGISTER]\r\nNUMBERINSEQUENCE=FALSE\r\n", {false, ""}},
        {"[Other]\r\nNumberInSequence=FALSE\r\nAccountNumber=9\r\n", {true, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto profile = ProfileFile::parse(c.file);
        ASSERT_TRUE(profile);
        EXPECT_EQ(readRegisterSettings(*profile), c.expected);
    }
}

TEST(RegisterSettings, SavingKeepsTheRestOfTheFile) {
    test::TempFolder folder;
    const auto file = folder / "Fernvale.ini";
    // Besides the register keys, the file holds a comment, another section and an unknown key, all
    // of which must survive.
    folder.write("Fernvale.ini", "; kept\r\n[Form1]\r\nLeft=10\r\n[Register]\r\nAccountNumber=1\r\nOther=x\r\n");
    ASSERT_TRUE(saveRegisterSettings(file, {false, "987654"}));
    // AccountNumber changes where it stands, the missing NumberInSequence is added at the end of
    // the section, and every other line keeps its place.
    EXPECT_EQ(
        folder.read("Fernvale.ini"),
        "; kept\r\n[Form1]\r\nLeft=10\r\n[Register]\r\nAccountNumber=987654\r\nOther=x\r\nNumberInSequence=FALSE\r\n");
    const auto loaded = loadRegisterSettings(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, (RegisterSettings{false, "987654"}));

    // An empty account number leaves the file without one.
    ASSERT_TRUE(saveRegisterSettings(file, {true, ""}));
    // The AccountNumber line is removed, Other=x stays, and the flag is now written as TRUE.
    EXPECT_EQ(folder.read("Fernvale.ini"),
              "; kept\r\n[Form1]\r\nLeft=10\r\n[Register]\r\nOther=x\r\nNumberInSequence=TRUE\r\n");

    // A line break would start a key of its own: refused, the file as it was.
    const std::string before = folder.read("Fernvale.ini");
    EXPECT_FALSE(saveRegisterSettings(file, {true, "1\r\n[Evil]"}));
    EXPECT_EQ(folder.read("Fernvale.ini"), before);
}

TEST(RegisterSettings, AFileThatCannotBeReadIsNotWrittenOver) {
    test::TempFolder folder;
    // One byte over the read limit.
    const std::string huge(kProfileReadLimits.maxBytes + 1, 'x');
    folder.write("Fernvale.ini", huge);
    EXPECT_FALSE(loadRegisterSettings(folder / "Fernvale.ini"));
    // The save is refused as well, so a file that cannot be read is never replaced.
    EXPECT_FALSE(saveRegisterSettings(folder / "Fernvale.ini", {false, "1"}));
    EXPECT_EQ(folder.read("Fernvale.ini").size(), huge.size());
}
