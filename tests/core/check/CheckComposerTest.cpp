// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/check/CheckComposer.h"

#include "support/FixedPitchMeasurer.h"

#include <gtest/gtest.h>
#include <optional>

using namespace fernvale;

namespace {

// The run of 84 asterisks that composeCheck appends after a blank to every written amount; the
// fitting tests cut it down.
const std::string kStars(84, '*');

// The defaults form an entry that composes without error, so each case changes only the field it
// tests. The date is fixed so that the date test can expect exact text.
CheckEntry entry(std::string amount, std::string payee = "Acme", std::string memo = "Rent",
                 std::string number = "1001") {
    return CheckEntry{std::move(amount), std::move(payee), std::move(memo), std::move(number), Date{2026, 3, 7}};
}

} // namespace

// The numeric amount always has two decimals. Zero dollars are written "No dollars", and zero
// cents are written "no/100" rather than "00/100". The last case is the largest dollar amount
// accepted; one dollar more is refused as OutOfRange in the next test.
TEST(ComposeCheck, NumericAndWrittenAmounts) {
    struct Case {
        const char* amount;
        const char* numeric;
        std::string written;
    } cases[] = {
        {"0.00", "0.00", "No dollars and no/100 " + kStars},
        {"0", "0.00", "No dollars and no/100 " + kStars},
        {"0.05", "0.05", "No dollars and 05/100 " + kStars},
        {"0.5", "0.50", "No dollars and 50/100 " + kStars},
        {"12", "12.00", "Twelve and no/100 " + kStars},
        {"1234.5", "1234.50", "One Thousand Two Hundred Thirty Four and 50/100 " + kStars},
        {"1000000", "1000000.00", "One Million and no/100 " + kStars},
        {"0.29", "0.29", "No dollars and 29/100 " + kStars},
        {"4.35", "4.35", "Four and 35/100 " + kStars},
        {"2147483647.99", "2147483647.99",
         "Two Thousand One Hundred Forty Seven Million Four Hundred Eighty Three Thousand Six Hundred Forty Seven "
         "and 99/100 " +
             kStars},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        auto check = composeCheck(entry(c.amount), {}, LocaleFormat::enUS());
        ASSERT_TRUE(check);
        EXPECT_EQ(check->numericAmount, c.numeric);
        EXPECT_EQ(check->writtenAmount, c.written);
    }
}

// The checks run in a fixed order: amount, then the payee placeholder "Company Names", then the
// check number (empty or the placeholder "Check No"). The second case has a bad payee and an empty
// number too, yet still reports the amount. A negative amount counts as invalid.
TEST(ComposeCheck, RefusesEntriesInOrder) {
    struct Case {
        const char* name;
        CheckEntry entry;
        ErrorCode code;
        const char* message;
    } cases[] = {
        {"empty amount", entry(""), ErrorCode::Refused, "Invalid Check Amount"},
        {"empty amount before payee", entry("", "Company Names", "Memo", ""), ErrorCode::Refused,
         "Invalid Check Amount"},
        {"negative amount", entry("-5.00"), ErrorCode::Refused, "Invalid Check Amount"},
        {"payee placeholder first", entry("5", "Company Names", "Memo", ""), ErrorCode::Refused,
         "Invalid Company Name"},
        {"check number placeholder", entry("5", "Acme", "Memo", "Check No"), ErrorCode::Refused, "Invalid Check No"},
        {"empty check number", entry("5", "Acme", "Memo", ""), ErrorCode::Refused, "Invalid Check No"},
        {"too many dollars ends quietly", entry("2147483648.00", "Company Names"), ErrorCode::OutOfRange, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto check = composeCheck(c.entry, {}, LocaleFormat::enUS());
        // An ASSERT failure here ends the whole test, not just this case, so later cases go
        // unchecked until it passes.
        ASSERT_FALSE(check);
        EXPECT_EQ(check.error().code, c.code);
        // Only the out-of-range case has no message to compare, because that refusal ends quietly.
        if (c.message) {
            EXPECT_EQ(check.error().detail, c.message);
        }
    }
}

// An empty payee passes even though the payee placeholder is refused. A memo equal to the
// placeholder "Memo" comes out empty.
TEST(ComposeCheck, AcceptsAnEmptyPayeeAndAnyMemo) {
    auto check = composeCheck(entry("1", "", "Memo"), {}, LocaleFormat::enUS());
    ASSERT_TRUE(check);
    EXPECT_EQ(check->payee, "");
    EXPECT_EQ(check->memo, "") << "the memo placeholder stands for no memo";
}

TEST(ComposeCheck, DateAndCheckNumberFollowTheOptionsAndLocale) {
    auto check = composeCheck(entry("1"), {}, LocaleFormat::enUS());
    EXPECT_EQ(check->date, "3/7/2026");
    EXPECT_EQ(check->checkNumber, "1001");
    EXPECT_EQ(check->memo, "Rent");

    LocaleFormat german;
    german.shortDatePattern = "dd.MM.yyyy";
    german.decimalSeparator = ',';
    // With numbers off, the number is still required and kept in checkNumberBox but printed blank.
    // The typed "1,50" is read with the locale's comma, yet numericAmount always uses a point.
    auto off = composeCheck(entry("1,50"), CheckOptions{false}, german);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->date, "07.03.2026");
    EXPECT_EQ(off->numericAmount, "1.50");
    EXPECT_EQ(off->checkNumber, "") << "the number is required but not printed";
    EXPECT_EQ(off->checkNumberBox, "1001");
}

