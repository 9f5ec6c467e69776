// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/CheckPrinting.h"

#include "core/print/TestPrint.h"

namespace fernvale {

Result<CheckLegendLine> makeCheckLegendLine(const ComposedCheck& composed, const Date& checkDate,
                                            const std::string& verificationText, const LegendSwitches& switches,
                                            const LocaleFormat& locale) {
    // The date is checked before anything else is built. A job prepared from a non-date therefore
    // never exists, and nothing can be printed for it.
    if (!isValidDate(checkDate))
        return makeError(ErrorCode::Malformed, "the check's date is not a date");
    CheckLegendLine line;
    // A check number box that still holds the placeholder gives an empty legend number, not the
    // placeholder's text.
    line.number = composed.checkNumberBox == Placeholder::CheckNumber ? std::string() : composed.checkNumberBox;
    line.date = formatFixedDate(locale, checkDate);
    // A formatted date shorter than ten characters gets exactly one leading space, whatever the
    // shortfall. For example, a nine-character date becomes ten wide.
    if (line.date.size() < 10)
        line.date.insert(line.date.begin(), ' ');
    // The legend takes the amount with its sign flipped. A check composed for 1234 cents goes into
    // the line as -1234 cents.
    line.amount = formatLegendAmount(Cents{-composed.amount.value}, locale);
    line.description = composed.payee;
    // The memo and then the verification text are appended to the payee, each after a separator.
    // With both switches on, the description reads payee, separator, memo, separator, verification
    // text.
    if (switches.includeMemo)
        line.description += kDescriptionSeparator + composed.memo;
    if (switches.includeMd5)
        line.description += kDescriptionSeparator + verificationText;
    return line;
}

Result<CheckPrintOutcome> printAndRecordCheck(CheckReport& check, Orientation orientation,
                                              const PrintPlacement& placement, PrintSurface& surface,
                                              const CheckLegendLine& line, CheckRecorder* recorder) {
    // Orientation, placement and title are set on every call, overwriting whatever an earlier
    // print on the same report left there.
    check.report().orientation = orientation;
    check.report().placement = placement;
    check.report().title = check.label(CheckFieldId::Payee).caption;
    // The announcement comes first, so a recorder that refuses it makes the function return before
    // the report ever reaches the surface.
    if (recorder)
        if (Status announced = recorder->announce({line}); !announced)
            return announced.error();
    if (Status printed = check.report().print(surface); !printed) {
        // Only a recorder that has already accepted the announcement gets withdraw. Without a
        // recorder, a failed print simply returns its error.
        if (recorder)
            recorder->withdraw();
        return printed.error();
    }
    CheckPrintOutcome outcome;
    if (recorder) {
        // The line goes in as a one-element list, and the first returned row becomes the check's
        // row. A recording error lands in outcome.saved while the call still succeeds.
        auto rows = recorder->record({line});
        if (rows)
            outcome.row = rows->front();
        else
            outcome.saved = rows.error();
    }
    return outcome;
}

Result<CheckPrintJob> CheckPrintJob::prepare(const ComposedCheck& check, const Date& checkDate,
                                             const std::string& verificationItemText, const LegendSwitches& switches,
                                             const LocaleFormat& locale) {
    auto line = makeCheckLegendLine(check, checkDate, verificationItemText, switches, locale);
    // On failure the error passes straight up and no job is built. The constructor is private, so
    // prepare is the only way to obtain a job.
    if (!line)
        return line.error();
    return CheckPrintJob(std::move(*line));
}

Result<CheckPrintOutcome> CheckPrintJob::printAndRecord(CheckReport& report, Orientation orientation,
                                                        const PrintPlacement& placement, PrintSurface& surface,
                                                        CheckRecorder* recorder) const {
    // m_line was fixed when the job was prepared, so every call records that same line.
    return printAndRecordCheck(report, orientation, placement, surface, m_line, recorder);
}

Status printTestCheck(CheckReport& check, const std::array<FieldBox, kCheckFieldCount>& boxes, Orientation orientation,
                      const PrintPlacement& placement, PrintSurface& surface) {
    // The test marks go onto the same report before the print settings. The title is the test
    // print title, a space and the payee, and no recorder is involved.
    markAsTestPrint(check, boxes);
    check.report().orientation = orientation;
    check.report().placement = placement;
    check.report().title = std::string(kTestPrintTitle) + " " + check.label(CheckFieldId::Payee).caption;
    return check.report().print(surface);
}

} // namespace fernvale
