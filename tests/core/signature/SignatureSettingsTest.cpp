// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/signature/SignatureSettings.h"

#include "core/signature/SignatureFile.h"
#include "core/signature/SignatureKey.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace fernvale;
using fernvale::test::TempFolder;

namespace {

// Reads a fixture from the signature data folder; a missing file gives an empty string.
std::string readData(const std::string& name) {
    std::ifstream in(std::filesystem::path(FERNVALE_TEST_DATA_DIR) / "signature" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// A missing file, a missing [Signature] section or an empty KeySuffix value all give the default
// suffix. A set value is kept whole, including '=', ';' and '#', and outer blanks are trimmed.
// Names match in any letter case, and both CRLF and LF line ends are accepted.
TEST(SignatureSettings, KeySuffixComesFromTheSettingsFileWithTheOldDefault) {
    const struct {
        const char* name;
        const char* ini; // nullptr: no Fernvale.ini at all
        std::string expected;
    } cases[] = {
        {"no settings file", nullptr, "4&QX)9!HM#P+~ZRT$="},
        {"no signature section", "[Form1]\r\nTop=10\r\n", "4&QX)9!HM#P+~ZRT$="},
        {"empty value", "[Signature]\r\nKeySuffix=\r\n", "4&QX)9!HM#P+~ZRT$="},
        {"own suffix", "[Signature]\r\nKeySuffix=my own = suffix;#\r\n", "my own = suffix;#"},
        {"any letter case of the names", "[signature]\nkeysuffix= padded \n", "padded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (c.ini)
            folder.write("Fernvale.ini", c.ini);
        auto suffix = loadSignatureKeySuffix(folder.path());
        ASSERT_TRUE(suffix) << suffix.error().detail;
        EXPECT_EQ(*suffix, c.expected);
    }
}

// The suffix loaded from an empty folder must equal the one the fixture writer used.
TEST(SignatureSettings, TheDefaultSuffixOpensFilesOfTheIndependentWriter) {
    TempFolder folder;
    auto suffix = loadSignatureKeySuffix(folder.path());
    ASSERT_TRUE(suffix);
    auto plain = decryptSignatureFile(std::filesystem::path(FERNVALE_TEST_DATA_DIR) / "signature" / "SigEnc.bmp",
                                      deriveSignatureKey("Hancock 1776", *suffix));
    ASSERT_TRUE(plain) << plain.error().detail;
    EXPECT_EQ(plain->view(), readData("signature.bmp"));
}

// A settings file that exists but cannot be read is an error, so the default suffix is never used
// in place of a configured one.
TEST(SignatureSettings, AnUnreadableSettingsFileIsAnErrorNotTheDefault) {
    TempFolder folder;
    folder.write("Fernvale.ini", "[Signature]\r\nKeySuffix=mine\r\n");
    ::chmod((folder / "Fernvale.ini").c_str(), 0);
    // Permission bits do not stop the superuser, so the file is replaced by a directory of the
    // same name, which cannot be read as a file.
    if (::geteuid() == 0) {
        // root reads any file; a folder in its place cannot be read by anyone.
        std::filesystem::remove(folder / "Fernvale.ini");
        std::filesystem::create_directory(folder / "Fernvale.ini");
    }
    EXPECT_FALSE(loadSignatureKeySuffix(folder.path()));
}
