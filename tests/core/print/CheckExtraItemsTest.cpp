// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/CheckExtraItems.h"

#include "core/print/CheckReport.h"
#include "core/print/RecordingSurface.h"
#include "core/settings/ProfileFile.h"

#include <gtest/gtest.h>

using namespace fernvale;

namespace {

// Parses the text and unwraps the result, so each case starts from a profile the parser accepted.
ProfileFile profileOf(std::string_view text) {
    return ProfileFile::parse(text).value();
}

} // namespace

// The section's lines and the items they stand for, both ways.
TEST(CheckExtraItemsFile, ItemsAndTheirLinesReadBothWays) {
    // One case: a name for the trace, the body of the [CheckItems] section without its header, and
    // the list that body must read as.
    struct Case {
        const char* name;
        const char* lines;
        CheckExtraItems items;
    };
    // A line holds kind;left;top;points;font and, for a text only, the text. So
    // "Item1=Text;400;229;8;DejaVu Serif;VOID AFTER 90 DAYS" reads as left 400, top 229, DejaVu
    // Serif at 8 points. A text keeps everything after its fifth field, semicolons and bytes
    // outside ASCII included. A place may be negative, and an address line ends at its font.
    const Case cases[] = {
        {"none", "", {}},
        {"text and address",
         "Item1=Text;400;229;8;DejaVu Serif;VOID AFTER 90 DAYS\r\nItem2=Address;107;176;11;Liberation Mono\r\n",
         {{ExtraItemKind::FixedText, 400, 229, {"DejaVu Serif", 8}, "VOID AFTER 90 DAYS"},
          {ExtraItemKind::PayeeAddress, 107, 176, {"Liberation Mono", 11}, ""}}},
        {"a text with semicolons, code page 1252 and a negative place",
         "Item1=Text;-3;0;72;Sans;Caf\xe9; not; cashable\r\n",
         {{ExtraItemKind::FixedText, -3, 0, {"Sans", 72}, "Caf\xe9; not; cashable"}}},
        {"an empty text", "Item1=Text;1;2;3;Serif;\r\n", {{ExtraItemKind::FixedText, 1, 2, {"Serif", 3}, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The header is written with CRLF, like the lines, so that the serialized profile can be
        // compared with this text byte for byte.
        const std::string text = std::string("[CheckItems]\r\n") + c.lines;
        EXPECT_EQ(loadCheckExtraItems(profileOf(text)), c.items);
        ProfileFile written;
        // Storing into an empty profile and loading it back must give the same list, whatever form
        // the section text had.
        ASSERT_TRUE(storeCheckExtraItems(c.items, written));
        EXPECT_EQ(loadCheckExtraItems(written), c.items);
        // Only a non-empty list has its written text checked; what an empty list writes is not
        // compared.
        if (!c.items.empty()) {
            EXPECT_EQ(written.serialize(), text);
        }
    }
}

TEST(CheckExtraItemsFile, UnreadableItemsArePassedOverAndTheListEndsAtAGap) {
    const auto items = loadCheckExtraItems(profileOf("[CheckItems]\n"
                                                     "Item1=Picture;1;2;10;Sans\n" // no such kind
                                                     "Item2=Text;1;2;0;Sans;too small\n"
                                                     "Item3=Text;1;99999;10;Sans;too low\n"
                                                     "Item4=Address;1;2;10;\n" // no font
                                                     "Item5=Address;x;2;10;Sans\n"
                                                     "Item6=Address;5;6;10;Sans\n"
                                                     "Item8=Text;1;2;10;Sans;after the gap\n"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], (CheckExtraItem{ExtraItemKind::PayeeAddress, 5, 6, {"Sans", 10}, ""}));
}

// Storing replaces every item of the section, fewer included, and leaves the rest of the file;
// what cannot be stored leaves the profile as it was.
TEST(CheckExtraItemsFile, StoringReplacesTheItemsAndKeepsTheNeighbours) {
    // The section holds three items before the store and must hold one after it: Item2 and Item3
    // go, while [Printing] and [Other] keep their keys and CRLF endings.
    ProfileFile profile = profileOf("[Printing]\r\nPaper=A4\r\n[CheckItems]\r\nItem1=Text;1;2;3;Sans;a\r\n"
                                    "Item2=Text;1;2;3;Sans;b\r\nItem3=Text;1;2;3;Sans;c\r\n[Other]\r\nKey=1\r\n");
    const CheckExtraItems one = {{ExtraItemKind::PayeeAddress, 10, 20, {"Serif", 9}, ""}};
    ASSERT_TRUE(storeCheckExtraItems(one, profile));
    EXPECT_EQ(profile.serialize(),
              "[Printing]\r\nPaper=A4\r\n[CheckItems]\r\nItem1=Address;10;20;9;Serif\r\n[Other]\r\nKey=1\r\n");

    // A snapshot of the stored profile, so that each refused store below can be shown to change
    // nothing.
    const std::string before = profile.serialize();
    // These are a font with a semicolon, which would split into an extra field, a text with a line
    // break, and one item more than kMaxCheckExtraItems allows.
    const CheckExtraItems refused[] = {
        {{ExtraItemKind::FixedText, 1, 2, {"Odd;Face", 9}, "x"}},
        {{ExtraItemKind::FixedText, 1, 2, {"Serif", 9}, "two\nlines"}},
        CheckExtraItems(kMaxCheckExtraItems + 1, one.front()),
    };
    for (const auto& items : refused) {
        const Status stored = storeCheckExtraItems(items, profile);
        ASSERT_FALSE(stored);
        // Each refusal reports Malformed and leaves the whole profile as it was, not just the
        // section, so a store either writes every item or none.
        EXPECT_EQ(stored.error().code, ErrorCode::Malformed);
        EXPECT_EQ(profile.serialize(), before);
    }
}

// A fixed text ignores the address it is given. An address takes at most four of the five address
// lines. An empty address or a default-constructed item yields no lines.
TEST(CheckExtraItemLines, ATextPrintsItselfAndAnAddressItsFirstFourLines) {
    const CheckExtraItem text{ExtraItemKind::FixedText, 0, 0, {"Sans", 9}, "VOID"};
    const CheckExtraItem address{ExtraItemKind::PayeeAddress, 0, 0, {"Sans", 9}, "ignored"};
    const std::vector<std::string> five = {"Acme", "1 Main St", "Suite 2", "Springfield", "USA"};
    EXPECT_EQ(extraItemLines(text, five), std::vector<std::string>{"VOID"});
    EXPECT_EQ(extraItemLines(address, five), (std::vector<std::string>{"Acme", "1 Main St", "Suite 2", "Springfield"}));
    EXPECT_TRUE(extraItemLines(address, {}).empty());
    EXPECT_TRUE(extraItemLines(CheckExtraItem{}, five).empty());
}

// An extra item's last line ends where its place says, however many lines the address has: on
// the recording surface a line is 1.2 em high, so the text's rectangle reaches up from the item's
// bottom by that many lines. A payee without an address prints nothing there.
TEST(CheckExtraItemsPrint, TheLastLineEndsAtTheItemsPlace) {
    const int dpi = 600;
    // The test runs once with a three-line address and once with none; the fixed text must land in
    // the same place in both runs.
    for (const std::vector<std::string>& address :
         {std::vector<std::string>{"Acme", "1 Main St", "Springfield"}, std::vector<std::string>{}}) {
        SCOPED_TRACE(address.size());
        RecordingSurface surface(RecordingSurface::letterPage(dpi));
        surface.setMeasure([](const PrintFont& font, const DeviceRect& rect, std::string_view text, TextFlags,
                              const PageMetrics& metrics) {
            const int em = font.points * metrics.dpiY / 72;
            const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
            return DeviceRect{rect.left, rect.top, rect.left + em, rect.top + static_cast<int>(lines) * em * 6 / 5};
        });
        CheckReport check;
        CheckFormSettings settings;
        // The payee's top stands where the items' bottom is, for comparison.
        settings.boxes[static_cast<std::size_t>(CheckFieldId::Payee)].top = 300;
        settings.boxes[static_cast<std::size_t>(CheckFieldId::Payee)].left = 40;
        ComposedCheck composed;
        composed.payee = "Acme";
        // The text item shares the payee's place. The address item sits at left 500, away from it,
        // but its bottom is also at 300.
        const CheckExtraItems extras = {{ExtraItemKind::FixedText, 40, 300, {"Sans", 10}, "VOID AFTER 90 DAYS"},
                                        {ExtraItemKind::PayeeAddress, 500, 300, {"Sans", 12}, ""}};
        fillCheckForPrint(check, settings, FontSpec{"Sans", 10}, composed, "", extras, address);
        ASSERT_TRUE(check.report().print(surface));
        const auto* payee = surface.findText("Acme");
        const auto* text = surface.findText("VOID AFTER 90 DAYS");
        ASSERT_NE(payee, nullptr);
        ASSERT_NE(text, nullptr);
        // The text's bottom is at the item's place, and its top is one 10-point line above it: 300
        // pixels minus 99 dots.
        EXPECT_EQ(text->rect.bottom, payee->rect.top);
        EXPECT_EQ(text->rect.top, payee->rect.top - 10 * dpi / 72 * 6 / 5);
        EXPECT_EQ(text->rect.left, payee->rect.left);
        EXPECT_EQ(text->font.fontSpec(), (FontSpec{"Sans", 10}));
        const auto* lines = surface.findText("Acme\n1 Main St\nSpringfield");
        if (address.empty()) {
            EXPECT_EQ(lines, nullptr);
            // With no address lines, the address item (index 1) is hidden rather than printed
            // empty.
            EXPECT_FALSE(check.extraItem(1).visible);
            continue;
        }
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->rect.bottom, payee->rect.top);
        // Three 12-point lines are 3 * 120 = 360 dots above the bottom, so the block grows upward
        // from the item's place.
        EXPECT_EQ(lines->rect.top, payee->rect.top - 3 * (12 * dpi / 72 * 6 / 5));
        EXPECT_EQ(lines->font.fontSpec(), (FontSpec{"Sans", 12}));
    }
}
