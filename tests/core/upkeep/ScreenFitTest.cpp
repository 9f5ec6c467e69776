// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/upkeep/ScreenFit.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

using namespace fernvale;

TEST(ScreenFit, PlacesARestoredWindowWhollyOnItsScreenWhereItFits) {
    // A 1920 x 1080 primary screen with a 1280 x 1024 screen to its right, and a 1366 x 768
    // laptop screen at 150 % and at 200 % (911 x 512 and 683 x 384 in Qt's pixels).
    const std::vector<ScreenRect> twoScreens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const std::vector<ScreenRect> primaryOnly{{0, 0, 1920, 1080}};
    const std::vector<ScreenRect> leftOfPrimary{{0, 0, 1920, 1080}, {-1280, 56, 1280, 1024}};
    const std::vector<ScreenRect> laptop150{{0, 0, 911, 512}};
    const std::vector<ScreenRect> laptop200{{0, 0, 683, 384}};
    const ScreenSize fixed{884, 473}; // the main window with its frame, which has one size only
    struct Case {
        const char* name;
        std::vector<ScreenRect> screens;
        ScreenRect frame;
        ScreenSize smallest;
        ScreenRect expected;
    } cases[] = {
        {"inside the primary screen", twoScreens, {100, 100, 884, 473}, fixed, {100, 100, 884, 473}},
        {"inside the second screen", twoScreens, {2000, 500, 884, 473}, fixed, {2000, 500, 884, 473}},
        {"at the desktop's corner", primaryOnly, {0, 0, 884, 473}, fixed, {0, 0, 884, 473}},
        {"filling the screen exactly", laptop200, {0, 0, 683, 384}, {683, 384}, {0, 0, 683, 384}},
        // Placed at 248,154 at 100 %, opened at 150 %: the lower right corner was off the screen.
        {"lower right corner off a scaled screen", laptop150, {248, 154, 884, 473}, fixed, {27, 39, 884, 473}},
        {"one pixel over the right edge", primaryOnly, {1037, 300, 884, 473}, fixed, {1036, 300, 884, 473}},
        {"over the bottom edge", primaryOnly, {300, 1070, 400, 300}, {400, 300}, {300, 780, 400, 300}},
        {"title bar above the screen", primaryOnly, {300, -10, 884, 473}, fixed, {300, 0, 884, 473}},
        {"far above", primaryOnly, {300, -900, 884, 473}, fixed, {300, 0, 884, 473}},
        // Across two screens it goes wholly onto the one holding more of it, not the primary.
        {"mostly on the second screen", twoScreens, {1500, 100, 884, 473}, fixed, {1920, 100, 884, 473}},
        {"mostly on the primary screen", twoScreens, {1400, 100, 884, 473}, fixed, {1036, 100, 884, 473}},
        {"over the second screen's bottom", twoScreens, {2100, 900, 884, 473}, fixed, {2100, 551, 884, 473}},
        {"off the left screen's left edge", leftOfPrimary, {-1400, 200, 884, 473}, fixed, {-1280, 200, 884, 473}},
        {"right of every screen", twoScreens, {4000, 100, 400, 300}, {400, 300}, {2800, 100, 400, 300}},
        {"second screen unplugged", primaryOnly, {2000, 500, 884, 473}, fixed, {1036, 500, 884, 473}},
        {"a screen left of the primary is gone", primaryOnly, {-1600, 200, 884, 473}, fixed, {0, 200, 884, 473}},
        {"stored near the end of int", primaryOnly, {INT_MAX - 10, INT_MIN + 10, 884, 473}, fixed, {1036, 0, 884, 473}},
        // Too large: a window that can shrink takes the screen's size, never less than its
        // smallest; one that cannot keeps its size with its top-left corner on the screen.
        {"fixed size, larger than the screen", laptop200, {248, 154, 884, 473}, fixed, {0, 0, 884, 473}},
        {"fixed size, too wide only", laptop200, {248, 154, 884, 300}, {884, 300}, {0, 84, 884, 300}},
        {"shrinks to the screen", laptop200, {248, 154, 884, 473}, {300, 200}, {0, 0, 683, 384}},
        {"shrinks no further than its smallest", laptop200, {248, 154, 884, 473}, {700, 200}, {0, 0, 700, 384}},
        {"never grows to its smallest", laptop200, {100, 50, 300, 200}, {500, 400}, {100, 50, 300, 200}},
        {"larger than the nearest screen", twoScreens, {5000, 5000, 3000, 2000}, {400, 300}, {1920, 0, 1280, 1024}},
        {"no screens known", {}, {5000, 5000, 884, 473}, fixed, {5000, 5000, 884, 473}},
        {"screens without area are ignored",
         {{0, 0, 0, 0}, {0, 0, 800, 600}},
         {900, 0, 400, 300},
         {400, 300},
         {400, 0, 400, 300}},
        // Equally far from two screens: the earlier one in the list, the primary, wins.
        {"equally far", {{0, 0, 100, 100}, {300, 0, 100, 100}}, {150, 0, 100, 50}, {100, 50}, {0, 0, 100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placeOnScreen(c.frame, c.smallest, c.screens), c.expected);
    }
}
