#include "core/print/CheckPrinting.h"

#include "core/print/TestPrint.h"

namespace fernvale {

std::string formatLegendAmount(Cents amount, const LocaleFormat& locale) {
    // The amount cell holds no thousands separators. Grouping and then removing every "," would
    // also remove a "," decimal separator (1.234,50 becoming 1.23450), so no grouping is made.
    const bool negative = amount.value < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(amount.value) : static_cast<std::uint64_t>(amount.value);
    const int cents = static_cast<int>(magnitude % 100);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / 100) + locale.decimalSeparator + (cents < 10 ? "0" : "") + std::to_string(cents);
    return text;
}

Result<CheckLegendLine> makeCheckLegendLine(const ComposedCheck& composed, const Date& checkDate,
                                            const std::string& verificationText, const LegendSwitches& switches,
                                            const LocaleFormat& locale) {
    if (!isValidDate(checkDate))
        return makeError(ErrorCode::Malformed, "the check's date is not a date");
    CheckLegendLine line;
    line.number = composed.checkNumberBox == Placeholder::CheckNumber ? std::string() : composed.checkNumberBox;
    line.date = formatFixedDate(locale, checkDate);
    if (line.date.size() < 10)
        line.date.insert(line.date.begin(), ' ');
    line.amount = formatLegendAmount(Cents{-composed.amount.value}, locale);
    line.description = composed.payee;
    if (switches.includeMemo)
        line.description += kDescriptionSeparator + composed.memo;
    if (switches.includeMd5)
        line.description += kDescriptionSeparator + verificationText;
    return line;
}

std::size_t recordCheck(LegendGrid& legend, const CheckLegendLine& line) {
    const std::size_t row = legend.firstFreeCheckRow().value_or(legend.rowCount());
    if (row == legend.rowCount())
        legend.appendRow();
    legend.setCell(row, LegendColumn::Number, line.number);
    legend.setCell(row, LegendColumn::Date, line.date);
    legend.setCell(row, LegendColumn::Amount, line.amount);
    legend.setCell(row, LegendColumn::Transaction, line.description);
    return row;
}

Result<CheckPrintOutcome> printAndRecordCheck(CheckReport& check, Orientation orientation,
                                              const PrintPlacement& placement, PrintSurface& surface,
                                              const CheckLegendLine& line, LegendGrid* legend,
                                              const std::function<Status(const LegendGrid&)>& saveLegend) {
    check.report().orientation = orientation;
    check.report().placement = placement;
    check.report().title = check.label(CheckFieldId::Payee).caption;
    if (Status printed = check.report().print(surface); !printed)
        return printed.error();
    CheckPrintOutcome outcome;
    if (legend) {
        outcome.row = recordCheck(*legend, line);
        if (saveLegend)
            outcome.saved = saveLegend(*legend);
    }
    return outcome;
}

Result<CheckPrintJob> CheckPrintJob::prepare(const ComposedCheck& check, const Date& checkDate,
                                             const std::string& verificationItemText, const LegendSwitches& switches,
                                             const LocaleFormat& locale) {
    auto line = makeCheckLegendLine(check, checkDate, verificationItemText, switches, locale);
    if (!line)
        return line.error();
    return CheckPrintJob(std::move(*line));
}

Result<CheckPrintOutcome>
CheckPrintJob::printAndRecord(CheckReport& report, Orientation orientation, const PrintPlacement& placement,
                              PrintSurface& surface, LegendGrid* legend,
                              const std::function<Status(const LegendGrid&)>& saveLegend) const {
    return printAndRecordCheck(report, orientation, placement, surface, m_line, legend, saveLegend);
}

Status printTestCheck(CheckReport& check, const std::array<FieldBox, kCheckFieldCount>& boxes, Orientation orientation,
                      const PrintPlacement& placement, PrintSurface& surface) {
    markAsTestPrint(check, boxes);
    check.report().orientation = orientation;
    check.report().placement = placement;
    check.report().title = std::string(kTestPrintTitle) + " " + check.label(CheckFieldId::Payee).caption;
    return check.report().print(surface);
}

} // namespace fernvale
