// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/legend/CheckLegendLine.h"
#include "core/legend/Legend.h"
#include "core/platform/LocaleFormat.h"
#include "core/text/Result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fernvale {

// The check a legend row records, as the entry that prints it again: the amount made positive
// again, the payee and memo as the switches put them into the description, the row's number and
// date unless others are given. Refused, with the reason the user reads, for a row that records
// no check: a blank row, a deposit, withdrawal or debit line, a voided check, an amount or a date
// that does not read.
Result<CheckEntry> reprintEntry(const LegendRow& row, const LegendSwitches& switches, const LocaleFormat& locale,
                                const std::optional<std::string>& newNumber = std::nullopt,
                                const std::optional<Date>& newDate = std::nullopt);

// The legend rows that record check `number` (not voided), for fernvale-check reprint.
std::vector<std::size_t> rowsOfCheck(const Legend& legend, std::string_view number);

} // namespace fernvale
