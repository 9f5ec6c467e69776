#include "core/check/CheckComposer.h"

#include "support/FixedPitchMeasurer.h"

#include <gtest/gtest.h>

using namespace fernvale;

namespace {

const std::string kStars(84, '*');

CheckEntry entry(std::string amount, std::string payee = "Acme", std::string memo = "Rent",
                 std::string number = "1001") {
    return CheckEntry{std::move(amount), std::move(payee), std::move(memo), std::move(number), Date{2026, 3, 7}};
}

} // namespace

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
        ASSERT_FALSE(check);
        EXPECT_EQ(check.error().code, c.code);
        if (c.message) {
            EXPECT_EQ(check.error().detail, c.message);
        }
    }
}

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
    auto off = composeCheck(entry("1,50"), CheckOptions{false}, german);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->date, "07.03.2026");
    EXPECT_EQ(off->numericAmount, "1.50");
    EXPECT_EQ(off->checkNumber, "") << "the number is required but not printed";
    EXPECT_EQ(off->checkNumberBox, "1001");
}

TEST(FitWrittenAmount, KeepsTheLongestFittingBeginningLessOneCharacter) {
    const test::FixedPitchMeasurer pitch10(10);
    const std::string text = "Twelve and no/100 " + kStars;
    struct Case {
        int length;
        std::size_t kept;
    } cases[] = {
        {599, 58},                                      // 59 characters fit, one more is removed
        {50, 4},                                        // "Twel" (5 fit, less one)
        {55, 4},   {60, 5},   {10000, text.size() - 1}, // it fitted already; the last character still goes
        {9, 0},                                         // narrower than one character
        {0, 0},    {-400, 0},                           // a hostile length from prefs.dat still ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(fitWrittenAmount(text, c.length, pitch10), text.substr(0, c.kept));
    }
}

TEST(FitWrittenAmount, ALargerFontLeavesFewerAsterisks) {
    const std::string text = "Twelve and no/100 " + kStars;
    const auto small = fitWrittenAmount(text, 599, test::FixedPitchMeasurer(7));
    const auto large = fitWrittenAmount(text, 599, test::FixedPitchMeasurer(12));
    EXPECT_GT(small.size(), large.size());
    EXPECT_EQ(large.size(), 48u);
}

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
