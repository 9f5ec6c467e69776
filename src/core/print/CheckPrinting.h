// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/legend/CheckLegendLine.h"
#include "core/legend/CheckRecorder.h"
#include "core/legend/Legend.h"
#include "core/platform/LocaleFormat.h"
#include "core/print/CheckReport.h"
#include "core/print/PrintPlacement.h"
#include "core/print/PrintSurface.h"
#include "core/text/Result.h"

#include <functional>
#include <optional>
#include <string>

namespace fernvale {

// The legend line of a check, made from the composed values before anything is printed, so that
// a printed check can always be recorded: the date is the calendar's, never read back from its
// text. Fails (Malformed) only on a date that is no date.
Result<CheckLegendLine> makeCheckLegendLine(const ComposedCheck& composed, const Date& checkDate,
                                            const std::string& verificationText, const LegendSwitches& switches,
                                            const LocaleFormat& locale);

// Where a printed check ended up.
struct CheckPrintOutcome {
    std::optional<std::size_t> row; // the legend row, or nothing when the check was not recorded
    Status saved{Ok{}};             // the recording; the check is printed either way
};

// Prints the check form's band as one page in the given orientation at the placement (its paper,
// offsets and check position), titled with the payee, and records it: the one path by which a
// check reaches paper, for the window and the command line. With a recorder the check is
// announced to it before it is handed to the printer (a failure there prints nothing) and
// recorded after; a failed print (a print queue that refused the job included) records nothing
// and is returned as the error. A failure to record is in the outcome: the check is printed.
Result<CheckPrintOutcome> printAndRecordCheck(CheckReport& check, Orientation orientation,
                                              const PrintPlacement& placement, PrintSurface& surface,
                                              const CheckLegendLine& line, CheckRecorder* recorder);

// One check on its way to paper, the one path for the check form window and fernvale-check: the
// legend line is made from the composed check before anything prints, so that a printed check can
// always be recorded and a check that cannot be recorded is never printed.
class CheckPrintJob {
public:
    // verificationItemText is what the verification item shows ("Include MD5 in legend" records
    // it). Fails (Malformed) on a date that is no date; then nothing may be printed.
    static Result<CheckPrintJob> prepare(const ComposedCheck& check, const Date& checkDate,
                                         const std::string& verificationItemText, const LegendSwitches& switches,
                                         const LocaleFormat& locale);

    const CheckLegendLine& legendLine() const { return m_line; }
    // Prints the report and records the prepared line, as printAndRecordCheck does.
    Result<CheckPrintOutcome> printAndRecord(CheckReport& report, Orientation orientation,
                                             const PrintPlacement& placement, PrintSurface& surface,
                                             CheckRecorder* recorder) const;

private:
    explicit CheckPrintJob(CheckLegendLine line) : m_line(std::move(line)) {}

    CheckLegendLine m_line;
};

// Prints a test print of the check on plain paper, at the placement and in the orientation of a
// real one, and records nothing: the check as it prints, with its fields' boxes outlined, the
// test mark across the band and rulers along the sheet's edges (markAsTestPrint). boxes are the
// layout's field boxes.
Status printTestCheck(CheckReport& check, const std::array<FieldBox, kCheckFieldCount>& boxes, Orientation orientation,
                      const PrintPlacement& placement, PrintSurface& surface);

} // namespace fernvale
