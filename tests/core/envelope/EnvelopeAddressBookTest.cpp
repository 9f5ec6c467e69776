// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/envelope/EnvelopeAddressBook.h"

#include "core/envelope/AddressFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace fernvale;

namespace {

using Lines = std::vector<std::string>;

// Each test gets its own TempFolder, which the book reads rtn.dat and addr.dat from and writes
// them into.
class EnvelopeAddressBookTest : public ::testing::Test {
protected:
    test::TempFolder m_folder;
};

} // namespace

// loadPending reads each file until one read succeeds, and its result flags which files were read
// on this call.
TEST_F(EnvelopeAddressBookTest, FirstActivationReadsBothFilesAndLaterOnesReadNothing) {
    m_folder.write("rtn.dat", "Pat Doe\r\n9 Birch Ln\r\n");
    m_folder.write("addr.dat", "$Ann\nElm St\n");
    EnvelopeAddressBook book(m_folder.path());

    const auto first = book.loadPending();
    EXPECT_TRUE(first.returnAddress);
    EXPECT_TRUE(first.addressList);
    EXPECT_FALSE(first.error);
    EXPECT_EQ(book.returnAddress(), (Lines{"Pat Doe", "9 Birch Ln"}));
    EXPECT_EQ(book.addressList(), (Lines{"$Ann", "Elm St"}));

    // The files change on disk; the window's boxes keep what was read once.
    m_folder.write("rtn.dat", "Someone else\r\n");
    m_folder.write("addr.dat", "$Bob\r\n");
    const auto second = book.loadPending();
    EXPECT_FALSE(second.returnAddress);
    EXPECT_FALSE(second.addressList);
    EXPECT_EQ(book.returnAddress(), (Lines{"Pat Doe", "9 Birch Ln"}));
    EXPECT_EQ(book.addressList(), (Lines{"$Ann", "Elm St"}));
}

// A missing rtn.dat counts as read, with no lines, so its flag is set and the list is still read.
TEST_F(EnvelopeAddressBookTest, MissingReturnAddressDoesNotHoldBackTheList) {
    m_folder.write("addr.dat", "$Ann\r\n");
    EnvelopeAddressBook book(m_folder.path());
    const auto refresh = book.loadPending();
    EXPECT_TRUE(refresh.returnAddress);
    EXPECT_TRUE(refresh.addressList);
    EXPECT_TRUE(book.returnAddress().empty());
    EXPECT_EQ(book.addressList(), (Lines{"$Ann"}));
}

// A file that fails to load stays pending and is tried again on the next call, while a file that
// loaded is not read again. The failure comes back in error, and hasReturnAddress stays false
// until a read succeeds.
TEST_F(EnvelopeAddressBookTest, UnreadableFileIsRetriedWithoutRereadingTheOther) {
    m_folder.write("rtn.dat", std::string(kAddressFileLimits.maxBytes + 1, 'x'));
    m_folder.write("addr.dat", "$Ann\r\n");
    EnvelopeAddressBook book(m_folder.path());

    const auto first = book.loadPending();
    EXPECT_FALSE(first.returnAddress);
    EXPECT_TRUE(first.addressList);
    ASSERT_TRUE(first.error);
    EXPECT_EQ(first.error->code, ErrorCode::TooLarge);
    EXPECT_FALSE(book.hasReturnAddress());

    m_folder.write("rtn.dat", "Pat Doe\r\n");
    // addr.dat changes too, but the book keeps "$Ann", which shows that only the failed file was
    // retried.
    m_folder.write("addr.dat", "$Bob\r\n");
    const auto second = book.loadPending();
    EXPECT_TRUE(second.returnAddress);
    EXPECT_FALSE(second.addressList);
    EXPECT_EQ(book.returnAddress(), (Lines{"Pat Doe"}));
    EXPECT_EQ(book.addressList(), (Lines{"$Ann"}));
}

