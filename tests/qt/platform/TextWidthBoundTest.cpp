// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/platform/TextWidthBound.h"

#include "qt/platform/QtText.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace fernvale;

namespace {

// Fonts with proportional and with tabular figures, with and without hinting, at the sizes a
// desktop's legend uses.
QFont fontFor(const char* family, int pixels, QFont::HintingPreference hinting) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setHintingPreference(hinting);
    return font;
}

std::vector<QFont> fonts() {
    return {fontFor("DejaVu Sans", 12, QFont::PreferDefaultHinting),
            fontFor("Liberation Sans", 13, QFont::PreferNoHinting),
            fontFor("Nimbus Roman", 15, QFont::PreferFullHinting)};
}

// A legend's amounts, as typed or as the balance completes them, and the odd cell that is no
// amount; "\x80" is the euro sign in code page 1252.
const std::vector<std::string> kAmounts = {"-987654321.99", "1,234.56",  "100",        "0.00",
                                           "-45.00",        "111111.11", "\x80 12.50", ""};
const std::vector<std::string> kOtherTexts = {"AVAWAY To", "ffi fl", "caf\xe9"};

} // namespace

TEST(TextWidthBound, NoTextIsWiderThanItsBound) {
    for (const QFont& font : fonts()) {
        const TextWidthBound bound(font);
        const QFontMetrics metrics(font);
        for (const auto* texts : {&kAmounts, &kOtherTexts}) {
            for (const std::string& text : *texts) {
                SCOPED_TRACE(font.family().toStdString() + ": " + text);
                EXPECT_GE(bound.width(text), metrics.horizontalAdvance(toQt(text)));
            }
        }
    }
}

TEST(TextWidthBound, AnAmountsBoundIsItsWidthWithinAPixel) {
    // Figures, signs and separators are not kerned in these fonts: the bound is only rounded up.
    for (const QFont& font : fonts()) {
        const TextWidthBound bound(font);
        const QFontMetrics metrics(font);
        for (const std::string& text : kAmounts) {
            SCOPED_TRACE(font.family().toStdString() + ": " + text);
            EXPECT_LE(bound.width(text), metrics.horizontalAdvance(toQt(text)) + 1);
        }
    }
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
