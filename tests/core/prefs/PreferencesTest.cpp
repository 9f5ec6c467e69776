// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/prefs/CheckFormSettings.h"
#include "support/GoldenFiles.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace fernvale;

namespace {

// Fonts "installed" for these tests, spelled as a font list spells them.
std::optional<std::string> findFont(const std::string& name) {
    // Compares the name with three installed fonts without regard to case and returns the
    // installed spelling, so a lower-case name in the lines comes back spelled as a font list
    // spells it.
    for (const char* installed : {"Arial", "Courier New", "Verdana"}) {
        std::string lower = name, candidate = installed;
        for (auto& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (auto& c : candidate)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == candidate)
            return std::string(installed);
    }
    return std::nullopt;
}

// Twenty-seven lines in file order: the tops of the eight boxes at 0 to 7, their lefts at 8 to 15,
// the written amount length at 16, the font name at 17, the font size at 18, orientations at 19
// and 20, on-off words at 21 to 23, the pattern at 24, the version at 25 and the unabridged word
// at 26. The left at 8 is negative and the font name is in lower case on purpose.
PreferenceLines sampleLines() {
    return PreferenceLines({"10",         "11",
                            "12",         "13",
                            "14",         "15",
                            "16",         "17", // tops
                            "-20",        "21",
                            "22",         "23",
                            "24",         "25",
                            "26",         "27", // lefts
                            "400",        "courier new",
                            "9",          "poLandscape",
                            "poPortrait", "Print Check No",
                            "",           "Use MD5 Check Verification",
                            "VS: %%%%",   "Version 7",
                            "Unabridged"});
}

} // namespace

// get past the end returns an empty string and put past the end does nothing, so the list grows
// only through append.
TEST(PreferenceLines, GetAndPutNeverReachPastTheEnd) {
    PreferenceLines lines({"a", "b"});
    EXPECT_EQ(lines.get(1), "b");
    EXPECT_EQ(lines.get(99), "");
    lines.put(5, "x");
    EXPECT_EQ(lines.size(), 2u);
    lines.put(0, "z");
    EXPECT_EQ(lines.get(0), "z");
    // An empty line still counts as a line.
    lines.append("");
    EXPECT_EQ(lines.size(), 3u);
}

// A failed load leaves the previous lines in place. CR LF, LF and a lone CR all read the same, and
// the terminator after the last line ends that empty third line rather than starting a fourth.
TEST(PreferenceLines, LoadReadsAnyLineEndAndKeepsTheOldLinesOnFailure) {
    test::TempFolder folder;
    PreferenceLines lines({"kept"});
    EXPECT_FALSE(lines.load(folder / "prefs.dat"));
    EXPECT_EQ(lines.get(0), "kept");
    for (const char* bytes : {"1\r\n2\r\n\r\n", "1\n2\n\n", "1\r2\r\r"}) {
        folder.write("prefs.dat", bytes);
        ASSERT_TRUE(lines.load(folder / "prefs.dat"));
        EXPECT_EQ(lines.lines(), (std::vector<std::string>{"1", "2", ""}));
    }
}

