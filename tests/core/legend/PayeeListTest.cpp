// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/PayeeList.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace fernvale;

TEST(PayeeList, ReadsEveryEntryAndWritesCrLf) {
    test::TempFolder folder;
    // The file mixes CRLF, an empty line, a bare LF and a last line without an end. Loading keeps
    // the empty entry and the unterminated last line, and saving ends every line with CRLF.
    folder.write("com.dat", "Acme;Account 7\r\n\r\nBob\nLast without end");
    auto entries = loadPayeeList(folder.path());
    ASSERT_TRUE(entries);
    EXPECT_EQ(*entries, (std::vector<std::string>{"Acme;Account 7", "", "Bob", "Last without end"}));
    ASSERT_TRUE(savePayeeList(folder.path(), *entries));
    EXPECT_EQ(folder.read("com.dat"), "Acme;Account 7\r\n\r\nBob\r\nLast without end\r\n");
}

TEST(PayeeList, MissingFileIsAnError) {
    test::TempFolder folder;
    // The folder holds no com.dat, so loading fails with FileNotFound instead of giving an empty
    // list.
    EXPECT_EQ(loadPayeeList(folder.path()).error().code, ErrorCode::FileNotFound);
}
