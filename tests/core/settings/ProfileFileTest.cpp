// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/ProfileFile.h"

#include "support/TempFolder.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>

using namespace fernvale;

namespace {

// Parses the bytes and records a failure with the parser's detail if they are refused. It then
// returns an empty ProfileFile, so the calling case goes on rather than stopping.
ProfileFile parsed(std::string_view bytes) {
    auto profile = ProfileFile::parse(bytes);
    EXPECT_TRUE(profile) << profile.error().detail;
    return profile ? std::move(*profile) : ProfileFile{};
}

} // namespace

// Lookups ignore letter case in section and key, and trim blanks around names and values. The
// value is everything after the first equals sign. A section met again is searched as the same
// section, yet where both copies hold the key, the earlier one is found.
TEST(ProfileFile, FindsValuesAsTheClassicFormatDoes) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* section;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"exact", "[Form1]\r\nTop=5\r\n", "Form1", "Top", "5"},
        {"section and key ignore case", "[FORM1]\r\ntOP=5\r\n", "form1", "Top", "5"},
        {"blanks around names and value", "  [ Form1 ]  \r\n  Top  =  5  \r\n", "Form1", "Top", "5"},
        {"first of two keys wins", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1"},
        {"a section met twice is one section", "[A]\r\nx=1\r\n[B]\r\nk=2\r\n[a]\r\nk=3\r\n", "A", "k", "3"},
        {"first section's key wins over the repeat", "[A]\r\nk=1\r\n[A]\r\nk=2\r\n", "A", "k", "1"},
        {"empty value is present and empty", "[A]\r\nk=\r\n", "A", "k", ""},
        {"value may hold equals signs", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
        {"line without equals sign holds nothing", "[A]\r\nk\r\nk=1\r\n", "A", "k", "1"},
        {"key of another section is not seen", "[A]\r\nk=1\r\n[B]\r\n", "B", "k", std::nullopt},
        {"lines before the first section belong to none", "k=1\r\n[A]\r\nj=2\r\n", "A", "k", std::nullopt},
        {"comments hold nothing", "[A]\r\n;k=1\r\n# k=2\r\nk=3\r\n", "A", "k", "3"},
        {"section line without bracket opens nothing", "[A\r\nk=1\r\n", "A", "k", std::nullopt},
        {"text after the bracket is ignored", "[A] ; note\r\nk=1\r\n", "A", "k", "1"},
        {"empty key name is no key", "[A]\r\n=1\r\n", "A", "", std::nullopt},
        {"lone CR and LF end lines too", "[A]\rx=0\nk=1", "A", "k", "1"},
        {"code page 1252 bytes kept", "[A]\r\nk=Caf\xe9\r\n", "A", "k", "Caf\xe9"},
        {"missing section", "[A]\r\nk=1\r\n", "Z", "k", std::nullopt},
        {"empty file", "", "A", "k", std::nullopt},
    };
    // Lines ended by CR alone, by LF alone, or by nothing at the end of the file are all read.
    // Lines before any section, after ";" or "#", or under a section line with no closing bracket
    // belong to no section.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parsed(c.bytes).text(c.section, c.key), c.value);
    }
}

// Each getter returns no value, rather than failing, for text it cannot read as its type. Integers
// take an optional sign and leading zeros within the 32-bit range, so 2147483648 is no integer but
// is still a decimal. Booleans are only TRUE and FALSE in capitals.
TEST(ProfileFile, TypedValuesIgnoreWhatDoesNotParse) {
    struct Case {
        const char* text;
        std::optional<int> integer;
        std::optional<bool> boolean;
        std::optional<double> decimal;
    } cases[] = {
        {"42", 42, std::nullopt, 42.0},
        {"-7", -7, std::nullopt, -7.0},
        {"+3", 3, std::nullopt, 3.0},
        {"007", 7, std::nullopt, 7.0},
        {"0", 0, std::nullopt, 0.0},
        {"2147483647", 2147483647, std::nullopt, 2147483647.0},
        {"2147483648", std::nullopt, std::nullopt, 2147483648.0},
        {"1.5", std::nullopt, std::nullopt, 1.5},
        {"-2.25", std::nullopt, std::nullopt, -2.25},
        {"+0.5", std::nullopt, std::nullopt, 0.5},
        {".5", std::nullopt, std::nullopt, 0.5},
        {"5.", std::nullopt, std::nullopt, 5.0},
        {"TRUE", std::nullopt, true, std::nullopt},
        {"FALSE", std::nullopt, false, std::nullopt},
        {"true", std::nullopt, std::nullopt, std::nullopt},
        {"True", std::nullopt, std::nullopt, std::nullopt},
        {"1,5", std::nullopt, std::nullopt, std::nullopt},
        {"1e3", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt, std::nullopt},
        {"--1", std::nullopt, std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt, std::nullopt},
        {".", std::nullopt, std::nullopt, std::nullopt},
        {"4 px", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
    };
    // Decimals are digits with at most one full stop and digits on at least one side: ".5" and
    // "5." read, "." does not. Commas, exponents, inf, nan, hex, a second sign and trailing text
    // are refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each value is stored as key k of section S, so all three getters read the same text.
        const ProfileFile profile = parsed(std::string("[S]\r\nk=") + c.text + "\r\n");
        EXPECT_EQ(profile.integer("S", "k"), c.integer);
        EXPECT_EQ(profile.boolean("S", "k"), c.boolean);
        EXPECT_EQ(profile.decimal("S", "k"), c.decimal);
    }
}

