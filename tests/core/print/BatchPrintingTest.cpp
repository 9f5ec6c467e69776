// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/BatchPrinting.h"

#include "core/print/RecordingSurface.h"
#include "support/CountingRecorder.h"
#include "support/FixedIdentity.h"
#include "support/FixedPitchMeasurer.h"
#include "support/LegendRows.h"

#include <gtest/gtest.h>

using namespace fernvale;

namespace {

// Accepts every font name unchanged, so applyPreferenceLines never refuses a font in these tests.
std::optional<std::string> anyFont(const std::string& name) {
    return name;
}

// A recording printer whose nth job (counted from 1) cannot start, as a queue that went away.
class FailingJobSurface : public RecordingSurface {
public:
    explicit FailingJobSurface(int failingJob) : RecordingSurface(letterPage(300)), m_failingJob(failingJob) {}
    // Counts every beginDocument call from 1. The call whose count equals m_failingJob returns
    // Unavailable without reaching the base class, so no Begin op is recorded for it. A value of 0
    // never matches, so no job fails.
    Status beginDocument() override {
        if (++m_jobs == m_failingJob)
            return makeError(ErrorCode::Unavailable, "The printer went away.");
        return RecordingSurface::beginDocument();
    }
    int jobs() const { return m_jobs; }

private:
    int m_failingJob;
    int m_jobs{0};
};

// The shipped form, a legend whose highest check is 1001 and a batch of three checks.
struct BatchFixture {
    CheckFormSetup form{defaultPreferenceLines(), {}, {}};
    test::FixedPitchMeasurer measurer{7};
    test::FixedIdentity identity;
    Legend legend;
    BatchInstallation installation;
    // The recorder is bound to this fixture's legend, so the legend rows show what was recorded.
    test::CountingRecorder recorder{legend};

    BatchFixture() {
        applyPreferenceLines(form.lines, form.settings, anyFont);
        // Row 0 holds check 1001, so checks without a number of their own continue from 1002.
        legend.row(0) = test::makeRow("1001", "03/01/2026", "-25.00", "Acme Supplies");
        // installation keeps pointers into form, so a BatchFixture must stay where it was built; a
        // copy would still point at the original's lines and settings.
        installation.lines = &form.lines;
        installation.settings = &form.settings;
        installation.locale = LocaleFormat::enUS();
        installation.measurer = &measurer;
        installation.identity = &identity;
        installation.signature = Bitmap(91, 31, 0xFFFFFFFF);
    }
    // The fixed today gives the checks whose CSV date field is empty a known date, which the
    // legend assertions rely on.
    BatchPreparation prepare(const std::string& csv) {
        BatchSettings settings;
        settings.locale = LocaleFormat::enUS();
        settings.today = Date{2026, 3, 7};
        settings.options = form.settings.checkOptions();
        // planBatch's problems reach BatchPreparation unchanged, and prepareBatchPrint then
        // measures each check against the installed form.
        return prepareBatchPrint(planBatch(csv, legend, {}, settings), installation);
    }
};

const std::string kThreeChecks = "25.00,First Payee,Rent,,\r\n30.50,Second Payee,,1010,2026-03-06\r\n7,Third,,,\r\n";

std::vector<std::string> numbersOf(const BatchPrintResult& result) {
    std::vector<std::string> numbers;
    for (const BatchPrintedCheck& printed : result.printed)
        numbers.push_back(printed.number);
    return numbers;
}

} // namespace

