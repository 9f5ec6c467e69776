// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/Reprint.h"

#include "core/legend/CheckRecorder.h"
#include "core/legend/LegendFiles.h"
#include "support/LegendRows.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace fernvale;
using test::makeRow;

TEST(ReprintEntry, IsTheRowsCheckOrARefusalTheUserReads) {
    const LocaleFormat us = LocaleFormat::enUS();
    const LegendSwitches memo{true, false};
    // A check with a negative amount reads; its sign is dropped, and with the memo switch on the
    // transaction splits at "   : ".
    const auto entry = reprintEntry(makeRow("1001", "03/07/2026", "-1234.50", "Acme   : Rent", "X"), memo, us);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->amountText, "1234.50");
    EXPECT_EQ(entry->payee, "Acme");
    EXPECT_EQ(entry->memo, "Rent");
    EXPECT_EQ(entry->checkNumber, "1001");
    EXPECT_EQ(entry->date, (Date{2026, 3, 7}));

    // The number and date passed in replace the row's own; with the verification switch on, "MD5
    // VeriSig: 12" is split off, leaving "Rent" as the memo.
    const auto renumbered = reprintEntry(makeRow("1001", "03/07/2026", "-5.00", "Acme   : Rent   : MD5 VeriSig: 12"),
                                         {true, true}, us, std::string("1002"), Date{2026, 3, 9});
    ASSERT_TRUE(renumbered);
    EXPECT_EQ(renumbered->memo, "Rent") << "the verification text is no memo";
    EXPECT_EQ(renumbered->checkNumber, "1002");
    EXPECT_EQ(renumbered->date, (Date{2026, 3, 9}));

    LocaleFormat de = us;
    de.decimalSeparator = ',';
    // With a comma as decimal mark, the amount text keeps the comma.
    const auto german = reprintEntry(makeRow("7", "03/07/2026", "-12,50", "Bäcker"), memo, de);
    ASSERT_TRUE(german);
    EXPECT_EQ(german->amountText, "12,50") << "as the amount box holds it";

    // Each of these rows is refused with ErrorCode::Refused and exactly this text.
    const struct {
        LegendRow row;
        const char* reason;
    } refused[] = {
        {LegendRow{}, "This line records no check."},
        {makeRow("D", "03/07/2026", "100.00", "Salary"),
         "A deposit, withdrawal or debit line is no check to print again."},
        {makeRow("1001", "03/07/2026", "0.00", "VOID: -25.00 Acme"), "This check is void."},
        {makeRow("1001", "03/07/2026", "abc", "Acme"), "The amount of this check does not read."},
        {makeRow("1001", "03/07/2026", "25.00", "Acme"), "The amount of this check does not read."},
        {makeRow("1001", "7 March", "-25.00", "Acme"), "The date of this check does not read."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.reason);
        const auto result = reprintEntry(c.row, memo, us);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, ErrorCode::Refused);
        EXPECT_EQ(result.error().detail, c.reason);
    }
}

TEST(ReprintRecorder, TheSameCheckKeepsItsRowAndASpoiledOneIsVoidedBesideItsNewRow) {
    // Same number on a new date: the same check printed again.
    const CheckLegendLine again{"1001", "03/09/2026", "-25.00", "Acme   : Rent"};
    // New number on the old date: the first paper was spoiled.
    const CheckLegendLine renumbered{"1002", "03/07/2026", "-25.00", "Acme   : Rent"};
    // The row as it was printed, with "X" in its fifth cell.
    const LegendRow printed = makeRow("1001", "03/07/2026", "-25.00", "Acme   : Rent", "X");
    const struct {
        const char* name;
        ReprintKind kind;
        CheckLegendLine line;
        bool changedMeanwhile;
        std::vector<LegendRow> after;
    } cases[] = {
        {"the same check",
         ReprintKind::SameCheck,
         again,
         false,
         {makeRow("D", "03/01/2026", "100.00", "Opening"),
          makeRow("1001", "03/09/2026", "-25.00", "Acme   : Rent", "X"), LegendRow{}}},
        {"spoiled",
         ReprintKind::Renumbered,
         renumbered,
         false,
         {makeRow("D", "03/01/2026", "100.00", "Opening"),
          makeRow("1001", "03/07/2026", "0.00", "VOID: -25.00 Acme   : Rent", "X"),
          makeRow("1002", "03/07/2026", "-25.00", "Acme   : Rent")}},
        {"the row changed by another process",
         ReprintKind::SameCheck,
         again,
         true,
         {makeRow("D", "03/01/2026", "100.00", "Opening"),
          makeRow("1001", "03/07/2026", "-26.00", "Acme   : Rent", "X"),
          makeRow("1001", "03/09/2026", "-25.00", "Acme   : Rent")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        Legend start;
        start.row(0) = makeRow("D", "03/01/2026", "100.00", "Opening");
        start.row(1) = printed;
        ASSERT_TRUE(saveLegend(folder.path(), start));
        LegendDocument legend(folder.path());
        // The legend is read into memory here, before the change that the next step writes to
        // disk.
        ASSERT_TRUE(legend.refresh());
        if (c.changedMeanwhile) {
            start.row(1).set(LegendColumn::Amount, "-26.00");
            ASSERT_TRUE(saveLegend(folder.path(), start));
        }
        // Targets row 1 with the row as printed; in the third case the file's row no longer equals
        // it.
        ReprintRecorder recorder(legend, ReprintTarget{c.kind, 1, printed}, LocaleFormat::enUS());
        // The same single line is announced first and then recorded.
        ASSERT_TRUE(recorder.announce({c.line}));
        ASSERT_TRUE(recorder.record({c.line}));
        Legend saved;
        ASSERT_TRUE(loadLegend(folder.path(), saved));
        for (std::size_t r = 0; r < c.after.size(); ++r)
            EXPECT_TRUE(saved.row(r) == c.after[r]) << "row " << r;
        // In every case the saved legend reports 21 rows.
        EXPECT_EQ(saved.rowCount(), 21u);
    }
}
