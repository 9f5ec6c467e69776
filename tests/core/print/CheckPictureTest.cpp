// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/CheckPicture.h"

#include "core/settings/ProfileFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace fernvale;

namespace {

// The band has 96 pixels to the inch: a picture of known resolution covers width / dpi * 96 of
// them, worked out by hand for each case.
struct BandCase {
    const char* name;
    int dotsPerMetreX;
    int dotsPerMetreY;
    int widthPixels;
    int heightPixels;
    int topMarginTenthsMm;
    BandRect expected;
};

const BandCase kBandCases[] = {
    // 300 dpi is 11811 dots per metre (11811.02): a 6 by 2.75 inch check at 300 dpi is 1800 by
    // 825 pixels, 576 by 264 band pixels.
    {"300 dpi, no margin", 11811, 11811, 1800, 825, 0, {0, 0, 576.0, 264.0}},
    // 600 dpi keeps the size: twice the pixels.
    {"600 dpi", 23622, 23622, 3600, 1650, 0, {0, 0, 576.0, 264.0}},
    // 6.4 mm of top margin is 24.19 band pixels above the band's top.
    {"a quarter-inch margin", 11811, 11811, 1800, 825, 64, {0, -24.189, 576.0, 264.0}},
    // A picture with other resolutions across and down (a fax's 204 by 98 dpi): 6 by 2 inches.
    {"fax resolution", 8031, 3858, 1224, 196, 0, {0, 0, 576.0, 192.0}},
    // A margin past 25 mm counts as 25 mm; a negative one as none.
    {"margin beyond its range", 11811, 11811, 300, 300, 900, {0, -94.488, 96.0, 96.0}},
    {"negative margin", 11811, 11811, 300, 300, -30, {0, 0, 96.0, 96.0}},
};

} // namespace

TEST(CheckPictureTest, PictureLiesOnTheBandAtTrueSize) {
    for (const BandCase& c : kBandCases) {
        SCOPED_TRACE(c.name);
        const auto scale = scaleFromDotsPerMetre(c.dotsPerMetreX, c.dotsPerMetreY);
        ASSERT_TRUE(scale.has_value());
        const BandRect r = pictureOnBand(c.widthPixels, c.heightPixels, *scale, c.topMarginTenthsMm);
        EXPECT_NEAR(r.left, c.expected.left, 0.01);
        EXPECT_NEAR(r.top, c.expected.top, 0.01);
        // Dots per metre are whole numbers: within a tenth of a band pixel.
        EXPECT_NEAR(r.width, c.expected.width, 0.1);
        EXPECT_NEAR(r.height, c.expected.height, 0.1);
    }
}

TEST(CheckPictureTest, ResolutionFromTheFileOnlyWhenUsable) {
    // 25 to 4800 dpi: 985 to 188976 dots per metre.
    EXPECT_EQ(scaleDpi(*scaleFromDotsPerMetre(11811, 11811)), 300);
    EXPECT_EQ(scaleDpi(*scaleFromDotsPerMetre(2835, 2835)), 72);
    EXPECT_TRUE(scaleFromDotsPerMetre(985, 985).has_value());
    EXPECT_FALSE(scaleFromDotsPerMetre(984, 985).has_value());
    EXPECT_TRUE(scaleFromDotsPerMetre(188976, 188976).has_value());
    EXPECT_FALSE(scaleFromDotsPerMetre(11811, 188977).has_value());
    EXPECT_FALSE(scaleFromDotsPerMetre(0, 11811).has_value());
    EXPECT_FALSE(scaleFromDotsPerMetre(-11811, -11811).has_value());
    EXPECT_EQ(scaleDpi(*scaleFromDpi(200)), 200);
    EXPECT_FALSE(scaleFromDpi(0).has_value());
    EXPECT_FALSE(scaleFromDpi(1e6).has_value());
}