TEST(BatchPrinting, OneDocumentPrintsAPagePerCheckAndRecordsThemOnceWritten) {
    BatchFixture f;
    // The layout's fixed text prints on every check, the address only for the payee who has one.
    f.installation.extras = {{ExtraItemKind::FixedText, 300, 400, {"Sans", 8}, "VOID AFTER 90 DAYS"},
                             {ExtraItemKind::PayeeAddress, 60, 330, {"Sans", 10}, ""}};
    f.installation.payeeAddress = [](const std::string& payee) {
        return payee == "Second Payee" ? std::vector<std::string>{"Second Payee", "2 Elm Road"}
                                       : std::vector<std::string>{};
    };
    const BatchPreparation prepared = f.prepare(kThreeChecks);
    ASSERT_TRUE(prepared.problems.empty());
    ASSERT_EQ(prepared.checks.size(), 3u);

    RecordingSurface surface(RecordingSurface::letterPage(300));
    const BatchPrintResult result = printBatch(prepared.checks, f.installation, surface, BatchDelivery::OneDocument,
                                               BatchSheet::OneCheckPerSheet, f.recorder);
    // One document means one Begin, one End and a page per check, with the first and last numbers
    // in the title.
    EXPECT_FALSE(result.failure);
    EXPECT_EQ(numbersOf(result), (std::vector<std::string>{"1002", "1010", "1011"}));
    EXPECT_EQ(surface.opsOf(RecordingSurface::OpKind::Begin).size(), 1u);
    EXPECT_EQ(surface.opsOf(RecordingSurface::OpKind::End).size(), 1u);
    EXPECT_EQ(surface.pageCount(), 3);
    EXPECT_EQ(surface.title(), "Checks 1002 to 1011");
    // Each page carries its own check's payee and numeric amount.
    for (const char* text : {"First Payee", "25.00", "Second Payee", "30.50", "Third", "7.00"})
        EXPECT_TRUE(surface.findText(text)) << text;
    std::vector<int> textPages;
    std::vector<int> addressPages;
    for (const auto& op : surface.opsOf(RecordingSurface::OpKind::Text)) {
        if (op.text == "VOID AFTER 90 DAYS")
            textPages.push_back(op.page);
        if (op.text.find("Elm Road") != std::string::npos) {
            addressPages.push_back(op.page);
            EXPECT_EQ(op.text, "Second Payee\n2 Elm Road");
        }
    }
    EXPECT_EQ(textPages, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(addressPages, std::vector<int>{2});

    // The whole batch is recorded in one call and announced once with its three checks, after the
    // document is written; the legend stores each amount negated.
    EXPECT_EQ(f.recorder.recorded, 1);
    EXPECT_EQ(f.recorder.announced, 1);
    EXPECT_EQ(f.recorder.announcedChecks, 3u);
    EXPECT_EQ(f.legend.row(1), test::makeRow("1002", "03/07/2026", "-25.00", "First Payee"));
    EXPECT_EQ(f.legend.row(2), test::makeRow("1010", "03/06/2026", "-30.50", "Second Payee"));
    EXPECT_EQ(f.legend.row(3), test::makeRow("1011", "03/07/2026", "-7.00", "Third"));
}

TEST(BatchPrinting, ADocumentThatCannotBeWrittenRecordsNothing) {
    BatchFixture f;
    const BatchPreparation prepared = f.prepare(kThreeChecks);
    const Legend before = f.legend;
    RecordingSurface surface(RecordingSurface::letterPage(300));
    // The End failure comes after every page has been drawn, yet no check counts as printed: all
    // three are withdrawn together and every legend row is unchanged.
    surface.failAt(RecordingSurface::OpKind::End);
    const BatchPrintResult result = printBatch(prepared.checks, f.installation, surface, BatchDelivery::OneDocument,
                                               BatchSheet::OneCheckPerSheet, f.recorder);
    ASSERT_TRUE(result.failure);
    EXPECT_TRUE(result.printed.empty());
    EXPECT_EQ(result.notPrinted, 3u);
    EXPECT_EQ(f.recorder.recorded, 0);
    EXPECT_EQ(f.recorder.withdrawn, 1);
    ASSERT_EQ(f.legend.rowCount(), before.rowCount());
    for (std::size_t r = 0; r < before.rowCount(); ++r)
        EXPECT_EQ(f.legend.row(r), before.row(r));
}

TEST(BatchPrinting, AJobPerCheckStopsAtTheFirstFailureWithWhatPrinted) {
    BatchFixture f;
    const BatchPreparation prepared = f.prepare(kThreeChecks);
    FailingJobSurface surface(2);
    const BatchPrintResult result = printBatch(prepared.checks, f.installation, surface, BatchDelivery::JobPerCheck,
                                               BatchSheet::OneCheckPerSheet, f.recorder);
    EXPECT_EQ(numbersOf(result), std::vector<std::string>{"1002"});
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->text(), "line 2: The printer went away.");
    EXPECT_EQ(result.notPrinted, 2u);
    EXPECT_EQ(surface.jobs(), 2); // the third check was not tried
    EXPECT_EQ(f.recorder.recorded, 1);
    EXPECT_EQ(f.legend.cell(1, LegendColumn::Number), "1002");
    EXPECT_TRUE(f.legend.row(2).isBlank());
}

