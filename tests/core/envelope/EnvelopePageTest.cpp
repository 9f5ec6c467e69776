// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/envelope/EnvelopePage.h"

#include "core/envelope/AddressFiles.h"
#include "core/envelope/AddressList.h"

#include <array>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace fernvale;

namespace {

using Lines = std::vector<std::string>;
using Texts = std::array<std::string, kEnvelopeLineCount>;

// Every character is `pitch` pixels wide, the blank `blank` pixels; an empty text measures as
// one blank, as the window's measurer does.
class StubMeasurer : public TextMeasurer {
public:
    StubMeasurer(int pitch, int blank) : m_pitch(pitch), m_blank(blank) {}
    // An empty text measures as one blank; otherwise widths add up per character. For example,
    // "Bob" at pitch 7 is 21, and " " at blank 50 is 50.
    int textWidth(std::string_view text) const override {
        if (text.empty())
            return m_blank;
        int width = 0;
        for (const char c : text)
            width += c == ' ' ? m_blank : m_pitch;
        return width;
    }

private:
    int m_pitch;
    int m_blank;
};

// The default centres match the EnvelopeSettings defaults checked in
// SettingsPickTheCentreOfTheChosenSize, so a case only names the ones it changes.
EnvelopeSettings settingsFor(EnvelopeSize size, bool landscape, int number10Centre = 460, int number6Centre = 338) {
    EnvelopeSettings settings;
    settings.size = size;
    settings.landscape = landscape;
    settings.number10Centre = number10Centre;
    settings.number6Centre = number6Centre;
    return settings;
}

// box is the send-to or return box as lines. pitch and blank set the stub measurer. texts are the
// four printed lines, and blockWidth and left are shared by all four.
struct PageCase {
    const char* name;
    EnvelopeSide side;
    EnvelopeSettings settings;
    Lines box;
    int pitch;
    int blank;
    Texts texts;
    int blockWidth;
    int left;
};

// Only the first four box lines are printed and measured, and missing ones print as "". The block
// is as wide as the widest non-empty line, and every line starts at centre − width / 2. Both sides
// take the centre of the chosen size: 460 for Number10, and 338 for Number6AndThreeQuarters, where
// 338 − 55 gives 283 and 338 − 50 gives 288. In the last case, 999'984 is 999'999 − 30 / 2.
const PageCase kPageCases[] = {
    // "Springfield" is 11 × 10 = 110 wide: 460 − 55.
    {"send-to lines centred on the widest",
     EnvelopeSide::SendTo,
     settingsFor(EnvelopeSize::Number10, false),
     {"Ann Smith", "1 Elm St", "Springfield"},
     10,
     10,
     {"Ann Smith", "1 Elm St", "Springfield", ""},
     110,
     405},
    {"a fifth line is not printed and does not widen the block",
     EnvelopeSide::SendTo,
     settingsFor(EnvelopeSize::Number10, false),
     {"Dora Lee", "4 Pine Rd", "", "Shelbyville", "Springfield Heights IL 62565"},
     10,
     10,
     {"Dora Lee", "4 Pine Rd", "", "Shelbyville"},
     110,
     405},
    // 3 × 7 = 21; 21 div 2 = 10.
    {"odd width",
     EnvelopeSide::SendTo,
     settingsFor(EnvelopeSize::Number10, false),
     {"Bob"},
     7,
     7,
     {"Bob", "", "", ""},
     21,
     450},
    // A blank is 50 wide here: measuring the empty items would give w = 50 and left 435.
    {"empty items do not widen a one-line address",
     EnvelopeSide::SendTo,
     settingsFor(EnvelopeSize::Number10, false),
     {"", "Bob", ""},
     10,
     50,
     {"", "Bob", "", ""},
     30,
     445},
    {"blank lines are text and are measured",
     EnvelopeSide::SendTo,
     settingsFor(EnvelopeSize::Number10, false),
     {" ", ""},
     10,
     50,
     {" ", "", "", ""},
     50,
     435},
    {"3.625 x 6.5 centres on the Top box, landscape",
     EnvelopeSide::SendTo,
     settingsFor(EnvelopeSize::Number6AndThreeQuarters, true),
     {"Ann Smith", "1 Elm St", "Springfield"},
     10,
     10,
     {"Ann Smith", "1 Elm St", "Springfield", ""},
     110,
     283},
    // "9 Birch Ln" is 10 × 10 = 100 wide: 460 − 50.
    {"return address",
     EnvelopeSide::ReturnAddress,
     settingsFor(EnvelopeSize::Number10, false),
     {"Pat Doe", "9 Birch Ln"},
     10,
     10,
     {"Pat Doe", "9 Birch Ln", "", ""},
     100,
     410},
    {"return address, 3.625 x 6.5, landscape",
     EnvelopeSide::ReturnAddress,
     settingsFor(EnvelopeSize::Number6AndThreeQuarters, true),
     {"Pat Doe", "9 Birch Ln"},
     10,
     10,
     {"Pat Doe", "9 Birch Ln", "", ""},
     100,
     288},
    {"empty return address is an empty page at the centre",
     EnvelopeSide::ReturnAddress,
     settingsFor(EnvelopeSize::Number10, false),
     {},
     10,
     10,
     {"", "", "", ""},
     0,
     460},
    {"an empty centre box puts the block left of the band",
     EnvelopeSide::SendTo,
     settingsFor(EnvelopeSize::Number10, false, 0),
     {"Springfield"},
     10,
     10,
     {"Springfield", "", "", ""},
     110,
     -55},
    {"largest centre",
     EnvelopeSide::SendTo,
     settingsFor(EnvelopeSize::Number10, false, kMaxEnvelopeCentre),
     {"Bob"},
     10,
     10,
     {"Bob", "", "", ""},
     30,
     999'984},
};

} // namespace

// The expected fonts and line tops depend only on the side. Send-to lines are Arial 14 starting at
// 213, 22 apart; return lines are Arial 10 starting at 0, 15 apart.
TEST(EnvelopePage, LaysOutTheFourLinesOfOneSide) {
    const EnvelopeFont sendToFont{"Arial", 14, false};
    const EnvelopeFont returnFont{"Arial", 10, false};
    for (const auto& c : kPageCases) {
        SCOPED_TRACE(c.name);
        const StubMeasurer measurer(c.pitch, c.blank);
        const EnvelopePage page = layoutEnvelopePage(c.side, c.box, c.settings, measurer);

        const bool isSendTo = c.side == EnvelopeSide::SendTo;
        const std::array<int, kEnvelopeLineCount> tops = isSendTo
                                                             ? std::array<int, kEnvelopeLineCount>{213, 235, 257, 279}
                                                             : std::array<int, kEnvelopeLineCount>{0, 15, 30, 45};
        EXPECT_EQ(page.side, c.side);
        EXPECT_EQ(page.orientation,
                  c.settings.landscape ? EnvelopeOrientation::Landscape : EnvelopeOrientation::Portrait);
        EXPECT_EQ(page.blockWidth, c.blockWidth);
        for (std::size_t i = 0; i < kEnvelopeLineCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(page.lines[i].text, c.texts[i]);
            EXPECT_EQ(page.lines[i].font, isSendTo ? sendToFont : returnFont);
            EXPECT_EQ(page.lines[i].left, c.left);
            EXPECT_EQ(page.lines[i].top, tops[i]);
        }
    }
}

// "Shelbyville" (11 × 10 = 110) is the widest of the four printed lines; "IL 62565" is the fifth
// line and is not measured. The default settings give Number10 at 460, so the left edge is 460 −
// 55.
TEST(EnvelopePage, ChosenAddressOfFiveLinesPrintsItsFirstFour) {
    const Lines items = {"$Dora Lee", "4 Pine Rd", "Apt 5", "Shelbyville", "IL 62565", "$Ed"};
    const AddressChoice choice = chooseAddress(items, items[0], 0);
    ASSERT_FALSE(choice.isRefused);
    // The send-to box shows the lines and hands them back to Print.
    const Lines box = splitBoxText(joinBoxLines(choice.sendToLines));
    const EnvelopePage page = layoutEnvelopePage(EnvelopeSide::SendTo, box, EnvelopeSettings{}, StubMeasurer(10, 10));
    EXPECT_EQ(page.lines[0].text, "Dora Lee");
    EXPECT_EQ(page.lines[3].text, "Shelbyville");
    EXPECT_EQ(page.lines[0].left, 460 - 55);
}

// The left edge is centre − width / 2, with C++ division truncating toward zero: 45 / 2 is 22, so
// 10 gives −12, and −3 / 2 is −1, so it gives 11. The subtraction does not wrap around: results
// past either int end are held at kMin or kMax. For example, kMin − 1'073'741'823 gives kMin, and
// kMax + 1'073'741'824 gives kMax.
TEST(EnvelopePage, CentredLeftTruncatesTowardZero) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int centre;
        int width;
        int left;
    };
    const Case cases[] = {
        {460, 0, 460},
        {460, 1, 460},
        {460, 100, 410},
        {460, 101, 410},
        {338, 677, 0},
        {10, 45, -12},
        // Widths below zero do not come from a measurer; the division still truncates toward zero.
        {10, -3, 11},
        {-5, 3, -6},
        {-5, -3, -4},
        {0, kMax, -1'073'741'823},
        {0, kMin, 1'073'741'824},
        {kMax, kMax, 1'073'741'824},
        {kMax, kMin, kMax}, // 2'147'483'647 + 1'073'741'824 does not fit: held at the largest int
        {kMin, kMax, kMin},
        {kMin, 0, kMin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.centre) + " " + std::to_string(c.width));
        EXPECT_EQ(centredLeft(c.centre, c.width), c.left);
    }
}

TEST(EnvelopePage, CentreBoxValues) {
    struct Case {
        const char* text;
        int value;
        std::optional<ErrorCode> error;
    };
    // An empty box reads as 0. Only digits are allowed, with any number of leading zeros, and the
    // value can be at most 999'999. Anything larger is OutOfRange, even when it would not fit in
    // any integer type. A sign, blank or letter is Malformed.
    const Case cases[] = {
        {"", 0, std::nullopt},
        {"0", 0, std::nullopt},
        {"460", 460, std::nullopt},
        {"0338", 338, std::nullopt},
        {"99999", 99'999, std::nullopt},
        {"999999", 999'999, std::nullopt},
        {"000000000000000000000000042", 42, std::nullopt},
        {"1000000", 0, ErrorCode::OutOfRange},
        {"99999999999999999999999999", 0, ErrorCode::OutOfRange},
        {"-5", 0, ErrorCode::Malformed},
        {" 5", 0, ErrorCode::Malformed},
        {"4a", 0, ErrorCode::Malformed},
        {"+7", 0, ErrorCode::Malformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = parseCentreBox(c.text);
        if (c.error) {
            ASSERT_FALSE(value);
            EXPECT_EQ(value.error().code, *c.error);
        } else {
            ASSERT_TRUE(value);
            EXPECT_EQ(*value, c.value);
        }
    }
}

// centre() gives number10Centre or number6Centre depending on size. Here landscape is false
// throughout.
TEST(EnvelopePage, SettingsPickTheCentreOfTheChosenSize) {
    EXPECT_EQ(settingsFor(EnvelopeSize::Number10, false, 460, 338).centre(), 460);
    EXPECT_EQ(settingsFor(EnvelopeSize::Number6AndThreeQuarters, false, 460, 338).centre(), 338);
    const EnvelopeSettings defaults;
    EXPECT_EQ(defaults.size, EnvelopeSize::Number10);
    EXPECT_EQ(defaults.number10Centre, 460);
    EXPECT_EQ(defaults.number6Centre, 338);
    EXPECT_FALSE(defaults.landscape);
}

// An empty centre box keeps its size's design centre rather than centring the address on the
// envelope's left edge; a box holding something else is read as typed or refused.
TEST(EnvelopePage, EmptyCentreBoxesKeepTheDesignCentres) {
    struct Case {
        const char* number10Box;
        const char* number6Box;
        int number10;
        int number6;
        // read tells whether readCentreBoxes returned success.
        bool read;
    };
    // An empty box leaves that centre at its current value instead of the 0 that parseCentreBox
    // gives, while "0" does set 0. A refused box leaves its centre as it was.
    const Case cases[] = {
        {"", "", 460, 338, true}, {"", "300", 460, 300, true},  {"500", "", 500, 338, true},
        {"0", "0", 0, 0, true},   {"12x", "", 460, 338, false}, {"", "1000000", 460, 338, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number10Box) + " / " + c.number6Box);
        EnvelopeSettings settings;
        const Status read = readCentreBoxes(settings, c.number10Box, c.number6Box);
        EXPECT_EQ(bool(read), c.read);
        // A refused box changes nothing.
        EXPECT_EQ(settings.number10Centre, c.number10);
        EXPECT_EQ(settings.number6Centre, c.number6);
    }
}

// Starting state: send-to ticked, return address not. Ticking one box unticks the other, but
// unticking one does not tick the other, so both can be off.
TEST(EnvelopePrint, TickingOneChoiceUnticksTheOther) {
    struct Step {
        bool isSendTo; // which box is clicked
        bool ticked;
        bool sendTo;
        bool returnAddress;
    };
    const Step steps[] = {
        {false, true, false, true},   // ticking "Return Address:" unticks "Send To Address:"
        {false, false, false, false}, // unticking leaves the other off: both off
        {true, true, true, false},    {true, false, false, false},
        {true, true, true, false},    {false, true, false, true},
    };
    EnvelopePrintChoices choices;
    EXPECT_TRUE(choices.isSendTo());
    EXPECT_FALSE(choices.isReturnAddress());
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Step& s = steps[i];
        if (s.isSendTo)
            choices.setSendTo(s.ticked);
        else
            choices.setReturnAddress(s.ticked);
        EXPECT_EQ(choices.isSendTo(), s.sendTo);
        EXPECT_EQ(choices.isReturnAddress(), s.returnAddress);
    }
}

// A default EnvelopePrintChoices is send-to. The other two are built by ticking the return
// address, which unticks send-to, or by unticking send-to.
TEST(EnvelopePrint, PlanFollowsTheChoices) {
    EnvelopePrintChoices sendTo;
    EnvelopePrintChoices returnAddress;
    returnAddress.setReturnAddress(true);
    EnvelopePrintChoices neither;
    neither.setSendTo(false);

    struct Case {
        const char* name;
        EnvelopePrintChoices choices;
        Lines sendToBox;
        EnvelopePrintPlan plan;
    };
    // A plan is a refused flag and the sides to print. Send-to is refused only when the box has no
    // lines at all, and one empty line is not empty. The return address prints without looking at
    // the send-to box. With neither ticked, nothing is printed and nothing is refused.
    const Case cases[] = {
        {"empty send-to box is refused", sendTo, {}, {true, {}}},
        {"blank lines are not empty", sendTo, {""}, {false, {EnvelopeSide::SendTo}}},
        {"send-to address", sendTo, {"Ann"}, {false, {EnvelopeSide::SendTo}}},
        {"return address ignores the empty send-to box", returnAddress, {}, {false, {EnvelopeSide::ReturnAddress}}},
        {"neither ticked prints nothing and says nothing", neither, {}, {false, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planEnvelopePrint(c.choices, c.sendToBox), c.plan);
    }
}
