// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/check/Verification.h"
#include "core/platform/MachineIdentity.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/store/Base32.h"
#include "core/store/ExeTag.h"
#include "support/TempFolder.h"
#include "support/ToolRunner.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sys/wait.h>

using namespace fernvale;

namespace {

using fernvale::test::ToolRun;

ToolRun run(const std::string& command) {
    return fernvale::test::runTool(command);
}

// Written below with dashes between groups of five; both forms must give the same number.
const std::string kKey = "QWXBG9RBY2MCG7PKT6GWXP4VP";
// The entries of every verification; the numbers expected below belong to exactly these values.
const std::string kEntries = " --payee 'Acme Corp' --amount 12.00 --date 12/12/2026";
// Key and user come from the command line here; without them the tool uses this computer and
// account, as ThisComputerAndAccountByDefault shows.
const std::string kElsewhere = " --product-key " + kKey + " --user alice";

// An installation whose program holds the passphrase "Secret pass".
class VerifyTool : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(run(std::string(FERNVALE_DEFAULTS_TOOL) + " " + m_folder.path().string()).status, 0);
        storePassphrase("Secret pass");
    }
    void storePassphrase(const std::string& passphrase) {
        std::string image = "\x7F"
                            "ELF stand-in for the program";
        // The passphrase is stored base32-encoded under kPassphraseTag at the end of the program's
        // bytes. A failing ASSERT in this void helper returns only from the helper, not from the
        // test.
        ASSERT_TRUE(appendExeTag(image, kPassphraseTag, base32Encode(passphrase)));
        // verify reads the passphrase from this program file in the folder; later tests overwrite
        // it to change or remove the record.
        m_folder.write("fernvale", image);
    }
    ToolRun verify(const std::string& options, const std::string& stdinText = "") {
        const std::string tool = std::string(FERNVALE_CHECK_TOOL) + " verify --folder " + m_folder.path().string();
        if (stdinText.empty())
            return run(tool + " " + options);
        // stdinText is printf's format, so "\\n" in the C++ source reaches printf as backslash-n
        // and becomes a newline.
        return run("printf '" + stdinText + "' | " + tool + " " + options);
    }
    test::TempFolder m_folder;
};

} // namespace

// The expected numbers are those of the verification text tests of the core.
TEST_F(VerifyTool, PrintsTheVerificationTextForTheEntries) {
    const struct {
        const char* options;
        const char* text;
    } cases[] = {
        {"", "MD5 VeriSig: 3219311734385955"}, // the installation's pattern
        {" --pattern ''", "3219311734385955"},
        {" --pattern '' --signature", "3219311734985955"},
        {" --unabridged", "MD5 VeriSig: 3001E8034F829BB21CD93DC1E7FAD944"},
        {" --pattern 'No. %%%%%%%%%%%%%%%%%%XY'", "No. 3219311734385955"},
    };
    // --pattern '' gives the bare number, --signature changes one digit, 3438 to 3498, and
    // --unabridged gives 32 hexadecimal digits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const ToolRun result = verify(kEntries + kElsewhere + c.options);
        EXPECT_EQ(result.status, 0) << result.out;
        // The output must be exactly the text and one newline.
        EXPECT_EQ(result.out, std::string(c.text) + "\n");
    }
    // Dashes between the key's groups are allowed; no key and no user mean none.
    EXPECT_EQ(verify(kEntries + " --product-key QWXBG-9RBY2-MCG7P-KT6GW-XP4VP --user alice --pattern ''").out,
              "3219311734385955\n");
    // Empty key and user give their own number, different from the one for the key and alice.
    EXPECT_EQ(verify(kEntries + " --product-key '' --user '' --pattern ''").out, "3072475477373554\n");
    // A longer account name counts with its first 20 characters, as the program reads it.
    EXPECT_EQ(verify(kEntries + " --product-key '' --user abcdefghijklmnopqrstuvwxyz --pattern ''").out,
              verify(kEntries + " --product-key '' --user abcdefghijklmnopqrst --pattern ''").out);
}

