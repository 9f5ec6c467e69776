// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/InstallationCheck.h"

#include "core/print/CheckPrinting.h"
#include "core/print/CheckReport.h"
#include "core/print/RecordingSurface.h"
#include "core/store/Base32.h"
#include "support/CountingRecorder.h"
#include "support/FixedIdentity.h"
#include "support/FixedPitchMeasurer.h"

#include <gtest/gtest.h>
#include <vector>

using namespace fernvale;

namespace {

const CheckEntry kEntry{"12", "Acme Corp", "Rent", "1001", Date{2026, 12, 12}};

std::optional<std::string> anyFont(const std::string& name) {
    return name;
}

// The shipped prefs.dat applied as the check form window applies it.
CheckFormSetup shipped() {
    CheckFormSetup setup{defaultPreferenceLines(), {}, {}};
    applyPreferenceLines(setup.lines, setup.settings, anyFont);
    return setup;
}

// A fixed-pitch measurer that notes the fonts it measured in.
struct RecordingMeasurer : FontMeasurer {
    int textWidth(std::string_view text, const FontSpec& font) const override {
        fonts.push_back(font);
        return test::FixedPitchMeasurer(7).textWidth(text, font);
    }
    mutable std::vector<FontSpec> fonts;
};

} // namespace

TEST(InstallationCheck, IsFittedInTheCheckFontWithTheFormsOptions) {
    const CheckFormSetup form = shipped();
    const RecordingMeasurer measurer;
    int asked = 0;
    const auto composed = composeInstallationCheck(
        kEntry, form.lines, form.settings, LocaleFormat::enUS(), measurer,
        [&asked] { return ++asked, std::optional<std::string>("Secret pass"); }, test::FixedIdentity());
    ASSERT_TRUE(composed.hasValue());
    EXPECT_EQ(composed->font, (FontSpec{"DejaVu Sans", 10}));
    // Everything fits at the check text size: nothing was measured in another font.
    ASSERT_FALSE(measurer.fonts.empty());
    for (const FontSpec& font : measurer.fonts)
        EXPECT_EQ(font, composed->font);
    EXPECT_EQ(composed->check.writtenAmountPoints, 10);
    EXPECT_EQ(composed->check.checkNumber, "1001");
    // "Twelve and no/100 " and 84 asterisks at 7 pixels each: 85 characters fit in 599 pixels,
    // and the fitting drops one more.
    EXPECT_EQ(composed->check.writtenAmountFitted, "Twelve and no/100 " + std::string(84 - 18, '*'));
    // Verification is off in the shipped file: no passphrase is read, and the item keeps the pattern.
    EXPECT_FALSE(composed->verification);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(composed->verificationItemText, kShippedPattern);
}

// The shipped layout leaves the memo 503 pixels before the signature; at 7 pixels a character in
// 10 points (and 0.7 times that a point), 71 characters fit at 10 points, 79 at 9, 89 at 8, 102
// at 7 and 119 at 6, and 120 at none. Printed, the memo takes the size it fits in.
TEST(InstallationCheck, ALongMemoIsFittedBeforeTheSignatureOrRefused) {
    const CheckFormSetup form = shipped();
    ASSERT_EQ(memoRoom(form.settings), 503);
    const test::FixedPitchMeasurer measurer(7);
    const struct {
        std::size_t length;
        int points; // 0: the check font's; -1: refused
    } cases[] = {{71, 0}, {72, 9}, {79, 9}, {80, 8}, {89, 8}, {90, 7}, {102, 7}, {103, 6}, {119, 6}, {120, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        CheckEntry entry = kEntry;
        entry.memo = std::string(c.length, 'm');
        const auto composed = composeInstallationCheck(entry, form.lines, form.settings, LocaleFormat::enUS(), measurer,
                                                       {}, test::FixedIdentity());
        if (c.points < 0) {
            ASSERT_FALSE(composed.hasValue());
            EXPECT_EQ(composed.error().detail, EntryMessage::MemoTooLong);
            continue;
        }
        ASSERT_TRUE(composed.hasValue());
        EXPECT_EQ(composed->check.memoPoints, c.points);
        CheckReport report;
        fillCheckForPrint(report, form.settings, composed->font, composed->check, {});
        EXPECT_EQ(report.label(CheckFieldId::Memo).font.points, c.points > 0 ? c.points : 10);
        EXPECT_EQ(report.label(CheckFieldId::Memo).caption, entry.memo);
    }

    // A signature placed left of the memo leaves it the band's width.
    CheckFormSettings moved = form.settings;
    moved.boxes[static_cast<int>(CheckFieldId::Signature)].left = 20;
    EXPECT_EQ(memoRoom(moved), CheckReport::kBandWidth - 54);
}

TEST(InstallationCheck, CarriesTheVerificationWhenSwitchedOn) {
    CheckFormSetup form = shipped();
    form.settings.useVerification = true;
    const auto withPassphrase = composeInstallationCheck(
        kEntry, form.lines, form.settings, LocaleFormat::enUS(), test::FixedPitchMeasurer(7),
        [] { return std::optional<std::string>("Secret pass"); }, test::FixedIdentity());
    ASSERT_TRUE(withPassphrase.hasValue());
    ASSERT_TRUE(withPassphrase->verification);
    // The check verification vector of the core's verification tests.
    EXPECT_EQ(withPassphrase->verification->text, "MD5 VeriSig: 3219311734385955");
    EXPECT_EQ(withPassphrase->verificationItemText, "MD5 VeriSig: 3219311734385955");

    // A short pattern is padded to its 16 marks; without a passphrase the check carries no number
    // and the pattern stays as it was.
    form.settings.pattern = "V: %%%%";
    const auto padded = composeInstallationCheck(
        kEntry, form.lines, form.settings, LocaleFormat::enUS(), test::FixedPitchMeasurer(7),
        [] { return std::optional<std::string>("Secret pass"); }, test::FixedIdentity());
    EXPECT_EQ(padded->verification->pattern, "V: %%%%%%%%%%%%%%%%");
    const auto without = composeInstallationCheck(kEntry, form.lines, form.settings, LocaleFormat::enUS(),
                                                  test::FixedPitchMeasurer(7), {}, test::FixedIdentity());
    ASSERT_TRUE(without->verification);
    EXPECT_EQ(without->verification->text, "");
    EXPECT_EQ(without->verification->pattern, "V: %%%%");
    EXPECT_EQ(without->verificationItemText, "");
}

// The stored value is read afresh at every call: a passphrase stored after the source was made
// counts, and a damaged record gives no passphrase (no number rather than a wrong one).
TEST(InstallationCheck, TheStoredPassphraseIsReadAndDecodedAtEachCall) {
    std::optional<std::string> stored;
    const PassphraseSource source = storedPassphraseSource([&stored] { return stored; });
    EXPECT_EQ(source(), std::nullopt);
    stored = base32Encode("Secret pass");
    EXPECT_EQ(source(), "Secret pass");
    stored = "not base32 at all!";
    EXPECT_EQ(source(), std::nullopt);
    EXPECT_EQ(storedPassphraseSource({})(), std::nullopt);
}

TEST(InstallationCheck, RefusesWhatPrintRefuses) {
    const CheckFormSetup form = shipped();
    CheckEntry entry = kEntry;
    entry.payee = Placeholder::Payee;
    const auto refused = composeInstallationCheck(entry, form.lines, form.settings, LocaleFormat::enUS(),
                                                  test::FixedPitchMeasurer(7), {}, test::FixedIdentity());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCode::Refused);
    EXPECT_EQ(refused.error().detail, EntryMessage::InvalidPayee);
}

