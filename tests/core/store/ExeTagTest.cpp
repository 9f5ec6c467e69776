// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/ExeTag.h"

#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>

using namespace fernvale;

namespace {

const std::string kStart = std::string("SO!#SZ2D2F") + '\xB6';
const std::string kEnd = "EO!#SZ2D2F";
// A program image with a NUL and a byte above 0x7F inside, as real executables have.
const std::string kProgram = std::string("\x7F"
                                         "ELF program bytes\0\xB6 more",
                                         25);

} // namespace

TEST(ExeTag, RecordLayout) {
    std::string image = kProgram;
    ASSERT_TRUE(appendExeTag(image, "SZ2D2F", "MFRGG"));
    EXPECT_EQ(image, kProgram + kStart + "MFRGG" + kEnd);
    EXPECT_EQ(readExeTag(image, "SZ2D2F"), "MFRGG");
}

TEST(ExeTag, LowerCaseTagNamesTheSameRecord) {
    std::string image = kProgram;
    ASSERT_TRUE(appendExeTag(image, "sz2d2f", "Value kept as is"));
    EXPECT_EQ(image, kProgram + kStart + "Value kept as is" + kEnd);
    EXPECT_EQ(readExeTag(image, "SZ2D2F"), "Value kept as is");
    EXPECT_EQ(readExeTag(image, "Sz2d2F"), "Value kept as is");
}

TEST(ExeTag, LastRecordWinsAndTagsAreSeparate) {
    // A passphrase stored again (after a damaged record made the panel ask) is the one read.
    std::string image = kProgram;
    ASSERT_TRUE(appendExeTag(image, "SZ2D2F", "FIRST"));
    ASSERT_TRUE(appendExeTag(image, "OTHER", "x"));
    ASSERT_TRUE(appendExeTag(image, "SZ2D2F", "SECOND"));
    EXPECT_EQ(readExeTag(image, "SZ2D2F"), "SECOND");
    EXPECT_EQ(readExeTag(image, "OTHER"), "x");
    EXPECT_EQ(readExeTag(image, "MISSING"), std::nullopt);
}

TEST(ExeTag, EmptyValueIsAValue) {
    std::string image = kProgram;
    ASSERT_TRUE(appendExeTag(image, "SZ2D2F", ""));
    EXPECT_EQ(readExeTag(image, "SZ2D2F"), "");
}

TEST(ExeTag, MalformedImagesHaveDefinedResults) {
    const struct {
        const char* name;
        std::string image;
        std::optional<std::string> value;
    } cases[] = {
        {"no record", kProgram, std::nullopt},
        {"empty image", "", std::nullopt},
        {"start marker without end marker", kProgram + kStart + "MFRGG", std::nullopt},
        {"end marker without start marker", kProgram + "MFRGG" + kEnd, std::nullopt},
        {"end marker before start marker", kProgram + kEnd + "junk" + kStart + "MFRGG", std::nullopt},
        {"stray end marker before a whole record", kEnd + kStart + "MFRGG" + kEnd, "MFRGG"},
        {"start marker without its B6 byte", kProgram + "SO!#SZ2D2F" + "MFRGG" + kEnd, std::nullopt},
        {"start marker cut at the image's end", kProgram + kStart.substr(0, 6), std::nullopt},
        {"value with bytes outside base32", kProgram + kStart + "mf=G\x01\xFF" + kEnd, "mf=G\x01\xFF"},
        {"start marker twice, one end marker", kStart + "A" + kStart + "B" + kEnd, "B"},
        {"damaged record, then a whole one", kProgram + kStart + "MFR" + kStart + "MFRGG" + kEnd, "MFRGG"},
        {"whole record, then a damaged one", kProgram + kStart + "MFRGG" + kEnd + kStart + "MZ", "MFRGG"},
        {"whole record, then a stray end marker", kProgram + kStart + "MFRGG" + kEnd + "MZ" + kEnd, "MFRGG"},
        {"only damaged records", kProgram + kStart + "MFR" + kStart + "MZXW", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readExeTag(c.image, "SZ2D2F"), c.value);
    }
}

TEST(ExeTag, EmptyTagIsRefusedAndFindsNothing) {
    std::string image = kProgram + std::string("SO!#\xB6"
                                               "value"
                                               "EO!#");
    const std::string before = image;
    EXPECT_EQ(appendExeTag(image, "", "value").error().code, ErrorCode::Refused);
    EXPECT_EQ(image, before);
    EXPECT_EQ(readExeTag(image, ""), std::nullopt);
}

TEST(ExeTag, RefusesAValueHoldingItsOwnStartMarker) {
    std::string image = kProgram;
    EXPECT_EQ(appendExeTag(image, "SZ2D2F", "a" + kStart + "b").error().code, ErrorCode::Refused);
    EXPECT_EQ(image, kProgram);
}

TEST(ExeTag, RefusesAValueThatWouldEndItsOwnRecord) {
    for (const std::string& value : {kEnd, "abc" + kEnd + "def", std::string("EO!#SZ2D2")}) {
        SCOPED_TRACE(value);
        std::string image = kProgram;
        // "EO!#SZ2D2" is harmless on its own, but any value that runs into the marker early is not.
        const bool harmless = (value + kEnd).find(kEnd) == value.size();
        const auto status = appendExeTag(image, "SZ2D2F", value);
        EXPECT_EQ(status.hasValue(), harmless);
        if (harmless)
            EXPECT_EQ(readExeTag(image, "SZ2D2F"), value);
        else
            EXPECT_EQ(image, kProgram);
    }
    // A tag whose end marker overlaps itself: the value's last bytes plus the marker's first
    // bytes would form the marker one byte early.
    std::string image;
    EXPECT_FALSE(appendExeTag(image, "!#EO!#", "EO!#!#"));
    EXPECT_TRUE(image.empty());
}

// Images stitched together from pieces of markers and values, with a fixed seed. The reader's
// value is checked against a search from the other end: the last end marker that closes a
// record (the nearest start marker before it, and no end marker in between) gives the value.
TEST(ExeTag, ArbitraryImagesGiveTheLastWholeRecord) {
    const std::string pieces[] = {kStart, kEnd,  kStart.substr(0, 5), kEnd.substr(3), "MFRGG", "\xB6", "",
                                  "SO!#", "EO!#"};
    auto lastWholeRecord = [](const std::string& image) -> std::optional<std::string> {
        for (std::size_t end = image.rfind(kEnd); end != std::string::npos;
             end = end == 0 ? std::string::npos : image.rfind(kEnd, end - 1)) {
            if (end < kStart.size())
                continue;
            const std::size_t start = image.rfind(kStart, end - kStart.size());
            if (start == std::string::npos)
                continue;
            const std::size_t valueAt = start + kStart.size();
            if (image.find(kEnd, valueAt) == end)
                return image.substr(valueAt, end - valueAt);
        }
        return std::nullopt;
    };
    std::mt19937 random(20261212);
    int found = 0;
    for (int round = 0; round < 5000; ++round) {
        std::string image;
        const int count = static_cast<int>(random() % 8);
        for (int i = 0; i < count; ++i)
            image += pieces[random() % std::size(pieces)];
        const auto value = readExeTag(image, "SZ2D2F");
        EXPECT_EQ(value, lastWholeRecord(image)) << image;
        found += value.has_value();
    }
    EXPECT_GT(found, 250); // the images hold whole records often enough to test
}