TEST(ProfileFile, DecimalsUseAFullStopAndTheShortestExactText) {
    // Decimals are written without an exponent, whole values without a point, and negative zero as
    // 0, so 1e20 becomes 21 digits.
    EXPECT_EQ(formatProfileDecimal(1.5), "1.5");
    EXPECT_EQ(formatProfileDecimal(-2.25), "-2.25");
    EXPECT_EQ(formatProfileDecimal(0.1), "0.1");
    EXPECT_EQ(formatProfileDecimal(3.0), "3");
    EXPECT_EQ(formatProfileDecimal(-0.0), "0");
    EXPECT_EQ(formatProfileDecimal(1e20), "100000000000000000000");
    // NaN and infinity have no text and give no value.
    EXPECT_EQ(formatProfileDecimal(std::nan("")), std::nullopt);
    EXPECT_EQ(formatProfileDecimal(HUGE_VAL), std::nullopt);
    // The written text must read back to the very same double under EXPECT_EQ, down to the
    // smallest subnormal and up to the largest finite value.
    for (const double value : {0.1, 1.0 / 3.0, 12.7, -0.35, 5e-324, 1.7976931348623157e308}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(parseProfileDecimal(*formatProfileDecimal(value)), value);
    }

    ProfileFile profile;
    // setDecimal refuses NaN with OutOfRange and adds nothing, not even the section, so the
    // profile still serializes empty.
    EXPECT_EQ(profile.setDecimal("Printing", "OffsetXmm", std::nan("")).error().code, ErrorCode::OutOfRange);
    EXPECT_EQ(profile.serialize(), "");
}

TEST(ProfileFile, DecimalsIgnoreTheCLocale) {
    // The pointer setlocale returns can be overwritten by the next call, so the current numeric
    // locale's name is copied in order to restore it later.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* commaLocale = nullptr;
    // Installed locale names differ between systems, so each candidate with a decimal comma is
    // tried and the first one accepted is kept.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            commaLocale = name;
            break;
        }
    // Without such a locale there is nothing to show, so the case is skipped rather than passed.
    if (!commaLocale)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    ProfileFile profile;
    // Writing, parsing and reading a decimal all run while the comma locale is in force.
    EXPECT_TRUE(profile.setDecimal("Printing", "OffsetXmm", -1.25));
    const auto written = profile.serialize();
    const auto readBack = ProfileFile::parse("[Printing]\r\nOffsetYmm=2.5\r\n")->decimal("Printing", "OffsetYmm");
    const auto commaText = parseProfileDecimal("2,5");
    // The locale is put back before any check, so the remaining tests run under the previous
    // locale whatever these results are.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(written, "[Printing]\r\nOffsetXmm=-1.25\r\n") << commaLocale;
    EXPECT_EQ(readBack, 2.5);
    // Text with a decimal comma stays refused even where the locale's own decimal mark is a comma.
    EXPECT_EQ(commaText, std::nullopt);
}

