// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/TextLinePrinter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace fernvale;

namespace {

// A page of fixed-pitch text: every character `pitch` pixels wide, lines `height` high.
class RecordingLineDevice : public LineDevice {
public:
    // One recorded drawText call, tagged with the page current at that moment. The defaulted ==
    // lets a whole vector of them be compared against an expected list.
    struct Drawn {
        int page;
        int x;
        int y;
        std::string text;
        friend bool operator==(const Drawn&, const Drawn&) = default;
    };

    // With the default pitch of 10 and line height of 12, the tests' coordinates come out as
    // multiples of 10 across and steps of 12 or 14 down.
    RecordingLineDevice(int width, int height, int pitch = 10, int lineHeight = 12)
        : m_width(width), m_height(height), m_pitch(pitch), m_lineHeight(lineHeight) {}

    // Sets the page to 1 so that text drawn before any newPage is recorded on page 1. The begun
    // count lets a test check that the document was opened exactly once.
    Status beginDocument() override {
        ++begun;
        page = 1;
        return Ok{};
    }
    Status endDocument() override {
        ++ended;
        return Ok{};
    }
    Status newPage() override {
        ++page;
        return Ok{};
    }
    int pageWidth() const override { return m_width; }
    int pageHeight() const override { return m_height; }
    int lineHeight() const override { return m_lineHeight; }
    int averageCharWidth() const override { return m_pitch; }
    // Width is length times pitch. Every call is counted in `measured`, which is mutable because
    // this override is const, so a test can put a ceiling on how often the printer measures.
    int textWidth(std::string_view text) const override {
        ++measured;
        return static_cast<int>(text.size()) * m_pitch;
    }
    // The view is copied into a std::string because the caller's buffer need not outlive the call.
    void drawText(int x, int y, std::string_view text) override { drawn.push_back({page, x, y, std::string(text)}); }

    int begun = 0;
    int ended = 0;
    int page = 0;
    mutable long measured = 0;
    std::vector<Drawn> drawn;

private:
    int m_width;
    int m_height;
    int m_pitch;
    int m_lineHeight;
};

using Drawn = RecordingLineDevice::Drawn;

} // namespace

// An empty line draws nothing and moves down by the font height alone; any other line, even a lone
// space, is drawn and moves down by 12 + 2. Traced: "" takes y from 0 to 12, "first" is drawn at
// 12 and leaves 26, " " is drawn at 26 and leaves 40.
TEST(TextLinePrinter, LinesAdvanceByTextHeightPlusTwoOrTheFontHeightWhenEmpty) {
    RecordingLineDevice device(1000, 1000);
    TextLinePrinter printer(device);
    ASSERT_TRUE(printer.open());
    EXPECT_TRUE(printer.writeLine(""));
    EXPECT_TRUE(printer.writeLine("first"));
    EXPECT_TRUE(printer.writeLine(" "));
    EXPECT_TRUE(printer.writeLine("second"));
    ASSERT_TRUE(printer.close());
    EXPECT_EQ(device.begun, 1);
    EXPECT_EQ(device.ended, 1);
    const std::vector<Drawn> expected = {{1, 0, 12, "first"}, {1, 0, 26, " "}, {1, 0, 40, "second"}};
    EXPECT_EQ(device.drawn, expected);
}

// A page 100 wide at pitch 10 holds ten characters. The 36 characters split 10/10/10/6 at y 0, 14,
// 28 and 42. A line of exactly ten characters still fits whole at 56.
TEST(TextLinePrinter, WideLinesAreCutBackAndContinueOnTheNextLine) {
    RecordingLineDevice device(100, 1000); // ten characters a line
    TextLinePrinter printer(device);
    ASSERT_TRUE(printer.open());
    EXPECT_TRUE(printer.writeLine("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_TRUE(printer.writeLine("0123456789"));
    EXPECT_TRUE(printer.writeLine("after"));
    EXPECT_TRUE(printer.close());
    const std::vector<Drawn> expected = {
        {1, 0, 0, "0123456789"}, {1, 0, 14, "ABCDEFGHIJ"}, {1, 0, 28, "KLMNOPQRST"},
        {1, 0, 42, "UVWXYZ"},    {1, 0, 56, "0123456789"}, {1, 0, 70, "after"},
    };
    EXPECT_EQ(device.drawn, expected);
}

// L5 is drawn at 70 and leaves the next y at 84, beyond 100 - 24 = 76, so L6 opens page 2 at y 0.
TEST(TextLinePrinter, ANewPageStartsWhenTwoMoreLinesWouldNotFit) {
    // Page 100 high, lines 14 apart: a line ending at y > 100 - 24 breaks the page.
    RecordingLineDevice device(1000, 100);
    TextLinePrinter printer(device);
    ASSERT_TRUE(printer.open());
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(printer.writeLine("L" + std::to_string(i)));
    EXPECT_TRUE(printer.close());
    std::vector<int> pages;
    std::vector<int> ys;
    for (const Drawn& d : device.drawn) {
        pages.push_back(d.page);
        ys.push_back(d.y);
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2}));
    EXPECT_EQ(ys, (std::vector<int>{0, 14, 28, 42, 56, 70, 0, 14}));
    EXPECT_EQ(printer.pageCount(), 2);
}

