// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/upkeep/UnreadFiles.h"

#include "core/prefs/CheckFormSettings.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace fernvale;

namespace {

// Each default preference line is followed by "\r\n", the last one too, so the text matches a
// prefs.dat as the program ships it.
std::string shippedPrefs() {
    std::string text;
    const PreferenceLines shipped = defaultPreferenceLines();
    for (const std::string& line : shipped.lines())
        text += line + "\r\n";
    return text;
}

} // namespace

// Only files that exist but cannot be read are named. A missing file is not, as the empty result
// on a new folder shows.
TEST(UnreadFiles, NamesEachFileThatIsThereButCannotBeRead) {
    test::TempFolder folder;
    // A new installation: nothing is there, nothing is lost.
    EXPECT_TRUE(findUnreadFiles(folder.path()).empty());
    // All three files are valid here, so the second empty result shows that well-formed files are
    // not reported and that a missing rtn.dat is not either.
    folder.write("prefs.dat", shippedPrefs());
    folder.write("com.dat", "Acme;Rent\r\n");
    folder.write("Fernvale.ini", "[Printing]\r\nPaper=Letter\r\n");
    EXPECT_TRUE(findUnreadFiles(folder.path()).empty());

    // Each spoilt in turn: too large, a line too long, layout lines that stop early, not a file.
    folder.write("prefs.dat", std::string(2 * 1024 * 1024, '7'));
    // The file stays small, but its second line is 102400 bytes of 'x', which must be reported as
    // "line too long".
    folder.write("com.dat", "Acme\r\n" + std::string(100 * 1024, 'x') + "\r\n");
    // A directory named rtn.dat is present but is not a file, so it counts as unread.
    std::filesystem::create_directory(folder / "rtn.dat");
    // resize_file grows Fernvale.ini to 209715200 bytes, padding it with zero bytes.
    std::filesystem::resize_file(folder / "Fernvale.ini", 200ull * 1024 * 1024);
    const auto unread = findUnreadFiles(folder.path());
    // The result keeps a fixed order of files, and the indexed checks below depend on that order.
    ASSERT_EQ(unread.size(), 4u);
    EXPECT_EQ(unread[0].name, "prefs.dat");
    EXPECT_NE(unread[0].reason.find("larger than"), std::string::npos) << unread[0].reason;
    EXPECT_EQ(unread[1].name, "com.dat");
    EXPECT_NE(unread[1].reason.find("line too long"), std::string::npos) << unread[1].reason;
    EXPECT_EQ(unread[2].name, "rtn.dat");
    EXPECT_EQ(unread[3].name, "Fernvale.ini");

    // The message names each file followed by ": " and its reason, and says the files are "left as
    // they are".
    const std::string message = unreadFilesMessage(unread);
    for (const char* name : {"prefs.dat: ", "com.dat: ", "rtn.dat: ", "Fernvale.ini: "})
        EXPECT_NE(message.find(name), std::string::npos) << name;
    EXPECT_NE(message.find("left as they are"), std::string::npos);
}

TEST(UnreadFiles, APrefsDatWhoseLayoutStopsEarlyIsNotTheLayoutTheUserSet) {
    struct Case {
        const char* name;
        std::string content;
        const char* reason; // empty: read whole
    } cases[] = {
        {"shipped", shippedPrefs(), ""},
        {"empty", "", "line 1 holds no position"},
        {"random bytes", std::string("\x8f\x01\xfe garbage\r\n\xff", 13), "line 1 holds no position"},
        {"a left cut off", shippedPrefs().substr(0, shippedPrefs().find("\r\n", 40)), "holds no position or length"},
    };
    // In the last case the shipped text ends just before the first line break found at or after
    // byte 40. A layout line is then cut short or missing, which must be reported as holding "no
    // position or length".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        folder.write("prefs.dat", c.content);
        const CheckFormSetup setup = loadCheckFormSetup(folder / "prefs.dat", FontLookup());
        // An empty reason marks the shipped case, whose layout must load with unreadLayout left
        // empty.
        if (*c.reason == '\0') {
            EXPECT_FALSE(setup.unreadLayout);
            continue;
        }
        ASSERT_TRUE(setup.unreadLayout);
        EXPECT_NE(setup.unreadLayout->find("prefs.dat could not be read"), std::string::npos);
        EXPECT_NE(setup.unreadLayout->find(c.reason), std::string::npos) << *setup.unreadLayout;
    }
    // A prefs.dat that does not exist is no lost layout, so unreadLayout stays empty.
    test::TempFolder empty;
    EXPECT_FALSE(loadCheckFormSetup(empty / "prefs.dat", FontLookup()).unreadLayout);
}
