// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/envelope/AddressList.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace fernvale;

namespace {

using Lines = std::vector<std::string>;

// Two unmarked lines, then five addresses: one whose marker is not its first character, one of a
// single line directly followed by the next marked line, and a last one of five lines.
const Lines kItems = {
    "Friends:",    // 0
    "(unsorted)",  // 1
    "$Ann Smith",  // 2
    "1 Elm St",    // 3
    "Springfield", // 4
    "x$Bob Jones", // 5
    "2 Oak Ave",   // 6
    "$Carl",       // 7
    "$",           // 8
    "no name",     // 9
    "$Dora Lee",   // 10
    "4 Pine Rd",   // 11
    "",            // 12
    "Shelbyville", // 13
    "IL 62565",    // 14
};

// fieldText is the text in the field, and chosen is the picked item index; nullopt stands for text
// that was typed. sendTo is what the send-to box must then hold.
struct ChoiceCase {
    const char* name;
    std::string fieldText;
    std::optional<std::size_t> chosen;
    bool isRefused;
    Lines sendTo;
};

// A chosen index inside the list picks items[chosen]. If that item holds '$' anywhere, the address
// runs up to the next line holding '$', and its first line loses its first character, marker or
// not. An unmarked item is refused with no lines. With no index, or an index past the list, only
// the field text counts: without '$' it is refused, and with '$' the result is one empty line
// followed by the items before the first marked line.
const ChoiceCase kChoiceCases[] = {
    {"an address runs to the next marked line", "$Ann Smith", 2, false, {"Ann Smith", "1 Elm St", "Springfield"}},
    {"a marker not in front still starts an address; the first character goes",
     "x$Bob Jones",
     5,
     false,
     {"$Bob Jones", "2 Oak Ave"}},
    {"an address followed directly by a marked line has one line", "$Carl", 7, false, {"Carl"}},
    {"a bare marker gives an empty first line", "$", 8, false, {"", "no name"}},
    {"the last address runs to the end, blank lines included",
     "$Dora Lee",
     10,
     false,
     {"Dora Lee", "4 Pine Rd", "", "Shelbyville", "IL 62565"}},
    {"an unmarked line before the first address is refused", "Friends:", 0, true, {}},
    {"an unmarked line inside an address is refused", "1 Elm St", 3, true, {}},
    {"typed text without a marker is refused", "Ann", std::nullopt, true, {}},
    {"the prompt itself is refused", "Address List", std::nullopt, true, {}},
    {"typed text with a marker takes the lines before the first address",
     "$Ann Smith",
     std::nullopt,
     false,
     {"", "Friends:", "(unsorted)"}},
    {"typed marker anywhere counts", "Ann $", std::nullopt, false, {"", "Friends:", "(unsorted)"}},
    {"an index past the list counts as typed", "$Ann Smith", 99, false, {"", "Friends:", "(unsorted)"}},
};

} // namespace

TEST(AddressList, ChoosingFillsTheSendToBoxWithOneAddress) {
    for (const auto& c : kChoiceCases) {
        SCOPED_TRACE(c.name);
        const AddressChoice choice = chooseAddress(kItems, c.fieldText, c.chosen);
        EXPECT_EQ(choice.isRefused, c.isRefused);
        EXPECT_EQ(choice.sendToLines, c.sendTo);
    }
}

TEST(AddressList, TypedMarkerInAListThatStartsWithAnAddressGivesOneEmptyLine) {
    const Lines items = {"$Ann", "Elm St"};
    // With no lines before the first address, a typed marker gives only the one empty line, and so
    // does an empty list.
    EXPECT_EQ(chooseAddress(items, "$", std::nullopt), (AddressChoice{false, {""}}));
    EXPECT_EQ(chooseAddress({}, "$", std::nullopt), (AddressChoice{false, {""}}));
}

TEST(AddressList, ListsEveryAddressInOrder) {
    const std::vector<ListedAddress> expected = {
        {2, {"Ann Smith", "1 Elm St", "Springfield"}},
        {5, {"$Bob Jones", "2 Oak Ave"}},
        {7, {"Carl"}},
        {8, {"", "no name"}},
        {10, {"Dora Lee", "4 Pine Rd", "", "Shelbyville", "IL 62565"}},
    };
    EXPECT_EQ(listAddresses(kItems), expected);
}

TEST(AddressList, OddFiles) {
    struct Case {
        const char* name;
        Lines items;
        std::vector<ListedAddress> addresses;
    };
    // A '$' anywhere in a line starts an address, so "Suite $5" opens one and loses its 'S'. A
    // marker on the last line gives an address of one empty line.
    const Case cases[] = {
        {"empty file", {}, {}},
        {"no marker: lines that belong to no address", {"Ann", "Elm St"}, {}},
        {"marker on the last line", {"Ann", "Elm St", "$"}, {{2, {""}}}},
        {"only empty lines", {"", "", ""}, {}},
        {"every line marked", {"$a", "$b", "$c"}, {{0, {"a"}}, {1, {"b"}}, {2, {"c"}}}},
        {"dollar amount in a street line starts an address",
         {"$Ann", "Suite $5", "Town"},
         {{0, {"Ann"}}, {1, {"uite $5", "Town"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listAddresses(c.items), c.addresses);
    }
}