// Whether there is a change is decided against the lines last loaded or saved. An unchanged save
// leaves the LF bytes in place, and since a save writes CR LF, this shows the file was not
// touched.
TEST_F(EnvelopeAddressBookTest, ReturnAddressIsWrittenOnlyWhenChanged) {
    m_folder.write("rtn.dat", "Pat Doe\n9 Birch Ln\n");
    EnvelopeAddressBook book(m_folder.path());
    book.loadPending();

    // Unchanged: the file keeps its LF line ends, so it was not rewritten.
    EXPECT_FALSE(book.isReturnAddressChanged({"Pat Doe", "9 Birch Ln"}));
    ASSERT_TRUE(book.saveReturnAddressIfChanged({"Pat Doe", "9 Birch Ln"}));
    EXPECT_EQ(m_folder.read("rtn.dat"), "Pat Doe\n9 Birch Ln\n");

    const Lines edited = {"Pat Doe", "11 Birch Ln", "Springfield"};
    EXPECT_TRUE(book.isReturnAddressChanged(edited));
    ASSERT_TRUE(book.saveReturnAddressIfChanged(edited));
    EXPECT_EQ(m_folder.read("rtn.dat"), "Pat Doe\r\n11 Birch Ln\r\nSpringfield\r\n");

    // Written means no longer changed: a second Close writes nothing.
    EXPECT_FALSE(book.isReturnAddressChanged(edited));
    // Once the file is gone, saving the same lines must not bring it back, which shows the saved
    // lines became the new reference.
    std::filesystem::remove(m_folder / "rtn.dat");
    ASSERT_TRUE(book.saveReturnAddressIfChanged(edited));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "rtn.dat"));
}

// Emptying a loaded address is a change, and it is written as an empty file rather than removing
// the file.
TEST_F(EnvelopeAddressBookTest, EmptiedReturnAddressIsWrittenEmpty) {
    m_folder.write("rtn.dat", "Pat Doe\r\n");
    EnvelopeAddressBook book(m_folder.path());
    book.loadPending();
    ASSERT_TRUE(book.saveReturnAddressIfChanged({}));
    EXPECT_EQ(m_folder.read("rtn.dat"), "");
}

// A missing file loads as no lines, so an empty box is unchanged and no file is created.
TEST_F(EnvelopeAddressBookTest, UntouchedBoxCreatesNoReturnAddressFile) {
    EnvelopeAddressBook book(m_folder.path());
    book.loadPending();
    ASSERT_TRUE(book.saveReturnAddressIfChanged({}));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "rtn.dat"));
}

TEST_F(EnvelopeAddressBookTest, FailedWriteKeepsTheChangePending) {
    // The folder is removed after loading, so every write that follows fails because the folder is
    // missing.
    const auto gone = m_folder / "install";
    std::filesystem::create_directory(gone);
    EnvelopeAddressBook book(gone);
    book.loadPending();
    std::filesystem::remove(gone);

    // A failed save keeps the change pending, so a later save still writes it.
    EXPECT_FALSE(book.saveReturnAddressIfChanged({"Pat Doe"}));
    EXPECT_TRUE(book.isReturnAddressChanged({"Pat Doe"}));
    // A failed replace leaves the held list as it was: empty, since addr.dat never existed.
    EXPECT_FALSE(book.replaceAddressList({"$Ann"}));
    EXPECT_TRUE(book.addressList().empty());

    std::filesystem::create_directory(gone);
    ASSERT_TRUE(book.saveReturnAddressIfChanged({"Pat Doe"}));
    EXPECT_EQ(m_folder.read("install/rtn.dat"), "Pat Doe\r\n");
}

// replaceAddressList writes addr.dat with CR LF and updates the held list at once. It also counts
// as the list having been read, so loadPending does not read addr.dat again.
TEST_F(EnvelopeAddressBookTest, ReplacedListIsOfferedAtOnce) {
    m_folder.write("addr.dat", "$Ann\r\n");
    EnvelopeAddressBook book(m_folder.path());
    book.loadPending();
    ASSERT_TRUE(book.replaceAddressList({"$Bob", "Oak Ave", ""}));
    EXPECT_EQ(book.addressList(), (Lines{"$Bob", "Oak Ave", ""}));
    EXPECT_EQ(m_folder.read("addr.dat"), "$Bob\r\nOak Ave\r\n\r\n");
    // Not read over by the next activation either.
    const auto refresh = book.loadPending();
    EXPECT_FALSE(refresh.addressList);
}
