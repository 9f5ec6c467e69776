// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reconcile/OfxStatement.h"

#include "core/legend/RegisterEntries.h"
#include "core/text/Cp1252.h"
#include "support/GoldenFiles.h"
#include "support/TempFolder.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

using namespace fernvale;

namespace {

// Test data files live in the golden folder's "reconcile" subfolder.
std::filesystem::path dataFile(const std::string& name) {
    return test::goldenFolder("reconcile") / name;
}

// Runs the command through the shell and returns everything it writes to stdout, read in 4 KiB
// chunks until fread returns 0. If popen fails the result is empty, and the exit status is not
// looked at.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

// Always returns at least one field. "a\t\tb" gives {"a", "", "b"}, and a trailing tab gives an
// empty last field.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

// The statement as Python's ofxparse reads the file: another program's reading, not libofx's.
Statement readByOfxparse(const std::filesystem::path& file) {
    Statement statement;
    // The path is single-quoted for the shell, and the reader's stderr is thrown away. A reader
    // that fails therefore yields no lines and an empty statement.
    std::istringstream lines(run(std::string(FERNVALE_SYSTEM_PYTHON3) + " " + FERNVALE_OFX_READBACK + " '" +
                                 file.string() + "' 2>/dev/null"));
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> f = splitTabs(line);
        // f[0] is safe because splitTabs never returns an empty vector. Lines with another tag or
        // field count are ignored.
        if (f[0] == "balance" && f.size() == 3) {
            statement.endingBalance = Cents{std::stoll(f[1])};
            statement.endingBalanceDate = parseIsoDate(f[2]);
        } else if (f[0] == "line" && f.size() == 7) {
            StatementTransaction transaction;
            // The date is dereferenced unchecked here, while the balance date above keeps
            // parseIsoDate's optional as it is.
            transaction.date = *parseIsoDate(f[1]);
            transaction.amount = Cents{std::stoll(f[2])};
            if (!f[3].empty())
                transaction.checkNumber = std::stoull(f[3]);
            transaction.bankId = f[4];
            // The reader prints UTF-8, so the text is converted to code page 1252 to compare with
            // readOfxStatement's text. "CAFÉ" there holds the single byte 0xC9.
            transaction.description = utf8ToCp1252(f[5]);
            // A non-empty memo is joined after " - ", which gives "CAFÉ VERDE - POS PURCHASE".
            if (!f[6].empty())
                transaction.description += " - " + utf8ToCp1252(f[6]);
            statement.transactions.push_back(transaction);
        }
    }
    return statement;
}

// An empty interpreter path means there is no Python. Otherwise the check is that importing
// ofxparse prints exactly "1\n".
bool hasOfxparse() {
    return std::string(FERNVALE_SYSTEM_PYTHON3).size() > 0 &&
           run(std::string(FERNVALE_SYSTEM_PYTHON3) + " -c 'import ofxparse; print(1)' 2>/dev/null") == "1\n";
}

} // namespace

TEST(OfxStatement, ReadsAsAnIndependentReaderDoes) {
    if (!hasOfxparse())
        GTEST_SKIP() << "python3-ofxparse is not installed";
    // OFX 1.x SGML with and without check numbers (a code page 1252 payee), OFX 2.x XML with and
    // without, and a QFX: libofx's reading and ofxparse's agree line by line.
    for (const char* name : {"checking-v1.ofx", "checking-v1-nonumbers.ofx", "checking-v2.ofx",
                             "checking-v2-numbers.ofx", "checking.qfx"}) {
        SCOPED_TRACE(name);
        const Statement expected = readByOfxparse(dataFile(name));
        // Requiring seven lines keeps a reading that found nothing from passing as agreement with
        // an equally empty libofx reading.
        ASSERT_EQ(expected.transactions.size(), 7U);
        const auto read = readOfxStatement(dataFile(name));
        ASSERT_TRUE(read) << read.error().detail;
        EXPECT_EQ(*read, expected);
    }
    const auto withNumbers = readOfxStatement(dataFile("checking-v1.ofx"));
    ASSERT_TRUE(withNumbers);
    EXPECT_EQ(withNumbers->transactions[1].checkNumber, 1001U);
    EXPECT_EQ(withNumbers->transactions[3].description, "CAF\xC9 VERDE - POS PURCHASE");
    EXPECT_EQ(withNumbers->endingBalance, Cents{123456});
}

TEST(OfxStatement, RefusesWhatIsNoStatement) {
    test::TempFolder folder;
    // The header plus kMaxStatementBytes of padding is over the size limit, which must give
    // TooLarge rather than a parse error.
    folder.write("big.ofx", "OFXHEADER:100\r\n" + std::string(kMaxStatementBytes, ' '));
    folder.write("table.csv", "Date,Amount\r\n03/01/2026,5.00\r\n");
    folder.write("empty.ofx", "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX>\r\n</OFX>\r\n");
    const std::string whole = test::fileBytes(dataFile("checking-v1.ofx"));
    // A download cut short in the middle of a transaction, and a transaction that lost its amount:
    // libofx passes over both quietly, so the statement would miss a line.
    folder.write("cut.ofx", whole.substr(0, whole.find("<TRNAMT>-80.00")));
    std::string noAmount = whole;
    noAmount.erase(noAmount.find("<TRNAMT>-80.00"), 16);
    folder.write("no-amount.ofx", noAmount);
    // A named pipe with no writer is expected to give ReadFailed. "missing.ofx" is never written,
    // so it gives FileNotFound.
    ASSERT_EQ(mkfifo((folder / "pipe.ofx").c_str(), 0600), 0);
    struct Case {
        const char* name;
        ErrorCode code;
    } cases[] = {
        {"big.ofx", ErrorCode::TooLarge},         {"table.csv", ErrorCode::Malformed},
        {"empty.ofx", ErrorCode::Malformed},      {"pipe.ofx", ErrorCode::ReadFailed},
        {"missing.ofx", ErrorCode::FileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readOfxStatement(folder / c.name);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().code, c.code);
    }
}
