// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/PositivePay.h"

#include "support/LegendRows.h"

#include <gtest/gtest.h>

using namespace fernvale;
using test::makeRow;

namespace {

PositivePayRequest march2004(bool withHeader = false) {
    PositivePayRequest request;
    request.account = "000123456789";
    request.from = Date{2004, 3, 1};
    request.to = Date{2004, 3, 31};
    request.withHeader = withHeader;
    return request;
}

} // namespace

TEST(PositivePay, ChecksOfTheRangeOrderedByNumber) {
    LegendGrid legend;
    legend.row(0) = makeRow("D", "03/02/2004", "500.00", "Salary");
    legend.row(1) = makeRow("105", "03/31/2004", "-12.00", "Last day   : memo   : 1234");
    legend.row(2) = makeRow("103", "03/10/2004", "0.00", "VOID: -45.00 Acme Power   : May bill");
    legend.row(3) = makeRow("104", "04/01/2004", "-1.00", "Too late");
    legend.row(4) = makeRow("W", "03/05/2004", "-20.00", "Cash");
    legend.row(5) = makeRow("0102", "03/01/2004", "-1234.5", "Caf\xE9, \"Chez Paul\"");
    legend.row(6) = makeRow("106", "", "", "");                             // the free check row
    legend.row(7) = makeRow("107", "03/20/2004", "0.00", "VOID:  Spoiled"); // voided without an amount
    const std::vector<std::string> archive = {"  99  02/29/2004     -10.00  Too early",
                                              " 100  03/01/2004     -10.00  First day"};

    const auto exported = exportPositivePay(legend, archive, march2004(), LocaleFormat::enUS());
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->bytes, "000123456789,100,03/01/2004,10.00,First day,\r\n"
                               "000123456789,102,03/01/2004,1234.50,\"Caf\xC3\xA9, \"\"Chez Paul\"\"\",\r\n"
                               "000123456789,103,03/10/2004,45.00,Acme Power,V\r\n"
                               "000123456789,105,03/31/2004,12.00,Last day,\r\n"
                               "000123456789,107,03/20/2004,0.00,Spoiled,V\r\n");
    EXPECT_EQ(exported->entryCount, 5u);
    EXPECT_TRUE(exported->problems.empty());
}

TEST(PositivePay, HeaderAndTheLocalesForms) {
    LocaleFormat german = LocaleFormat::enUS();
    german.dateSeparator = '.';
    german.decimalSeparator = ',';
    LegendGrid legend;
    legend.row(0) = makeRow("101", "03.15.2004", "-45,5", "Strom");
    const auto exported = exportPositivePay(legend, {}, march2004(true), german);
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->bytes, "Account Number,Check Number,Issue Date,Amount,Payee,Void\r\n"
                               "000123456789,101,03/15/2004,45.50,Strom,\r\n");
}

TEST(PositivePay, LinesThatCannotBeTrustedAreListed) {
    LegendGrid legend;
    legend.row(0) = makeRow("101", "3/40/2004", "-1.00", "Bad date");
    legend.row(1) = makeRow("102", "03/02/2004", "12,00", "Bad amount");
    legend.row(2) = makeRow("103A", "03/03/2004", "-1.00", "Not a number");
    legend.row(3) = makeRow("104B", "05/03/2004", "-1.00", "Out of range, not listed");
    legend.row(4) = makeRow("105", "03/04/2004", "-2.00", "Good");
    const std::vector<std::string> archive = {"a note"};
    const auto exported = exportPositivePay(legend, archive, march2004(), LocaleFormat::enUS());
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->bytes, "000123456789,105,03/04/2004,2.00,Good,\r\n");
    std::vector<std::string> texts;
    for (const RegisterProblem& p : exported->problems)
        texts.push_back(p.text());
    const std::vector<std::string> expected = {
        "archive line 1: not in the archive's column layout; left out",
        "legend row 1: the date \"3/40/2004\" is not a date; left out",
        "legend row 2: the amount \"12,00\" does not read; left out",
        "legend row 3: the check number \"103A\" is not a whole number; left out",
    };
    EXPECT_EQ(texts, expected);
}

TEST(PositivePay, RefusesABadAccountOrRange) {
    struct Case {
        const char* name;
        std::string account;
        Date from;
        Date to;
        bool accepted;
    } cases[] = {
        {"one day", "12345", {2004, 3, 1}, {2004, 3, 1}, true},
        {"blanks around the account", "  12-345 ", {2004, 3, 1}, {2004, 3, 1}, true},
        {"34 characters", std::string(34, '9'), {2004, 3, 1}, {2004, 3, 2}, true},
        {"35 characters", std::string(35, '9'), {2004, 3, 1}, {2004, 3, 2}, false},
        {"empty account", "   ", {2004, 3, 1}, {2004, 3, 2}, false},
        {"line break in the account", "123\n456", {2004, 3, 1}, {2004, 3, 2}, false},
        {"not ASCII", "123\xE9", {2004, 3, 1}, {2004, 3, 2}, false},
        {"range backwards", "12345", {2004, 3, 2}, {2004, 3, 1}, false},
        {"no such day", "12345", {2004, 2, 30}, {2004, 3, 1}, false},
    };
    LegendGrid legend;
    legend.row(0) = makeRow("101", "03/01/2004", "-1.00", "A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PositivePayRequest request;
        request.account = c.account;
        request.from = c.from;
        request.to = c.to;
        const auto exported = exportPositivePay(legend, {}, request, LocaleFormat::enUS());
        EXPECT_EQ(exported.hasValue(), c.accepted);
        if (!exported) {
            EXPECT_EQ(exported.error().code, ErrorCode::Refused);
        }
    }
    PositivePayRequest request = march2004();
    request.account = "  12-345 ";
    EXPECT_EQ(exportPositivePay(legend, {}, request, LocaleFormat::enUS())->bytes, "12-345,101,03/01/2004,1.00,A,\r\n");
}