// Empty lines never break the page: they carry y to 98 and "x" is drawn there, though it ends past
// 100. The trailing "" leaves the page at 1, so newPage was never called.
TEST(TextLinePrinter, EmptyLinesUseTheWholePageAndNoEmptyLastPageIsMade) {
    RecordingLineDevice device(1000, 100);
    TextLinePrinter printer(device);
    ASSERT_TRUE(printer.open());
    EXPECT_TRUE(printer.writeLine("top"));
    for (int i = 0; i < 7; ++i) // y = 14 + 7 * 12 = 98: still on the page
        EXPECT_TRUE(printer.writeLine(""));
    EXPECT_TRUE(printer.writeLine("x"));
    EXPECT_EQ(device.drawn.back(), (Drawn{1, 0, 98, "x"}));
    EXPECT_TRUE(printer.writeLine("")); // the page break after "x" waits for something to print
    EXPECT_TRUE(printer.close());
    EXPECT_EQ(device.page, 1);
}

// The tab stops fall every 80 px. "ab" ends at 20 and the tab moves to 80; "c" ends at 90 and two
// tabs move to 160, then 240. Text after a form feed starts at the top of the next page. A lone
// "\f" leaves an empty remainder, which adds 12, so "last" lands at 12 on page 3.
TEST(TextLinePrinter, TabsAndFormFeeds) {
    RecordingLineDevice device(1000, 1000);
    TextLinePrinter printer(device);
    ASSERT_TRUE(printer.open());
    EXPECT_TRUE(printer.writeLine("ab\tc\t\td"));
    EXPECT_TRUE(printer.writeLine("before\fafter"));
    EXPECT_TRUE(printer.writeLine("\f"));
    EXPECT_TRUE(printer.writeLine("last"));
    EXPECT_TRUE(printer.close());
    const std::vector<Drawn> expected = {
        {1, 0, 0, "ab"},      {1, 80, 0, "c"},    {1, 240, 0, "d"},
        {1, 0, 14, "before"}, {2, 0, 0, "after"}, {3, 0, 12, "last"},
    };
    EXPECT_EQ(device.drawn, expected);
}

// 100,000 characters at 100 to a line give 1,000 lines. The page is tall enough that no break
// occurs.
TEST(TextLinePrinter, AHugeLineCostsOnlyWhatItPrints) {
    RecordingLineDevice device(1000, 1'000'000'000);
    TextLinePrinter printer(device);
    ASSERT_TRUE(printer.open());
    EXPECT_TRUE(printer.writeLine(std::string(100'000, 'w')));
    EXPECT_TRUE(printer.close());
    EXPECT_EQ(device.drawn.size(), 1000u);
    EXPECT_LT(device.measured, 100'000); // not a measurement per character
}

// The page is 5 wide but a character is 10, so each character goes on a line of its own. Splitting
// still makes progress of at least one character.
TEST(TextLinePrinter, ACharacterWiderThanThePageStillPrintsAlone) {
    RecordingLineDevice device(5, 1000);
    TextLinePrinter printer(device);
    ASSERT_TRUE(printer.open());
    EXPECT_TRUE(printer.writeLine("ab"));
    EXPECT_TRUE(printer.close());
    EXPECT_EQ(device.drawn, (std::vector<Drawn>{{1, 0, 0, "a"}, {1, 0, 14, "b"}}));
}

// Before open(), both writeLine and close report failure and nothing reaches the device.
TEST(TextLinePrinter, RefusesLinesWhenNotOpen) {
    RecordingLineDevice device(100, 100);
    TextLinePrinter printer(device);
    EXPECT_FALSE(printer.writeLine("x"));
    EXPECT_FALSE(printer.close());
    EXPECT_TRUE(device.drawn.empty());
}