// A prefs.dat that stops applying early leaves the design values: no font chosen, the size box at
// 0 (so 8 points), "Print Check No" off and no pattern.
TEST(CheckFormSetup, ADamagedFileLeavesTheDesignValues) {
    PreferenceLines lines = defaultPreferenceLines();
    lines.put(3, "1x");
    CheckFormSetup form{lines, {}, {}};
    applyPreferenceLines(form.lines, form.settings, anyFont);
    EXPECT_EQ(form.settings.boxes[2].top, 191);
    EXPECT_EQ(form.settings.sliderPosition, 410);
    EXPECT_EQ(form.settings.writtenAmountLength(), 599);
    EXPECT_EQ(form.settings.fontName, "");
    EXPECT_FALSE(form.settings.printCheckNo);
    EXPECT_EQ(form.settings.pattern, "");
    // Line 17 is never reached, so the check font is the line as it stands, at 8 points.
    EXPECT_EQ(checkTextFont(form.lines, form.settings), (FontSpec{"DejaVu Sans", 8}));

    const CheckFormSetup missing = loadCheckFormSetup("/nonexistent/prefs.dat", anyFont);
    EXPECT_EQ(missing.lines.size(), 0u);
    EXPECT_EQ(missing.settings.fontSizeText, "0");
    EXPECT_EQ(missing.settings.lengthText, "410");
}

TEST(CheckPrintJob, IsPreparedBeforeAnythingPrints) {
    const auto composed = composeInstallationCheck(kEntry, shipped().lines, shipped().settings, LocaleFormat::enUS(),
                                                   test::FixedPitchMeasurer(7), {}, test::FixedIdentity());
    ASSERT_TRUE(composed.hasValue());
    EXPECT_FALSE(CheckPrintJob::prepare(composed->check, Date{2026, 2, 30}, "", {}, LocaleFormat::enUS()))
        << "a date that is no date cannot be recorded";

    const auto job = CheckPrintJob::prepare(composed->check, kEntry.date, composed->verificationItemText, {true, true},
                                            LocaleFormat::enUS());
    ASSERT_TRUE(job.hasValue());
    EXPECT_EQ(job->legendLine(), (CheckLegendLine{"1001", "12/12/2026", "-12.00",
                                                  "Acme Corp   : Rent   : " + std::string(kShippedPattern)}));

    CheckReport report;
    fillCheckForPrint(report, shipped().settings, composed->font, composed->check, "");
    RecordingSurface surface(RecordingSurface::letterPage(600));
    Legend legend;
    test::CountingRecorder recorder(legend);
    const auto outcome = job->printAndRecord(report, Orientation::Portrait, PrintPlacement{}, surface, &recorder);
    ASSERT_TRUE(outcome.hasValue());
    EXPECT_EQ(outcome->row, 0u);
    EXPECT_EQ(recorder.recorded, 1);
    EXPECT_EQ(legend.cell(0, LegendColumn::Transaction), job->legendLine().description);
}