// The fixed-pitch measurer at pitch 10 makes a character p pixels wide at p points, so every
// expectation below is a count of characters: "Twelve and no/100" is 17 characters, the words
// and cents of 987,654,321.99 are 101 and those of 2,147,483,647.99 are 114. At pitch 4 a
// character at p points is 0.4 p pixels, the total rounded down.
TEST(FitWrittenAmount, CutsOnlyAsterisksAndShrinksTheFontForLongWords) {
    // 18 characters of words and blank plus 84 asterisks, 102 characters in all.
    const std::string twelve = "Twelve and no/100 " + kStars;
    const std::string ten = "Ten and no/100 " + kStars;
    const std::string longWords = "Nine Hundred Eighty Seven Million Six Hundred Fifty Four Thousand Three Hundred "
                                  "Twenty One and 99/100";
    const std::string longest = "Two Thousand One Hundred Forty Seven Million Four Hundred Eighty Three Thousand "
                                "Six Hundred Forty Seven and 99/100";
    // These lengths are asserted first because every pixel count in the cases below is worked from
    // them.
    ASSERT_EQ(longWords.size(), 101u);
    ASSERT_EQ(longest.size(), 114u);
    struct Case {
        const char* name;
        std::string text;
        int length;
        int points; // the check text size
        int pitch;
        std::optional<FittedWrittenAmount> expected; // nothing: refused
    } cases[] = {
        // 59 characters of 10 pixels fit in 599; one more goes: 18 + 40 asterisks.
        {"short amount at full size", twelve, 599, 10, 10, FittedWrittenAmount{twelve.substr(0, 58), 10}},
        // 101 characters: 1010 pixels at 10 points, 909 at 9, 808 at 8; at 8 points 112
        // characters fit in 900, less one: the words, the blank and 9 asterisks.
        {"long amount shrunk", longWords + " " + kStars, 900, 10, 10,
         FittedWrittenAmount{longWords + " " + std::string(9, '*'), 8}},
        // 606 pixels at 6 points fit exactly; no blank, no asterisk, and the cents stay whole.
        {"words exactly as long as the line", longWords + " " + kStars, 606, 10, 10, FittedWrittenAmount{longWords, 6}},
        {"one pixel short at 6 points", longWords + " " + kStars, 605, 10, 10, std::nullopt},
        {"longest amount at the minimum length", longest + " " + kStars, 50, 10, 10, std::nullopt},
        {"longest amount at the full slider", longest + " " + kStars, 599, 10, 10, std::nullopt},
        // A size box at 0 prints at 8 points: 74 characters fit in 599, less one.
        {"size 0 counts as 8", twelve, 599, 0, 10, FittedWrittenAmount{twelve.substr(0, 73), 8}},
        // A size already below 6 is not enlarged: 17 characters at 5 points are 85 pixels.
        {"a 5-point font is never enlarged", twelve, 80, 5, 10, std::nullopt},
        {"a 5-point font that fits", twelve, 85, 5, 10, FittedWrittenAmount{"Twelve and no/100", 5}},
        // "Ten and no/100" at pitch 4: 56 pixels at 10 points, 50 at 9; 15 characters make 54.
        {"minimum length", ten, 50, 10, 4, FittedWrittenAmount{"Ten and no/100", 9}},
        {"length 49 counts as 50", ten, 49, 10, 4, FittedWrittenAmount{"Ten and no/100", 9}},
        {"length 0 counts as 50", ten, 0, 10, 4, FittedWrittenAmount{"Ten and no/100", 9}},
        {"negative length counts as 50", ten, -400, 10, 4, FittedWrittenAmount{"Ten and no/100", 9}},
        // 51 pixels: still 9 points; at 8 points 15 characters would have fitted (48 pixels).
        {"just above the minimum", ten, 51, 10, 4, FittedWrittenAmount{"Ten and no/100", 9}},
    };
    // Each case passes the slider length, the check text size and a fixed-pitch measurer. Read
    // together, the cases show the rule: the font shrinks one point at a time from the given size
    // (0 counts as 8) until the words and cents fit, never below 6 points and never enlarged.
    // Asterisks are then cut to fit, and lengths under 50 count as 50. At pitch 4, "Ten and
    // no/100" takes 14 × 0.4 × 9 = 50.4 pixels, rounded down to 50, so it fits at 9 points, while
    // the blank that would follow makes 54.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fitted =
            fitWrittenAmount(c.text, c.length, FontSpec{"Verdana", c.points}, test::FixedPitchMeasurer(c.pitch));
        // An empty expectation means refusal. Every refusal carries the Refused code and the
        // WrittenAmountTooLong message, and continue skips the value checks for that case.
        if (!c.expected) {
            ASSERT_FALSE(fitted);
            EXPECT_EQ(fitted.error().code, ErrorCode::Refused);
            EXPECT_EQ(fitted.error().detail, EntryMessage::WrittenAmountTooLong);
            continue;
        }
        ASSERT_TRUE(fitted) << fitted.error().detail;
        EXPECT_EQ(fitted->text, c.expected->text);
        EXPECT_EQ(fitted->points, c.expected->points);
    }
}