TEST(CheckPictureTest, TwoPointsAKnownDistanceApart) {
    struct Case {
        const char* name;
        PicturePoint a;
        PicturePoint b;
        double distanceMm;
        std::optional<int> dpi; // nothing: refused
    };
    const Case cases[] = {
        // 600 pixels along x for 50.8 mm (2 in): 300 dpi.
        {"across", {100, 40}, {700, 40}, 50.8, 300},
        // Down, and clicked from right to left or bottom to top: the same.
        {"down", {10, 700}, {10, 100}, 50.8, 300},
        // A diagonal 300 by 400 pixels is 500 pixels: 127 mm gives 100 dpi.
        {"diagonal", {0, 0}, {300, 400}, 127.0, 100},
        // A click between pixels, on a picture shown smaller than it is.
        {"fractions", {0.5, 0}, {150.5, 0}, 25.4, 150},
        {"points too close", {100, 100}, {105, 105}, 10.0, std::nullopt},
        {"no distance", {0, 0}, {600, 0}, 0.0, std::nullopt},
        {"distance too long", {0, 0}, {600, 0}, 1500.0, std::nullopt},
        // 600 pixels for 1000 mm is 15 dpi, below any scan.
        {"resolution too low", {0, 0}, {600, 0}, 1000.0, std::nullopt},
        // 6000 pixels for 10 mm is 15240 dpi.
        {"resolution too high", {0, 0}, {6000, 0}, 10.0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scale = scaleFromTwoPoints(c.a, c.b, c.distanceMm);
        ASSERT_EQ(scale.hasValue(), c.dpi.has_value());
        if (scale) {
            EXPECT_EQ(scaleDpi(*scale), *c.dpi);
            EXPECT_DOUBLE_EQ(scale->mmPerPixelX, scale->mmPerPixelY);
        } else {
            EXPECT_EQ(scale.error().code, ErrorCode::OutOfRange);
            EXPECT_FALSE(scale.error().detail.empty());
        }
    }
}

TEST(CheckPictureTest, OnlyPlainFileNamesNameThePicture) {
    for (const char* name : {"checkpicture.png", "my-check_2.png", "A.PNG"})
        EXPECT_TRUE(isPlainFileName(name)) << name;
    for (const char* name : {"", ".", "..", ".hidden.png", "../prefs.dat", "sub/check.png", "/etc/passwd",
                             "check picture.png", "check\\x.png"})
        EXPECT_FALSE(isPlainFileName(name)) << name;
    EXPECT_FALSE(isPlainFileName(std::string(65, 'a')));
}

TEST(CheckPictureTest, SettingsRoundTripThroughTheSettingsFile) {
    test::TempFolder folder;
    const auto ini = folder / "Fernvale.ini";
    // Other sections stay as they are.
    folder.write("Fernvale.ini", "[Printing]\r\nOffsetXmm=1.5\r\n; a comment\r\n");
    auto none = readCheckPictureSettings(ini);
    ASSERT_TRUE(none.hasValue());
    EXPECT_FALSE(none->has_value());

    CheckPictureSettings settings;
    settings.scale = *scaleFromDotsPerMetre(11811, 8031);
    settings.topMarginTenthsMm = 64;
    ASSERT_TRUE(writeCheckPictureSettings(ini, settings).hasValue());
    const auto read = readCheckPictureSettings(ini);
    ASSERT_TRUE(read.hasValue());
    ASSERT_TRUE(read->has_value());
    EXPECT_EQ(**read, settings);
    const std::string text = folder.read("Fernvale.ini");
    EXPECT_NE(text.find("[Printing]\r\nOffsetXmm=1.5\r\n; a comment\r\n"), std::string::npos);
    EXPECT_NE(text.find("[CheckPicture]\r\nFile=checkpicture.png\r\n"), std::string::npos);
    EXPECT_NE(text.find("TopMarginMm=6.4\r\n"), std::string::npos);

    // "Remove check picture": the keys go, the rest stays.
    ASSERT_TRUE(writeCheckPictureSettings(ini, std::nullopt).hasValue());
    const auto removed = readCheckPictureSettings(ini);
    ASSERT_TRUE(removed.hasValue());
    EXPECT_FALSE(removed->has_value());
    EXPECT_EQ(folder.read("Fernvale.ini").find("checkpicture"), std::string::npos);
    EXPECT_NE(folder.read("Fernvale.ini").find("OffsetXmm=1.5"), std::string::npos);
}

TEST(CheckPictureTest, StrayValuesGiveNoPicture) {
    struct Case {
        const char* name;
        const char* section;
        bool hasPicture;
        int topMargin;
    };
    const Case cases[] = {
        {"whole",
         "File=checkpicture.png\nMillimetresPerPixelX=0.0846667\nMillimetresPerPixelY=0.0846667\n"
         "TopMarginMm=4.2\n",
         true, 42},
        {"no margin", "File=checkpicture.png\nMillimetresPerPixelX=0.1\nMillimetresPerPixelY=0.1\n", true, 0},
        {"margin past its range", "File=a.png\nMillimetresPerPixelX=0.1\nMillimetresPerPixelY=0.1\nTopMarginMm=-3\n",
         true, 0},
        {"margin not a number", "File=a.png\nMillimetresPerPixelX=0.1\nMillimetresPerPixelY=0.1\nTopMarginMm=x\n", true,
         0},
        {"a path outside the folder", "File=../../secret.png\nMillimetresPerPixelX=0.1\nMillimetresPerPixelY=0.1\n",
         false, 0},
        {"no scale", "File=checkpicture.png\n", false, 0},
        {"zero scale", "File=checkpicture.png\nMillimetresPerPixelX=0\nMillimetresPerPixelY=0.1\n", false, 0},
        // 2 mm a pixel is 12.7 dpi.
        {"scale too coarse", "File=checkpicture.png\nMillimetresPerPixelX=2\nMillimetresPerPixelY=2\n", false, 0},
        {"no file", "MillimetresPerPixelX=0.1\nMillimetresPerPixelY=0.1\n", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = ProfileFile::parse(std::string("[checkpicture]\n") + c.section);
        ASSERT_TRUE(profile.hasValue());
        const auto settings = loadCheckPictureSettings(*profile);
        ASSERT_EQ(settings.has_value(), c.hasPicture);
        if (settings) {
            EXPECT_EQ(settings->topMarginTenthsMm, c.topMargin);
        }
    }
}
