// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/Legend.h"
#include "core/platform/LocaleFormat.h"
#include "core/reconcile/Reconciliation.h"
#include "core/reconcile/Statement.h"

#include <string>

namespace fernvale {

// One statement line as the lists show it: "03/16/2026  -80.00  1004  CHECK 1004".
std::string statementLineText(const StatementTransaction& transaction, const LocaleFormat& locale);
// A register line as the lists show it: "legend row 5: 1004 03/10/2026 -75.00 Plumber".
std::string registerLineText(const RegisterLineRef& line);

// The balance lines of a reconciliation: statement balance, cleared balance, difference and what
// explains it, amounts to the cent.
std::string balanceSummaryText(const Reconciliation& reconciliation, const LocaleFormat& locale);

// The whole reconciliation as plain text, code page 1252, lines ended by LF: the balance, then the
// matches, the amounts that differ, the ambiguous lines, the lines not in the register, what is
// outstanding and the register lines that took no part. `statementName` heads it.
std::string reconciliationReport(const std::string& statementName, const Statement& statement,
                                 const Reconciliation& reconciliation, const LocaleFormat& locale);

} // namespace fernvale