TEST(PreferenceLines, AFileThatCouldNotBeReadIsNeverSavedOver) {
    // Too large, or not a regular file: the layout save must not replace the user's alignment
    // with design positions. A missing file may be created.
    test::TempFolder folder;
    // 2 MiB, which load refuses as TooLarge.
    const std::string oversized(2 * 1024 * 1024, '7');
    folder.write("prefs.dat", oversized);
    PreferenceLines lines;
    EXPECT_EQ(lines.load(folder / "prefs.dat").error().code, ErrorCode::TooLarge);
    lines.append("100");
    // After the TooLarge load the save is refused with Refused, and the oversized file keeps its
    // bytes.
    const auto refused = lines.save(folder / "prefs.dat");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCode::Refused);
    EXPECT_EQ(folder.read("prefs.dat"), oversized);

    std::filesystem::remove(folder / "prefs.dat");
    std::filesystem::create_directory(folder / "prefs.dat");
    // A folder in the file's place fails to read, and the save fails as well.
    EXPECT_EQ(lines.load(folder / "prefs.dat").error().code, ErrorCode::ReadFailed);
    EXPECT_FALSE(lines.save(folder / "prefs.dat"));

    std::filesystem::remove(folder / "prefs.dat");
    EXPECT_EQ(lines.load(folder / "prefs.dat").error().code, ErrorCode::FileNotFound);
    // After a load that found no file the save goes ahead, and the single line "100" that survived
    // the failed loads is written with CR LF.
    ASSERT_TRUE(lines.save(folder / "prefs.dat"));
    EXPECT_EQ(folder.read("prefs.dat"), "100\r\n");
}

// Only an optional sign followed by decimal digits that fit the result is accepted. Blanks,
// trailing letters, hex, a lone or doubled sign and the 11-digit 99999999999, which is too large,
// are all refused.
TEST(ParseStrictInteger, AcceptsOnlyASignedDecimal) {
    EXPECT_EQ(parseStrictInteger("42"), 42);
    EXPECT_EQ(parseStrictInteger("-7"), -7);
    EXPECT_EQ(parseStrictInteger("+7"), 7);
    for (const char* bad : {"", " 4", "4 ", "4a", "0x10", "99999999999", "-", "+-1"})
        EXPECT_FALSE(parseStrictInteger(bad)) << bad;
}

// The size text is empty or one or two digits from 0 to 12, so "09" passes while "012", any sign
// and any blank fail; empty reads as 0.
TEST(CheckFontSize, TheSizeBoxTakesZeroToTwelvePoints) {
    for (const char* good : {"", "0", "7", "09", "10", "12"})
        EXPECT_TRUE(isCheckFontSizeText(good)) << good;
    for (const char* bad : {"13", "99", "012", "-1", "+5", " 8", "8 ", "x"})
        EXPECT_FALSE(isCheckFontSizeText(bad)) << bad;
    EXPECT_EQ(checkFontSize(""), 0);
    EXPECT_EQ(checkFontSize("09"), 9);
    // A size box left at 0 or empty prints the check texts at 8 points.
    const PreferenceLines lines;
    CheckFormSettings settings;
    settings.fontSizeText = "0";
    EXPECT_EQ(checkTextFont(lines, settings).points, 8);
    settings.fontSizeText = "11";
    EXPECT_EQ(checkTextFont(lines, settings).points, 11);
}