TEST_F(VerifyTool, PassphraseFromStandardInput) {
    // The stored passphrase is changed first, so the number for "Secret pass" can come only from
    // standard input.
    storePassphrase("other words");
    EXPECT_EQ(verify(kEntries + kElsewhere + " --pattern '' --passphrase-stdin", "Secret pass\\n").out,
              "3219311734385955\n");
    // Typed with blanks around it, as the panel would have trimmed them.
    EXPECT_EQ(verify(kEntries + kElsewhere + " --pattern '' --passphrase-stdin", "  Secret pass \\r\\n").out,
              "3219311734385955\n");
    // A three-character passphrase is refused with status 2.
    const ToolRun tooShort = verify(kEntries + kElsewhere + " --passphrase-stdin", "abc\\n");
    EXPECT_EQ(tooShort.status, 2);
    EXPECT_EQ(verify(kEntries + " --passphrase 'Secret pass'").status, 2); // no such option
}

TEST_F(VerifyTool, ExpectTellsMatchFromMismatchWithBothTexts) {
    const std::string printed = "MD5 VeriSig: 3219311734385955";
    const std::string otherAmount = " --payee 'Acme Corp' --amount 12.01 --date 12/12/2026" + kElsewhere;
    // The tool computes the number for 12.01 itself, and the checks that follow make sure it
    // differs from the 12.00 one, so that case tests a real difference.
    const std::string computedForOtherAmount = verify(otherAmount).out;
    ASSERT_EQ(computedForOtherAmount.rfind("MD5 VeriSig: ", 0), 0u) << computedForOtherAmount;
    ASSERT_NE(computedForOtherAmount, printed + "\n");
    const struct {
        const char* name;
        std::string options;
        std::string expected;
        int status;
        std::string out;
    } cases[] = {
        {"matches", kEntries + kElsewhere, printed, 0, printed + "\n"},
        {"one digit differs", kEntries + kElsewhere, "MD5 VeriSig: 3219311734985955", 1,
         printed + "\nfernvale-check verify: does not match\n  expected: MD5 VeriSig: 3219311734985955\n  computed: " +
             printed + "\n"},
        {"another amount", otherAmount, printed, 1,
         computedForOtherAmount + "fernvale-check verify: does not match\n  expected: " + printed +
             "\n  computed: " + computedForOtherAmount},
    };
    // On a mismatch, standard output still holds the computed text, followed by the message with
    // both texts; result.out holds both streams, which the run below separates.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun result = verify(c.options + " --expect '" + c.expected + "'");
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
    }

    // Standard output keeps its one line, the computed text, for scripts that read it.
    const std::string errors = (m_folder / "errors.txt").string();
    // The braces group the command so that 2> sends only the tool's error stream to errors.txt,
    // leaving run() with standard output alone.
    const ToolRun split = run("{ " + std::string(FERNVALE_CHECK_TOOL) + " verify --folder " + m_folder.path().string() +
                              kEntries + kElsewhere + " --expect 'MD5 VeriSig: 3219311734985955' 2>" + errors + "; }");
    EXPECT_EQ(split.status, 1);
    EXPECT_EQ(split.out, printed + "\n");
    EXPECT_EQ(m_folder.read("errors.txt"), "fernvale-check verify: does not match\n  expected: MD5 VeriSig: "
                                           "3219311734985955\n  computed: " +
                                               printed + "\n");
}

TEST_F(VerifyTool, RefusesWhatItCannotVerify) {
    const struct {
        const char* name;
        std::string options;
    } cases[] = {
        {"no payee", " --amount 12.00 --date 1/1/2026"},
        {"bad key", kEntries + " --product-key ABC"},
        {"unknown option", kEntries + " --verbose"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each is refused with status 2.
        EXPECT_EQ(verify(c.options).status, 2);
    }
    // A program file with no record must make the tool say that no passphrase is stored.
    m_folder.write("fernvale", "a program without a record");
    const ToolRun none = verify(kEntries);
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.out.find("no passphrase is stored"), std::string::npos);

    std::string damaged = "program";
    // The record is present, but its value is not a passphrase the tool can use, which is also
    // refused with status 2.
    ASSERT_TRUE(appendExeTag(damaged, kPassphraseTag, "mfrgg=="));
    m_folder.write("fernvale", damaged);
    EXPECT_EQ(verify(kEntries).status, 2);
}

