// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/ExeTag.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

using namespace fernvale;

// The markers are put together at run time, so the program as built holds no record, not even
// a start marker that a later record's search could stop at.
TEST(BuiltProgram, HoldsNoStoreRecord) {
    std::ifstream in(FERNVALE_PROGRAM, std::ios::binary);
    ASSERT_TRUE(in);
    const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(image.size(), 100000u);
    EXPECT_EQ(image.find(exeTagStartMarker(kPassphraseTag)), std::string::npos);
    EXPECT_EQ(image.find(exeTagEndMarker(kPassphraseTag)), std::string::npos);
}
