// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/upkeep/ScreenFit.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

using namespace fernvale;

TEST(ScreenFit, BringsAnUnreachableWindowOntoTheNearestScreen) {
    // A 1920 x 1080 primary screen with a 1280 x 1024 screen to its right.
    const std::vector<ScreenRect> twoScreens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const std::vector<ScreenRect> primaryOnly{{0, 0, 1920, 1080}};
    struct Case {
        const char* name;
        std::vector<ScreenRect> screens;
        ScreenRect window;
        ScreenRect expected;
    } cases[] = {
        {"inside the primary screen", twoScreens, {100, 100, 884, 473}, {100, 100, 884, 473}},
        {"on the second screen", twoScreens, {2000, 500, 884, 473}, {2000, 500, 884, 473}},
        {"across both screens", twoScreens, {1500, 100, 884, 473}, {1500, 100, 884, 473}},
        {"at the desktop's corner", primaryOnly, {0, 0, 884, 473}, {0, 0, 884, 473}},
        {"small window wholly visible", primaryOnly, {1870, 1050, 40, 20}, {1870, 1050, 40, 20}},
        {"right of every screen", twoScreens, {4000, 100, 400, 300}, {2800, 100, 400, 300}},
        {"second screen unplugged", primaryOnly, {2000, 500, 884, 473}, {1036, 500, 884, 473}},
        {"on a screen left of the primary that is gone", primaryOnly, {-1600, 200, 884, 473}, {0, 200, 884, 473}},
        {"title edge above the screen", primaryOnly, {300, -10, 884, 473}, {300, 0, 884, 473}},
        {"far above", primaryOnly, {300, -900, 884, 473}, {300, 0, 884, 473}},
        {"only a sliver at the right edge", primaryOnly, {1900, 300, 400, 300}, {1520, 300, 400, 300}},
        {"only a sliver at the bottom", primaryOnly, {300, 1070, 400, 300}, {300, 780, 400, 300}},
        {"larger than the nearest screen", twoScreens, {5000, 5000, 3000, 2000}, {1920, 0, 1280, 1024}},
        {"stored near the end of int", primaryOnly, {INT_MAX - 10, INT_MIN + 10, 884, 473}, {1036, 0, 884, 473}},
        {"no screens known", {}, {5000, 5000, 884, 473}, {5000, 5000, 884, 473}},
        {"screens without area are ignored", {{0, 0, 0, 0}, {0, 0, 800, 600}}, {900, 0, 400, 300}, {400, 0, 400, 300}},
        // Equally far from two screens: the earlier one in the list, the primary, wins.
        {"equally far", {{0, 0, 100, 100}, {300, 0, 100, 100}}, {150, 0, 100, 50}, {0, 0, 100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bringOntoScreen(c.window, c.screens), c.expected);
    }
}
