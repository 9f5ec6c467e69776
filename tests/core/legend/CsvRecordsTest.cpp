// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/CsvRecords.h"

#include <gtest/gtest.h>

using namespace fernvale;

namespace {

using Records = std::vector<CsvRecord>;

} // namespace

TEST(ReadCsvRecords, FieldsAsRfc4180HasThem) {
    struct Case {
        const char* name;
        std::string bytes;
        Records records;
    } cases[] = {
        {"plain", "a,b,c\r\n1,2,3\r\n", {{1, {"a", "b", "c"}}, {2, {"1", "2", "3"}}}},
        {"no line end after the last record", "a,b\r\n1,2", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        {"LF and lone CR line ends", "a\n1\r2\r\n3", {{1, {"a"}}, {2, {"1"}}, {3, {"2"}}, {4, {"3"}}}},
        {"empty fields", ",a,,\r\n", {{1, {"", "a", "", ""}}}},
        {"empty lines are skipped", "\r\na\r\n\r\n\nb\r\n", {{2, {"a"}}, {5, {"b"}}}},
        {"quoted comma, quote and line breaks",
         "\"Smith, John\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\nnext,\"\"\r\n",
         {{1, {"Smith, John", "say \"hi\"", "two\r\nlines"}}, {3, {"next", ""}}}},
        {"a quoted field at the end of the text", "1,\"x\"", {{1, {"1", "x"}}}},
        {"blanks are part of a field", " a , b ", {{1, {" a ", " b "}}}},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "amount,payee\r\n",
         {{1, {"amount", "payee"}}}},
        {"bytes pass unchanged", "\xC3\xA9,\x80", {{1, {"\xC3\xA9", "\x80"}}}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto records = readCsvRecords(c.bytes);
        // The expression after << is only evaluated when the assertion fails, so error() is only
        // read from a failed result.
        ASSERT_TRUE(records) << records.error().detail;
        EXPECT_EQ(*records, c.records);
    }
}

TEST(ReadCsvRecords, ErrorsNameTheirLine) {
    CsvLimits small;
    small.maxBytes = 200;
    small.maxLineLength = 10;
    small.maxRecords = 3;
    small.maxFields = 4;
    struct Case {
        const char* name;
        std::string bytes;
        ErrorCode code;
        int line;
        const char* detail;
    } cases[] = {
        {"quote inside an unquoted field", "a\r\nb,c\"d\r\n", ErrorCode::Malformed, 2,
         "a quote inside a field that does not start with one"},
        {"text after a closing quote", "ok\r\n\"a\"b,c\r\n", ErrorCode::Malformed, 2,
         "text after the closing quote of a field"},
        {"a quoted field never closes", "ok\r\nx,\"abc\r\ndef\r\n", ErrorCode::Malformed, 2,
         "a quoted field that opened here is never closed"},
        {"a line too long", "short\r\n12345678901\r\n", ErrorCode::TooLarge, 2, "longer than 10 characters"},
        {"too many fields", "1,2,3,4\r\n1,2,3,4,5\r\n", ErrorCode::TooLarge, 2, "more than 4 fields"},
        {"too many records", "1\r\n2\r\n\r\n3\r\n4\r\n", ErrorCode::TooLarge, 5, "more than 3 records"},
        {"too many bytes", std::string(201, '\n'), ErrorCode::TooLarge, 0, "the file is larger than 200 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto records = readCsvRecords(c.bytes, small);
        ASSERT_FALSE(records);
        EXPECT_EQ(records.error().code, c.code);
        EXPECT_EQ(records.error().line, c.line);
        EXPECT_EQ(records.error().detail, c.detail);
    }
    // A line break inside a quoted field starts a new line for the count too: 9 and 10 bytes.
    const auto twoLines = readCsvRecords("\"12345678\n123456789\"", small);
    ASSERT_TRUE(twoLines);
    EXPECT_EQ(*twoLines, (Records{{1, {"12345678\n123456789"}}}));
}

// csvField quotes a value only when it holds a comma, a quote, CR or LF, and it doubles inner
// quotes; blanks and empty values stay bare. All the values then go into one record, followed by a
// second record, and reading the output back must give the same fields.
TEST(CsvWriter, QuotesOnlyWhereNeededAndReadsBack) {
    struct Case {
        const char* value;
        const char* written;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {" blanks ", " blanks "},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
        {"\"", "\"\"\"\""},
    };
    // Collects the case values in order so they can also be written together as one record.
    std::vector<std::string> values;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(csvField(c.value), c.written);
        values.emplace_back(c.value);
    }
    std::string out;
    appendCsvRecord(out, values);
    appendCsvRecord(out, std::vector<std::string>{"x"});
    const auto back = readCsvRecords(out);
    ASSERT_TRUE(back);
    // Exactly two records: the line breaks inside the quoted values must not split the first
    // record.
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].fields, values);
    EXPECT_EQ((*back)[1].fields, std::vector<std::string>{"x"});
}

// Each case is a record that reading could mistake for something else if written bare. One is a
// first field that starts like a byte order mark, which reading strips. The others are empty
// fields, such as a lone empty field that would look like a skipped empty line. Writing then
// reading must give back exactly one record with the same fields.
TEST(CsvWriter, RecordsThatReadingWouldTakeForSomethingElseReadBackWhole) {
    const std::vector<std::vector<std::string>> cases = {
        {"\xEF\xBB\xBFstarts like a byte order mark", "b"}, // reading skips a mark at the start
        {""},                                               // a lone empty field is not an empty line
        {"", ""},
    };
    for (const auto& fields : cases) {
        SCOPED_TRACE(fields.front());
        std::string out;
        appendCsvRecord(out, fields);
        const auto back = readCsvRecords(out);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->size(), 1u);
        EXPECT_EQ(back->front().fields, fields);
    }
}

// spreadsheetSafeField puts an apostrophe before a value that starts with =, +, -, @, tab or CR,
// unless the whole value is a plain number such as "-1234.50" or "+7". "-" and "-1." are not plain
// numbers and get the apostrophe. Values where those characters appear only later, or that already
// start with an apostrophe, stay as they are.
TEST(CsvWriter, FieldsASpreadsheetWouldRunStartWithAnApostrophe) {
    struct Case {
        std::string value;
        std::string safe;
    } cases[] = {
        {"=SUM(1+1)*CMD", "'=SUM(1+1)*CMD"},
        {"=HYPERLINK(\"http://evil.example\",\"Pay\")", "'=HYPERLINK(\"http://evil.example\",\"Pay\")"},
        {"+1+cmd|' /C calc'!A0", "'+1+cmd|' /C calc'!A0"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1+1", "'\t=1+1"},
        {"\r=1+1", "'\r=1+1"},
        {"-", "'-"},
        {"-1.", "'-1."},
        // Plain numbers are read as the numbers they are.
        {"-1234.50", "-1234.50"},
        {"+7", "+7"},
        {"0.00", "0.00"},
        {"1001", "1001"},
        // Nothing to neutralise.
        {"", ""},
        {"Acme = Power", "Acme = Power"},
        {"'quoted", "'quoted"},
        {"2004-03-15", "2004-03-15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(spreadsheetSafeField(c.value), c.safe);
    }
}