TEST(ProfileFile, WritingKeepsEverythingItDoesNotChange) {
    // The text uses LF alone and holds lines of no setting. After the changes, every line is
    // written with CRLF and each untouched line comes back. A key written with blanks around the
    // equals sign is rewritten without them.
    const std::string original = "; written by hand\n"
                                 "stray line before any section\n"
                                 "[FORM1]\n"
                                 "tOp = 5\n"
                                 "Custom.Key=kept\n"
                                 "no equals sign here\n"
                                 "\n"
                                 "[Unknown]\n"
                                 "Zeta=1\n"
                                 "alpha=2\n";
    ProfileFile profile = parsed(original);
    // Both Form1 and form1 reach the [FORM1] section, where the existing tOp matches Top. Left
    // lands after Custom.Key, ahead of the line without an equals sign and the blank line, which
    // count as no entry. setBoolean writes TRUE, and setText keeps the leading zeros of 000123.
    EXPECT_TRUE(profile.setInteger("Form1", "Top", 7));
    EXPECT_TRUE(profile.setText("form1", "Left", "12"));
    EXPECT_TRUE(profile.setBoolean("Register", "NumberInSequence", true));
    EXPECT_TRUE(profile.setText("Register", "AccountNumber", "000123"));
    // Changed keys keep their place and spelling; a new key follows the section's last entry;
    // a new section comes last, after a blank line.
    EXPECT_EQ(profile.serialize(), "; written by hand\r\n"
                                   "stray line before any section\r\n"
                                   "[FORM1]\r\n"
                                   "tOp=7\r\n"
                                   "Custom.Key=kept\r\n"
                                   "Left=12\r\n"
                                   "no equals sign here\r\n"
                                   "\r\n"
                                   "[Unknown]\r\n"
                                   "Zeta=1\r\n"
                                   "alpha=2\r\n"
                                   "\r\n"
                                   "[Register]\r\n"
                                   "NumberInSequence=TRUE\r\n"
                                   "AccountNumber=000123\r\n");
}

// Section A appears twice. The new key y goes right under the first [A] line, while the existing
// key x is changed where it stands in the second.
TEST(ProfileFile, NewKeyGoesIntoTheSectionsFirstAppearance) {
    ProfileFile profile = parsed("[A]\r\n[B]\r\nk=1\r\n[A]\r\nx=2\r\n");
    EXPECT_TRUE(profile.setText("A", "y", "3"));
    EXPECT_TRUE(profile.setText("A", "x", "4"));
    EXPECT_EQ(profile.serialize(), "[A]\r\ny=3\r\n[B]\r\nk=1\r\n[A]\r\nx=4\r\n");
}

// Setting empty text changes nothing: the stored memo stays, and no key or section is created for
// Edit3.Text or Form9, yet each call reports success.
TEST(ProfileFile, EmptyTextKeepsTheStoredValue) {
    ProfileFile profile = parsed("[Form1]\r\nEdit1.Text=Old memo\r\n");
    EXPECT_TRUE(profile.setText("Form1", "Edit1.Text", ""));
    EXPECT_TRUE(profile.setText("Form1", "Edit3.Text", ""));
    EXPECT_TRUE(profile.setText("Form9", "Anything", ""));
    EXPECT_EQ(profile.serialize(), "[Form1]\r\nEdit1.Text=Old memo\r\n");
}

// setText refuses each case with Malformed and leaves the profile exactly as parsed. Section names
// may not be empty, hold "]" or a line break, or start with a blank. Keys may not be empty, hold
// "=" or CR, start with "[" or ";", or end with a blank. Values may hold no CR, LF or NUL.
TEST(ProfileFile, RefusesWhatWouldBreakTheFile) {
    struct Case {
        const char* name;
        std::string section;
        std::string key;
        std::string value;
    } cases[] = {
        {"empty section", "", "k", "v"},
        {"bracket in section", "A]", "k", "v"},
        {"blank before section", " A", "k", "v"},
        {"line break in section", "A\nB", "k", "v"},
        {"empty key", "A", "", "v"},
        {"equals in key", "A", "k=x", "v"},
        {"key like a section line", "A", "[k", "v"},
        {"key like a comment", "A", ";k", "v"},
        {"blank after key", "A", "k ", "v"},
        {"line break in key", "A", "k\r", "v"},
        {"value that would add a section", "A", "k", "x\r\n[Other]\r\nk=1"},
        {"LF in value", "A", "k", "a\nb"},
        {"NUL in value", "A", "k", std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileFile profile = parsed("[A]\r\nk=old\r\n");
        const Status status = profile.setText(c.section, c.key, c.value);
        // ASSERT stops the case before error() is read from a status that succeeded.
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error().code, ErrorCode::Malformed);
        EXPECT_EQ(profile.serialize(), "[A]\r\nk=old\r\n");
    }
}

// remove finds the key in every appearance of the section, [A] and [a], whatever the key's letter
// case, and deletes each line. The section lines stay and [B]'s k is untouched. A second remove
// returns false, as nothing is left.
TEST(ProfileFile, RemoveTakesEveryCopyOfTheKey) {
    ProfileFile profile = parsed("[A]\r\nk=1\r\nj=2\r\n[B]\r\nk=3\r\n[a]\r\nK=4\r\n");
    EXPECT_TRUE(profile.remove("A", "k"));
    EXPECT_FALSE(profile.remove("A", "k"));
    EXPECT_EQ(profile.serialize(), "[A]\r\nj=2\r\n[B]\r\nk=3\r\n[a]\r\n");
}

