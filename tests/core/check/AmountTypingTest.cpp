// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/check/AmountTyping.h"

#include <gtest/gtest.h>
#include <string>

using namespace fernvale;

namespace {

// The box as a failure shows it: "text" at start+length.
std::string shown(const AmountBoxEdit& box) {
    return '"' + box.text + "\" at " + std::to_string(box.start) + '+' + std::to_string(box.length);
}

// Types keys one by one as the box would, counting the refused ones.
struct Typed {
    AmountBoxEdit box;
    int refused{0};
};

Typed typeKeys(AmountBoxEdit box, const std::string& keys, char separator = '.') {
    Typed typed{std::move(box), 0};
    for (char key : keys) {
        auto result = typeIntoAmountBox(typed.box, key, separator);
        if (!result) {
            ADD_FAILURE() << "key '" << key << "' left to the box";
            continue;
        }
        typed.box = result->edit;
        typed.refused += result->refused ? 1 : 0;
    }
    return typed;
}

} // namespace

TEST(AmountTyping, TypingAnAmountAtEveryCaretOfTheShownZeroGivesThatAmountOrSaysSo) {
    // "0.00" as the box shows it, the caret put anywhere by a click, then "42.50" typed.
    struct Case {
        int caret;
        const char* result;
        int refused;
    } cases[] = {
        {0, "42.50", 0}, // before the 0: the click that once gave 42500.00
        {1, "42.50", 0}, // after the 0
        {2, "42.50", 0}, // after the point: 4 and 2 overwrite the cents, the point moves past them
        {3, "4.50", 1},  // 4 overwrites the last cent, 2 has no room and is refused
        {4, "0.50", 2},  // both dollar digits are refused at the end of full cents
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caret);
        const Typed typed = typeKeys({"0.00", c.caret, 0}, "42.50");
        EXPECT_EQ(typed.box.text, c.result);
        EXPECT_EQ(typed.refused, c.refused);
        // Nothing typed is ever multiplied: the result never exceeds what was typed.
        EXPECT_LE(std::stod(typed.box.text), 42.50);
    }
    // Selected on focus, as a Tab into the box leaves it: plain replacement.
    EXPECT_EQ(typeKeys({"0.00", 0, 4}, "42.50").box.text, "42.50");
    EXPECT_EQ(typeKeys({"", 0, 0}, "42.50").box.text, "42.50");
}

TEST(AmountTyping, EachKeyLeavesTheCaretAndSelectionWhereTheNextKeyBelongs) {
    struct Case {
        AmountBoxEdit before;
        char key;
        AmountBoxEdit after;
        bool refused;
    } cases[] = {
        // The lone zero of the dollars is replaced, other leading zeros go.
        {{"0.00", 0, 0}, '7', {"7.00", 1, 0}, false},
        {{"0.00", 1, 0}, '7', {"7.00", 1, 0}, false},
        {{"5.00", 0, 0}, '0', {"5.00", 0, 0}, false},
        {{"-0.00", 1, 0}, '3', {"-3.00", 2, 0}, false},
        {{"12.00", 1, 0}, '9', {"192.00", 2, 0}, false},
        // The separator typed in the dollars ends them at the caret and selects the cents.
        {{"420.00", 2, 0}, '.', {"42.00", 3, 2}, false},
        {{"42.50", 2, 0}, '.', {"42.50", 3, 2}, false},
        {{"42.50", 0, 0}, '.', {".50", 1, 2}, false},
        {{"-7.00", 0, 0}, '.', {"-.00", 2, 2}, false},
        // Typed among the cents, the cents before the caret join the dollars.
        {{"0.42", 4, 0}, '.', {"42.", 3, 0}, false},
        {{"42.5", 4, 0}, '.', {"425.", 4, 0}, false},
        {{"42.50", 4, 0}, '.', {"425.0", 4, 1}, false},
        // Without a separator it goes where it is typed, unless that leaves three decimals.
        {{"1234", 2, 0}, '.', {"12.34", 3, 0}, false},
        {{"1234", 1, 0}, '.', {"1234", 1, 0}, true},
        // Cents: inserted while there is room, overwritten when full, refused at the end.
        {{"42.", 3, 0}, '5', {"42.5", 4, 0}, false},
        {{"42.50", 3, 0}, '7', {"42.70", 4, 0}, false},
        {{"42.50", 4, 0}, '7', {"42.57", 5, 0}, false},
        {{"42.50", 5, 0}, '7', {"42.50", 5, 0}, true},
        {{"42.50", 4, 1}, '7', {"42.57", 5, 0}, false},
        // A selection is replaced, the separator in it included.
        {{"42.50", 1, 3}, '.', {"4.0", 2, 0}, false},
        {{"42.50", 0, 5}, '9', {"9", 1, 0}, false},
        // Before a leading minus nothing can go.
        {{"-5", 0, 0}, '3', {"-5", 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.text + " at " + std::to_string(c.before.start) + "+" + std::to_string(c.before.length) +
                     " typed " + c.key);
        const auto result = typeIntoAmountBox(c.before, c.key, '.');
        ASSERT_TRUE(result);
        EXPECT_EQ(shown(result->edit), shown(c.after));
        EXPECT_EQ(result->refused, c.refused);
    }
}

TEST(AmountTyping, FollowsTheLocaleSeparatorAndLeavesOtherKeysToTheBox) {
    EXPECT_EQ(typeKeys({"0,00", 0, 0}, "42,50", ',').box.text, "42,50");
    // With "," as the separator, "." is any other key.
    EXPECT_FALSE(typeIntoAmountBox({"0,00", 0, 0}, '.', ','));
    for (char key : {'-', 'a', ' ', '+'})
        EXPECT_FALSE(typeIntoAmountBox({"0.00", 0, 0}, key, '.'));
    // A selection outside the text is not guessed at.
    EXPECT_FALSE(typeIntoAmountBox({"0.00", 3, 4}, '1', '.'));
}