// A font is offered for the check texts only when it writes them: a symbol font (symbol
// encoding) or one that lacks a letter, a digit or a sign of the check texts is left out.
TEST(CheckTextFont, OnlyFontsThatWriteTheCheckTextsAreOffered) {
    // Each case describes a font by whether it is symbol-encoded and by which characters it lacks.
    struct Case {
        const char* font;
        bool symbolEncoded;
        std::u32string missing; // characters the font lacks
        bool offered;
    };
    const Case cases[] = {
        {"a text font", false, U"", true},
        {"a text font without accents", false, U"\u00e9\u00fc", true},
        {"a symbol font with a full map", true, U"", false},
        {"capitals only", false, U"q", false},
        {"no dollar sign", false, U"$", false},
        {"no asterisk", false, U"*", false},
        {"no digit nine", false, U"9", false},
        {"no capital Z", false, U"Z", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        // The lambda stands in for the font's character map and reports a character as present
        // unless it is listed in missing.
        const auto has = [&c](char32_t ch) { return c.missing.find(ch) == std::u32string::npos; };
        EXPECT_EQ(isCheckTextFont(c.symbolEncoded, has), c.offered);
    }
}

TEST(ApplyPreferenceLines, SetsEveryControlInOrder) {
    PreferenceLines lines = sampleLines();
    CheckFormSettings settings;
    const auto outcome = applyPreferenceLines(lines, settings, findFont);
    EXPECT_FALSE(outcome.stoppedAtLine);
    EXPECT_EQ(settings.boxes[0].top, 10);
    EXPECT_EQ(settings.boxes[0].left, -20) << "negative positions are kept";
    EXPECT_EQ(settings.boxes[7].top, 17);
    EXPECT_EQ(settings.boxes[7].left, 27);
    EXPECT_EQ(settings.writtenAmountLength(), 400);
    EXPECT_EQ(settings.fontName, "Courier New");
    EXPECT_EQ(lines.get(17), "Courier New") << "the picker's spelling is written back";
    EXPECT_EQ(settings.fontSize(), 9);
    EXPECT_TRUE(settings.checkLandscape);
    EXPECT_TRUE(settings.printCheckNo);
    EXPECT_FALSE(settings.useSignature);
    EXPECT_TRUE(settings.useVerification);
    EXPECT_EQ(settings.pattern, "VS: %%%%");
    EXPECT_TRUE(settings.unabridged);
}

// Each case puts one line into a fresh copy of the sample, applies all lines to design settings
// and hands both the settings and the lines, which applying may have rewritten, to its check.
TEST(ApplyPreferenceLines, EdgeCases) {
    struct Case {
        const char* name;
        std::size_t line;
        // Orientation and on-off words must match exactly, so "POLANDSCAPE" reads as portrait and
        // "Print Check No " with a trailing blank reads as off.
        std::string text;
        std::function<void(const CheckFormSettings&, const PreferenceLines&)> check;
    } cases[] = {
        {"length above the slider", 16, "700",
         [](const auto& s, const auto&) {
             // The slider stops at 599, but the text and the written amount length keep 700.
             EXPECT_EQ(s.sliderPosition, 599);
             EXPECT_EQ(s.lengthText, "700");
             EXPECT_EQ(s.writtenAmountLength(), 700);
         }},
        {"length below the slider counts as its minimum", 16, "3",
         [](const auto& s, const auto&) {
             // Below the slider's minimum of 50 the text itself is rewritten to 50.
             EXPECT_EQ(s.sliderPosition, 50);
             EXPECT_EQ(s.lengthText, "50");
             EXPECT_EQ(s.writtenAmountLength(), 50);
         }},
        {"length 49", 16, "49", [](const auto& s, const auto&) { EXPECT_EQ(s.writtenAmountLength(), 50); }},
        {"length 0", 16, "0", [](const auto& s, const auto&) { EXPECT_EQ(s.writtenAmountLength(), 50); }},
        {"negative length", 16, "-250",
         [](const auto& s, const auto&) {
             // A negative length also counts as 50 and, being within the pixel limit, does not
             // stop the applying.
             EXPECT_EQ(s.writtenAmountLength(), 50);
             EXPECT_TRUE(s.checkLandscape) << "the lines after it still apply";
         }},
        {"length at the slider's minimum", 16, "50",
         [](const auto& s, const auto&) {
             EXPECT_EQ(s.lengthText, "50");
             EXPECT_EQ(s.writtenAmountLength(), 50);
         }},
        {"font not installed", 17, "Wingbats Pro",
         [](const auto& s, const auto& l) {
             EXPECT_EQ(s.fontName, "");
             EXPECT_EQ(l.get(17), "");
         }},
        {"empty size box", 18, "",
         [](const auto& s, const auto&) {
             // An empty size box stays empty and reads as size 0.
             EXPECT_EQ(s.fontSizeText, "");
             EXPECT_EQ(s.fontSize(), 0);
             EXPECT_TRUE(s.checkLandscape) << "the lines after it still apply";
         }},
        {"size out of range keeps the box at its design 0", 18, "13",
         [](const auto& s, const auto&) { EXPECT_EQ(s.fontSizeText, "0"); }},
        {"orientation in other case is portrait", 19, "POLANDSCAPE",
         [](const auto& s, const auto&) { EXPECT_FALSE(s.checkLandscape); }},
        {"word with trailing blank is off", 21, "Print Check No ",
         [](const auto& s, const auto&) { EXPECT_FALSE(s.printCheckNo); }},
        {"signature locks verification", 22, "Use Signature",
         [](const auto& s, const auto&) {
             // Turning the signature on also locks the verification setting.
             EXPECT_TRUE(s.useSignature);
             EXPECT_TRUE(s.verificationLocked);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreferenceLines lines = sampleLines();
        lines.put(c.line, c.text);
        CheckFormSettings settings;
        applyPreferenceLines(lines, settings, findFont);
        c.check(settings, lines);
    }
}

// Values up to 10000 in either direction apply and 10001 stops, for the box positions and for the
// length line alike. "+10000" is accepted, and an integer too long to parse stops too.
TEST(ApplyPreferenceLines, PositionsAndLengthBeyondTenThousandPixelsStopTheApplying) {
    struct Case {
        std::size_t line;
        const char* text;
        bool stops;
    } cases[] = {
        {2, "10000", false},  {2, "-10000", false},      {2, "10001", true},   {2, "2147483647", true},
        {11, "-10001", true}, {11, "-2147483648", true}, {15, "9999", false},  {16, "10000", false},
        {16, "10001", true},  {16, "-10000", false},     {16, "-10001", true}, {16, "2147483647", true},
        {7, "+10000", false}, {8, "99999999999", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + ": " + c.text);
        PreferenceLines lines = sampleLines();
        lines.put(c.line, c.text);
        CheckFormSettings settings;
        const auto outcome = applyPreferenceLines(lines, settings, findFont);
        if (c.stops) {
            EXPECT_EQ(outcome.stoppedAtLine, c.line);
            EXPECT_EQ(settings.fontName, CheckFormSettings{}.fontName) << "nothing after the stop applies";
            EXPECT_EQ(lines.get(c.line), c.text) << "the line itself is not changed";
        } else {
            EXPECT_FALSE(outcome.stoppedAtLine);
        }
        // Whatever was applied lies within the range.
        for (const FieldBox& box : settings.boxes) {
            EXPECT_LE(std::abs(box.left), kMaxDesignPixels);
            EXPECT_LE(std::abs(box.top), kMaxDesignPixels);
            EXPECT_LE(box.width, kMaxDesignPixels);
        }
    }
}

TEST(ApplyPreferenceLines, StopsAtTheFirstBadIntegerLine) {
    PreferenceLines lines = sampleLines();
    lines.put(9, "oops");
    CheckFormSettings settings;
    const auto outcome = applyPreferenceLines(lines, settings, findFont);
    EXPECT_EQ(outcome.stoppedAtLine, 9u);
    EXPECT_EQ(settings.boxes[7].top, 17) << "all tops came first";
    EXPECT_EQ(settings.boxes[0].left, -20);
    EXPECT_EQ(settings.boxes[1].left, CheckFormSettings{}.boxes[1].left) << "design value kept";
    EXPECT_EQ(settings.fontName, "") << "nothing after the stop applies: no font is chosen at design";
    EXPECT_EQ(settings.sliderPosition, 410);
    EXPECT_EQ(settings.writtenAmountLength(), 599) << "the written amount box keeps its design width";
    EXPECT_EQ(lines.get(9), "oops") << "the lines themselves are not changed";

    PreferenceLines empty;
    CheckFormSettings design;
    EXPECT_EQ(applyPreferenceLines(empty, design, findFont).stoppedAtLine, 0u);
}

// Settings with four switches off and an empty size box are filled into lines, saved, loaded again
// and applied again.
TEST(SavingPreferences, WritesTwentySevenLinesThatReadBackTheSame) {
    CheckFormSettings settings;
    // The first two values of the FieldBox are its left and top, as the read-back checks show.
    settings.boxes[3] = {-5, 300, 106, 18};
    settings.printCheckNo = false;
    settings.useSignature = false;
    settings.useVerification = false;
    settings.unabridged = false;
    settings.fontSizeText = "";
    PreferenceLines lines;
    fillPreferenceLines(lines, settings);
    ASSERT_EQ(lines.size(), 27u);
    // Switches that are off are written as empty lines.
    EXPECT_EQ(lines.get(21), "");
    EXPECT_EQ(lines.get(22), "");
    EXPECT_EQ(lines.get(23), "");
    EXPECT_EQ(lines.get(25), "Version 7");
    EXPECT_EQ(lines.get(26), "");

    test::TempFolder folder;
    ASSERT_TRUE(lines.save(folder / "prefs.dat"));
    const std::string bytes = folder.read("prefs.dat");
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "7\r\n\r\n") << "the last, empty line ends with CR LF too";

    PreferenceLines reread;
    ASSERT_TRUE(reread.load(folder / "prefs.dat"));
    CheckFormSettings back;
    back.fontName = "Verdana";
    applyPreferenceLines(reread, back, findFont);
    EXPECT_EQ(back.boxes[3].left, -5);
    EXPECT_EQ(back.boxes[3].top, 300);
    EXPECT_FALSE(back.printCheckNo || back.useSignature || back.useVerification || back.unabridged);
    // The empty size box reads back as empty rather than as 0.
    EXPECT_EQ(back.fontSizeText, "");
}

TEST(DefaultPreferences, CarryTheDesignPositions) {
    const PreferenceLines lines = defaultPreferenceLines();
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(lines.get(0), "92");   // top of the check number box
    EXPECT_EQ(lines.get(8), "454");  // its left
    EXPECT_EQ(lines.get(16), "599"); // the written amount length
    EXPECT_EQ(lines.get(17), "DejaVu Sans");
    EXPECT_EQ(lines.get(19), "poPortrait");
}

// A prefs.dat as an older installation wrote it (code page 1252, CR LF) reads and writes back byte
// for byte, and applies by line number.
TEST(OlderInstallationFiles, PrefsDatReadsAndWritesBackByteForByte) {
    // The lines are kept as raw bytes with no conversion, so saving them can give back the file
    // exactly.
    const auto golden = test::goldenFolder("roundtrip") / "prefs.dat";
    PreferenceLines lines;
    ASSERT_TRUE(lines.load(golden));
    ASSERT_EQ(lines.size(), 27u);
    // The literal is split so that the \xfc escape ends there; joined, the following f would be
    // read as part of the hex escape.
    EXPECT_EQ(lines.get(PrefLine::Pattern), "Pr\xfc"
                                            "fnummer: %%%%%%%%%%%%%%%%");
    EXPECT_EQ(lines.get(PrefLine::Unabridged), "");

    test::TempFolder written;
    ASSERT_TRUE(lines.save(written / "prefs.dat"));
    // Saving writes the same bytes, line endings and the non-ASCII byte included.
    EXPECT_EQ(written.read("prefs.dat"), test::fileBytes(golden));

    CheckFormSettings settings;
    // Every line of the older file applies without a stop.
    EXPECT_FALSE(applyPreferenceLines(lines, settings, findFont).stoppedAtLine);
    EXPECT_EQ(settings.boxes[2].top, 188);
    EXPECT_EQ(settings.boxes[2].left, 70);
    EXPECT_EQ(settings.writtenAmountLength(), 560);
    EXPECT_EQ(settings.fontName, "Verdana");
    EXPECT_EQ(settings.fontSize(), 10);
    EXPECT_FALSE(settings.checkLandscape);
    EXPECT_TRUE(settings.envelopeLandscape);
    EXPECT_TRUE(settings.printCheckNo && settings.useSignature && settings.useVerification);
    EXPECT_FALSE(settings.unabridged);
}