TEST(ProfileFile, FilesAreBoundedAndWrittenAtomically) {
    test::TempFolder folder;
    const auto path = folder / kSettingsFile;

    // A missing settings file loads as an empty profile rather than an error.
    auto missing = ProfileFile::load(path);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->hasSection("Form1"));

    // updateProfileFile loads the file, hands the profile to the callback and writes the result
    // back. The second update therefore keeps Form1 and appends Form4 after a blank line.
    ASSERT_TRUE(updateProfileFile(path, [](ProfileFile& p) { EXPECT_TRUE(p.setInteger("Form1", "Top", 10)); }));
    EXPECT_EQ(folder.read(kSettingsFile), "[Form1]\r\nTop=10\r\n");
    ASSERT_TRUE(updateProfileFile(path, [](ProfileFile& p) { EXPECT_TRUE(p.setText("Form4", "Top", "20")); }));
    EXPECT_EQ(folder.read(kSettingsFile), "[Form1]\r\nTop=10\r\n\r\n[Form4]\r\nTop=20\r\n");

    // A file too large to be a settings file is neither read nor written over.
    const std::string huge = "[Form1]\r\n" + std::string(kProfileReadLimits.maxBytes, 'x');
    folder.write(kSettingsFile, huge);
    EXPECT_EQ(ProfileFile::load(path).error().code, ErrorCode::TooLarge);
    const Status update = updateProfileFile(path, [](ProfileFile& p) { EXPECT_TRUE(p.setInteger("Form1", "Top", 1)); });
    ASSERT_FALSE(update);
    EXPECT_EQ(update.error().code, ErrorCode::TooLarge);
    EXPECT_EQ(folder.read(kSettingsFile), huge);

    // So is a file of more lines than a settings file has.
    std::string manyLines;
    // The loop runs maxLines + 1 times, so the text holds one line break more than the limit, and
    // parse refuses it with TooLarge.
    for (std::size_t i = 0; i <= kProfileReadLimits.maxLines; ++i)
        manyLines += "\r\n";
    EXPECT_EQ(ProfileFile::parse(manyLines).error().code, ErrorCode::TooLarge);
}

TEST(ProfileFile, ABadLineCostsOnlyItselfAndIsWrittenBackAsItWas) {
    // The 70,000-character line that once hid [Printing] (a check printed 10 mm off), and lines
    // that hold no setting, between good ones.
    const std::string longLine(70'000, 'x');
    const struct {
        const char* name;
        std::string bad;
    } cases[] = {
        {"an over-long line", longLine},
        {"an over-long setting", "Paper=" + longLine},
        {"an over-long comment", ";" + longLine},
        {"no equals sign", "OffsetXmm 3"},
        {"no key", "=3"},
        {"an unclosed section", "[Printing"},
        {"control bytes", std::string("Off\0set=\x01", 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each bad line appears twice: inside [Printing] between two good keys, and again as the
        // last line with no line break after it.
        const std::string bytes =
            "[Form1]\r\nLeft=10\r\n[Printing]\r\nOffsetXmm=10\r\n" + c.bad + "\r\nOffsetYmm=5\r\nPaper=A4\r\n" + c.bad;
        auto profile = ProfileFile::parse(bytes);
        ASSERT_TRUE(profile) << profile.error().detail;
        // Parsing must still succeed, and every good key around the bad lines must still be read.
        EXPECT_EQ(profile->integer("Form1", "Left"), 10);
        EXPECT_EQ(profile->integer("Printing", "OffsetXmm"), 10);
        EXPECT_EQ(profile->integer("Printing", "OffsetYmm"), 5);
        EXPECT_EQ(profile->text("Printing", "Paper"), "A4");
        // Serializing gives back the input unchanged except for the CRLF added after the final bad
        // line.
        EXPECT_EQ(profile->serialize(), bytes + "\r\n");

        // A change elsewhere writes the bad lines back as they were.
        test::TempFolder folder;
        const auto path = folder / kSettingsFile;
        folder.write(kSettingsFile, bytes);
        // Only Left's value changes in the file. Every bad line, including the control bytes and
        // the NUL, is written back byte for byte.
        ASSERT_TRUE(updateProfileFile(path, [](ProfileFile& p) { EXPECT_TRUE(p.setInteger("Form1", "Left", 20)); }));
        std::string expected = bytes + "\r\n";
        // The seven characters of Left=10 are swapped for Left=20 in the expected bytes.
        expected.replace(expected.find("Left=10"), 7, "Left=20");
        EXPECT_EQ(folder.read(kSettingsFile), expected);
    }
}