// The refusal must name the slider and the layout editor word for word, so the user is told what
// to change.
TEST(FitWrittenAmount, TheRefusalNamesTheLengthSlider) {
    const std::string message = EntryMessage::WrittenAmountTooLong;
    EXPECT_NE(message.find("\"Written amount trailing *** length\" slider"), std::string::npos);
    EXPECT_NE(message.find("layout editor"), std::string::npos);
}

TEST(ComposeCheckForPrint, CarriesTheFittedTextAndSizeAndRefusesTheEntryFirst) {
    const test::FixedPitchMeasurer pitch10(10);
    const FontSpec font{"Verdana", 10};
    // At 10 pixels per point-character, the 101 characters of words take 808 pixels at 8 points,
    // which fit in 900. 900 / 8 = 112.5, so 112 characters fit; one fewer leaves 111: the words, a
    // blank and 9 asterisks. From index 80 that leaves the last 31 characters.
    auto check =
        composeCheckForPrint(entry("987654321.99"), CheckOptions{true}, LocaleFormat::enUS(), 900, font, pitch10);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->writtenAmountPoints, 8);
    EXPECT_EQ(check->writtenAmountFitted.size(), 111u);
    EXPECT_EQ(check->writtenAmountFitted.substr(80), "Twenty One and 99/100 *********");
    // The unfitted written amount stays beside the fitted one: 101 + 1 + 84 = 186 characters.
    EXPECT_EQ(check->writtenAmount.size(), 101u + 1 + 84);

    auto tooLong =
        composeCheckForPrint(entry("2147483647.99"), CheckOptions{true}, LocaleFormat::enUS(), 50, font, pitch10);
    ASSERT_FALSE(tooLong);
    EXPECT_EQ(tooLong.error().detail, EntryMessage::WrittenAmountTooLong);
    // The entry's own refusals come before the fitting's.
    auto noPayee = composeCheckForPrint(entry("2147483647.99", Placeholder::Payee), CheckOptions{true},
                                        LocaleFormat::enUS(), 50, font, pitch10);
    // The same too-long amount with the payee placeholder is refused for the payee, so the entry's
    // checks run before any fitting.
    ASSERT_FALSE(noPayee);
    EXPECT_EQ(noPayee.error().detail, EntryMessage::InvalidPayee);
}

// Only the first semicolon splits, so later ones stay in the memo. Without a semicolon the memo is
// the placeholder "Memo". Any memo is cut to 100 characters, as the 150-character case shows.
TEST(SplitPayeeMemo, SplitsAtTheFirstSemicolon) {
    struct Case {
        std::string text;
        std::string payee;
        std::string memo;
    } cases[] = {
        {"Acme", "Acme", "Memo"},        {"Acme;Account 42", "Acme", "Account 42"},
        {"Acme;a;b", "Acme", "a;b"},     {"Acme;", "Acme", ""},
        {";memo only", "", "memo only"}, {"Acme;" + std::string(150, 'm'), "Acme", std::string(100, 'm')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto split = splitPayeeMemo(c.text);
        EXPECT_EQ(split.payee, c.payee);
        EXPECT_EQ(split.memo, c.memo);
    }
}

// Nothing is returned for empty text, a lone sign or separator, more than two decimals, or a
// separator the locale does not use; "1,250" with a point fails this way. Leading zeros go ("007"
// becomes "7.00"), and a twenty-digit amount comes back whole with two decimals added.
TEST(FormatAmountBoxText, ShowsTwoDecimalsOnLeaving) {
    const struct {
        const char* typed;
        char separator;
        std::optional<std::string> shown;
    } cases[] = {
        {"25", '.', "25.00"},         {"25.5", '.', "25.50"},
        {"25.05", '.', "25.05"},      {"25.", '.', "25.00"},
        {".5", '.', "0.50"},          {"007", '.', "7.00"},
        {"0", '.', "0.00"},           {"-3", '.', "-3.00"},
        {"12,5", ',', "12,50"},       {"98765432109876543210", '.', "98765432109876543210.00"},
        {"", '.', std::nullopt},      {"-", '.', std::nullopt},
        {".", '.', std::nullopt},     {"12.345", '.', std::nullopt},
        {"1,250", '.', std::nullopt}, {"12.5", ',', std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(formatAmountBoxText(c.typed, c.separator), c.shown);
    }
}