TEST(BatchPrinting, AJobPerCheckStopsWhenTheLegendCannotBeSaved) {
    BatchFixture f;
    f.recorder.failure = makeError(ErrorCode::WriteFailed, "disk full");
    const BatchPreparation prepared = f.prepare(kThreeChecks);
    // Passing 0 means no job fails; only saving the legend fails.
    FailingJobSurface surface(0);
    const BatchPrintResult result = printBatch(prepared.checks, f.installation, surface, BatchDelivery::JobPerCheck,
                                               BatchSheet::OneCheckPerSheet, f.recorder);
    EXPECT_TRUE(result.printed.empty());
    // After printing, the first check fails to save, so it is reported unrecorded rather than
    // printed, with no print failure, and the batch stops before the second job.
    ASSERT_EQ(result.unrecorded.size(), 1u) << "printed, and said to be not recorded";
    EXPECT_EQ(result.unrecorded[0].number, "1002");
    EXPECT_FALSE(result.failure);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(f.recorder.withdrawn, 0) << "a printed check is never withdrawn";
    EXPECT_EQ(result.notPrinted, 2u);
    EXPECT_EQ(surface.jobs(), 1);
}

TEST(BatchPrinting, NothingIsPreparedWhenOneCheckIsRefused) {
    BatchFixture f;
    // The plan's own problems come through unchanged.
    BatchPreparation prepared = f.prepare("25.00,First,,,\r\nabc,Second,,,\r\n");
    EXPECT_TRUE(prepared.checks.empty());
    ASSERT_EQ(prepared.problems.size(), 1u);
    EXPECT_EQ(prepared.problems[0].line, 2);

    // A written amount that fits its line in no size is refused as Print refuses it: 50 pixels
    // hold no words even in 6-point type.
    f.form.settings.boxes[static_cast<int>(CheckFieldId::WrittenAmount)].width = 50;
    prepared = f.prepare("25.00,First,,,\r\n1234567.89,Second,,,\r\n");
    EXPECT_TRUE(prepared.checks.empty());
    ASSERT_FALSE(prepared.problems.empty());
    EXPECT_EQ(prepared.problems[0].line, 1);
}

TEST(BatchPrinting, ThreePerSheetFillsTheFirstSheetFromTheCheckPositionDown) {
    BatchFixture f;
    // Middle placement starts the first sheet one third down, leaving the top third blank.
    f.installation.placement.position = CheckPosition::Middle;
    const BatchPreparation prepared = f.prepare("1,Anne,,,\r\n2,Bert,,,\r\n3,Cleo,,,\r\n4,Dora,,,\r\n5,Emil,,,\r\n");
    ASSERT_EQ(prepared.checks.size(), 5u);
    RecordingSurface surface(RecordingSurface::letterPage(300));
    const BatchPrintResult result = printBatch(prepared.checks, f.installation, surface, BatchDelivery::OneDocument,
                                               BatchSheet::ThreePerSheet, f.recorder);
    EXPECT_FALSE(result.failure);
    EXPECT_EQ(result.printed.size(), 5u);
    // Middle and bottom of the first sheet, then top, middle and bottom of the second.
    EXPECT_EQ(surface.pageCount(), 2);
    struct Expected {
        const char* payee;
        int page;
        // 11 inches at 300 dpi is 3300 dots, and each position is a third, 1100 dots.
        int shiftDots; // the position's share of the 11-inch sheet at 300 dpi
    } expected[] = {{"Anne", 1, 1100}, {"Bert", 1, 2200}, {"Cleo", 2, 0}, {"Dora", 2, 1100}, {"Emil", 2, 2200}};
    const RecordingSurface::Op* top = nullptr;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.payee);
        const RecordingSurface::Op* op = surface.findText(e.payee);
        ASSERT_TRUE(op);
        EXPECT_EQ(op->page, e.page);
        // Cleo is the first at shift 0, the top of sheet 2. Offsets are measured from her text, so
        // the printable area's own offset cancels out.
        if (!top && e.shiftDots == 0)
            top = op;
    }
    ASSERT_TRUE(top);
    for (const Expected& e : expected)
        EXPECT_EQ(surface.findText(e.payee)->rect.top - top->rect.top, e.shiftDots) << e.payee;
}

TEST(BatchPrinting, ThreePerSheetOnAPrinterIsOneJobPerSheet) {
    BatchFixture f;
    const BatchPreparation prepared = f.prepare("1,Anne,,,\r\n2,Bert,,,\r\n3,Cleo,,,\r\n4,Dora,,,\r\n");
    // The second sheet's job cannot start: the first sheet's three checks are recorded, not Dora's.
    FailingJobSurface surface(2);
    const BatchPrintResult result = printBatch(prepared.checks, f.installation, surface, BatchDelivery::JobPerCheck,
                                               BatchSheet::ThreePerSheet, f.recorder);
    EXPECT_EQ(numbersOf(result), (std::vector<std::string>{"1002", "1003", "1004"}));
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->line, 4);
    EXPECT_EQ(result.notPrinted, 1u);
    EXPECT_EQ(f.recorder.recorded, 1);
    EXPECT_EQ(surface.pageCount(), 1);
}