// The unabridged number of this computer and account, computed by an implementation of its own
// (Python's hashlib and hmac over /etc/machine-id and the account name), or nothing to skip.
std::optional<std::string> thisMachinesNumber() {
    // An empty FERNVALE_PYTHON3 means no Python was found at build time, and the tests that need
    // it skip.
    if (std::string(FERNVALE_PYTHON3).empty())
        return std::nullopt;
    const ToolRun expected = run(std::string(FERNVALE_PYTHON3) + " " + FERNVALE_MACHINE_VERIFICATION +
                                 " 'Secret pass' 'Acme Corp' 12.00 12/12/2026");
    // The script must print 32 characters and a newline, 33 in all; any other output means skip.
    if (expected.status != 0 || expected.out.size() != 33)
        return std::nullopt;
    return expected.out.substr(0, 32);
}

TEST_F(VerifyTool, ThisComputerAndAccountByDefault) {
    const auto expected = thisMachinesNumber();
    if (!expected)
        GTEST_SKIP() << "python3 or a machine id is missing";
    // --unabridged with an empty pattern prints the bare 32-character number.
    EXPECT_EQ(verify(kEntries + " --unabridged --pattern ''").out, *expected + "\n");
}

TEST_F(VerifyTool, ComposePrintsTheSameVerificationWhenSwitchedOn) {
    PreferenceLines lines;
    ASSERT_TRUE(lines.load(m_folder / "prefs.dat"));
    const auto compose = [&] {
        return run(std::string(FERNVALE_CHECK_TOOL) + " compose --folder " + m_folder.path().string() +
                   " --amount 12 --payee 'Acme Corp' --number 1001 --date 2026-12-12");
    };
    // With verification off, compose prints the field empty: its name, a tab, then at once the
    // line end.
    EXPECT_NE(compose().out.find("verification\t\n"), std::string::npos);

    lines.put(PrefLine::UseVerification, PrefWord::UseVerification);
    ASSERT_TRUE(lines.save(m_folder / "prefs.dat"));
    const ToolRun composed = compose();
    ASSERT_EQ(composed.status, 0) << composed.out;
    // verify gets the same entries written another way, 12.00 for 12 and 12/12/2026 for
    // 2026-12-12, and must give the same line.
    const std::string expected = verify(kEntries).out;
    ASSERT_EQ(expected.rfind("MD5 VeriSig: ", 0), 0u) << expected;
    EXPECT_NE(composed.out.find("verification\t" + expected), std::string::npos) << composed.out;

    // The unabridged number with an empty pattern is the digest itself.
    const auto number = thisMachinesNumber();
    if (!number)
        GTEST_SKIP() << "python3 or a machine id is missing";
    lines.put(PrefLine::Unabridged, PrefWord::Unabridged);
    lines.put(PrefLine::Pattern, "");
    ASSERT_TRUE(lines.save(m_folder / "prefs.dat"));
    EXPECT_NE(compose().out.find("verification\t" + *number + "\n"), std::string::npos);
}

// The check as printed (to PDF, read back) carries the number that verify recomputes from the
// entries as printed.
TEST_F(VerifyTool, APrintedCheckCarriesTheNumberVerifyGives) {
    if (run("command -v pdftotext").status != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    PreferenceLines lines;
    ASSERT_TRUE(lines.load(m_folder / "prefs.dat"));
    lines.put(PrefLine::UseVerification, PrefWord::UseVerification);
    ASSERT_TRUE(lines.save(m_folder / "prefs.dat"));
    const std::string pdf = (m_folder / "check.pdf").string();
    const ToolRun printed =
        run(std::string(FERNVALE_CHECK_TOOL) + " print --folder " + m_folder.path().string() + " --pdf " + pdf +
            " --no-record --amount 12 --payee 'Acme Corp' --number 1001" + " --date 2026-12-12");
    ASSERT_EQ(printed.status, 0) << printed.out;
    const std::string text = run("pdftotext " + pdf + " -").out;

    // pop_back removes the newline, so the number is looked for in the PDF's text as it stands.
    std::string number = verify(kEntries).out;
    ASSERT_EQ(number.rfind("MD5 VeriSig: ", 0), 0u) << number;
    number.pop_back();
    EXPECT_NE(text.find(number), std::string::npos) << text;
    // The number read from the printed check also passes --expect, closing the loop from paper
    // back to the entries.
    EXPECT_EQ(verify(kEntries + " --expect '" + number + "'").status, 0);
}
