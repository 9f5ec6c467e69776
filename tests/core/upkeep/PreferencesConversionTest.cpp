// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/upkeep/PreferencesConversion.h"

#include <gtest/gtest.h>

using namespace fernvale;
using Lines = std::vector<std::string>;

namespace {

// The pattern line that each conversion writes as the third of its five appended lines, right
// after the two option lines.
const std::string kPattern = "MD5 VeriSig: %%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%";

// The fifteen integer lines of an older file: tops 1 to 7, lefts 11 to 17, length 400.
Lines olderIntegerLines() {
    return {"1", "2", "3", "4", "5", "6", "7", "11", "12", "13", "14", "15", "16", "17", "400"};
}

// Takes the first list by value and appends the second to that copy, so callers can build on
// olderIntegerLines() or Lines(n, "0") without a named variable.
Lines withLines(Lines lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

} // namespace

// The marker counts wherever it appears, even in the middle of a line. It is matched
// case-sensitively, so "version 7" leaves the file Older, and an empty list is Older too.
TEST(PreferencesConversion, TellsTheLayoutByItsMarkerAnywhere) {
    struct Case {
        const char* name;
        Lines lines;
        PreferencesLayout layout;
    } cases[] = {
        {"no marker", {"1", "2", "Arial"}, PreferencesLayout::Older},
        {"marker on line 25", withLines(Lines(25, "0"), {"Version 7", ""}), PreferencesLayout::Version7},
        {"later marker", withLines(Lines(25, "0"), {"Version 7.01"}), PreferencesLayout::Version7Point01},
        {"marker inside a line", {"1", "font Version 7.01 x"}, PreferencesLayout::Version7Point01},
        {"marker in another case", {"1", "version 7"}, PreferencesLayout::Older},
        {"empty file", {}, PreferencesLayout::Older},
    };
    // SCOPED_TRACE puts the case name into every failure message, so a failing row can be told
    // apart from the others.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detectPreferencesLayout(c.lines), c.layout);
    }
}

// Seven lines are added. One integer goes at index 7, after the seven tops, and one at index 15,
// after the seven lefts. Five more go after the original twentieth line, so twenty input lines
// become twenty-seven.
TEST(PreferencesConversion, InsertsTheSevenLinesAtTheirPlaces) {
    struct Case {
        const char* name;
        Lines old;
        Lines expected;
        // The number of lines among the first twenty that were missing and padded with empty
        // strings. Nineteen input lines give 1, and fifteen give 5.
        std::size_t filled;
    } cases[] = {
        {"twenty lines",
         withLines(olderIntegerLines(), {"Arial", "9", "poLandscape", "poPortrait", "Print Check No"}),
         {"1",
          "2",
          "3",
          "4",
          "5",
          "6",
          "7",
          "392",
          "11",
          "12",
          "13",
          "14",
          "15",
          "16",
          "17",
          "415",
          "400",
          "Arial",
          "9",
          "poLandscape",
          "poPortrait",
          "Print Check No",
          "Use Signature",
          "Use MD5 Check Verification",
          kPattern,
          "Version 7",
          "Unabridged"},
         0},
        {"lines after the twentieth follow the new ones",
         withLines(olderIntegerLines(), {"Arial", "9", "poLandscape", "poPortrait", "", "extra a", "extra b"}),
         {"1",
          "2",
          "3",
          "4",
          "5",
          "6",
          "7",
          "392",
          "11",
          "12",
          "13",
          "14",
          "15",
          "16",
          "17",
          "415",
          "400",
          "Arial",
          "9",
          "poLandscape",
          "poPortrait",
          "",
          "Use Signature",
          "Use MD5 Check Verification",
          kPattern,
          "Version 7",
          "Unabridged",
          "extra a",
          "extra b"},
         0},
        {"last line lost",
         withLines(olderIntegerLines(), {"Arial", "9", "poLandscape", "poPortrait"}),
         {"1",
          "2",
          "3",
          "4",
          "5",
          "6",
          "7",
          "392",
          "11",
          "12",
          "13",
          "14",
          "15",
          "16",
          "17",
          "415",
          "400",
          "Arial",
          "9",
          "poLandscape",
          "poPortrait",
          "",
          "Use Signature",
          "Use MD5 Check Verification",
          kPattern,
          "Version 7",
          "Unabridged"},
         1},
        {"only the integer lines",
         olderIntegerLines(),
         {"1",
          "2",
          "3",
          "4",
          "5",
          "6",
          "7",
          "392",
          "11",
          "12",
          "13",
          "14",
          "15",
          "16",
          "17",
          "415",
          "400",
          "",
          "",
          "",
          "",
          "",
          "Use Signature",
          "Use MD5 Check Verification",
          kPattern,
          "Version 7",
          "Unabridged"},
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The result keeps the layout the input had, Older, not the layout it was converted to.
        auto converted = convertPreferences(c.old);
        // Printing the error detail only makes sense when conversion failed. ASSERT stops the case
        // there, so a failed conversion is never dereferenced below.
        ASSERT_TRUE(converted) << converted.error().detail;
        EXPECT_EQ(converted->layout, PreferencesLayout::Older);
        EXPECT_EQ(converted->lines, c.expected);
        EXPECT_EQ(converted->filledLines, c.filled);
    }
}

// A file that already carries either marker is passed through line for line. That includes any
// lines of a later layout beyond the twenty-seventh.
TEST(PreferencesConversion, MarkedFilesComeBackUnchanged) {
    const Lines current{"1",  "2",          "3",          "4",  "5",  "6",  "7",       "8",         "11",
                        "12", "13",         "14",         "15", "16", "17", "18",      "400",       "Arial",
                        "9",  "poPortrait", "poPortrait", "",   "",   "",   "VS %%%%", "Version 7", ""};
    Lines later = current;
    // Index 25 is where the conversion writes its marker, so replacing it there turns the current
    // file into the later layout.
    later[25] = "Version 7.01";
    later.push_back("a line of a later layout");
    for (const auto& lines : {current, later}) {
        auto converted = convertPreferences(lines);
        ASSERT_TRUE(converted) << converted.error().detail;
        EXPECT_EQ(converted->lines, lines);
        EXPECT_EQ(converted->filledLines, 0u);
    }
    EXPECT_EQ(convertPreferences(current)->layout, PreferencesLayout::Version7);
    EXPECT_EQ(convertPreferences(later)->layout, PreferencesLayout::Version7Point01);
}

TEST(PreferencesConversion, RefusesAFileWithoutItsAlignmentNumbers) {
    Lines badOlder = withLines(olderIntegerLines(), {"Arial", "9", "poLandscape", "poPortrait", ""});
    badOlder[2] = "3x";
    Lines badLength = withLines(olderIntegerLines(), {"Arial"});
    badLength[14] = "";
    Lines badCurrent = withLines(Lines(16, "10"), {"wide", "Arial", "9", "", "", "", "", "", "", "Version 7", ""});
    struct Case {
        const char* name;
        Lines lines;
        int line;
    } cases[] = {
        {"empty file", {}, 1},
        {"too short for the positions", Lines(14, "10"), 15},
        {"a position that is no number", badOlder, 3},
        {"an empty written amount length", badLength, 15},
        {"current layout with a bad length", badCurrent, 17},
        {"current layout cut short", {"10", "Version 7"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto converted = convertPreferences(c.lines);
        ASSERT_FALSE(converted);
        EXPECT_EQ(converted.error().code, ErrorCode::Malformed);
        EXPECT_EQ(converted.error().line, c.line);
    }
}
