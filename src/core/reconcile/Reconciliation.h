// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/Money.h"
#include "core/legend/Legend.h"
#include "core/legend/LegendDocument.h"
#include "core/legend/RegisterEntries.h"
#include "core/platform/LocaleFormat.h"
#include "core/reconcile/Statement.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fernvale {

// A check clears at the bank from the day it is written up to this many days later.
inline constexpr std::int64_t kCheckClearingDays = 90;
// A deposit or withdrawal posts at the bank from this many days before the register's date (the
// user wrote it down late) to this many days after it.
inline constexpr std::int64_t kPostingDaysBefore = 5;
inline constexpr std::int64_t kPostingDaysAfter = 15;

// Why a statement line was taken for a register line.
enum class MatchReason { NumberAndAmount, AmountAndDate };
// "number and amount", "amount and date".
std::string matchReasonText(MatchReason reason);

// A register line (legend row or archive line) as the reconciliation read it.
struct RegisterLineRef {
    EntrySource source{EntrySource::Legend};
    std::size_t position{0}; // 0-based legend row or archive line
    LegendRow row{};         // its cells as they were read, to find the row again

    friend bool operator==(const RegisterLineRef&, const RegisterLineRef&) = default;
};

// A statement line matched to one register line. `alreadyCleared`: the line is in the archive or
// its X column is ticked already, so applying leaves it as it is.
struct StatementMatch {
    std::size_t statementLine{0}; // index into Statement::transactions
    RegisterLineRef line{};
    MatchReason reason{MatchReason::NumberAndAmount};
    bool alreadyCleared{false};
};

// A statement line that fits more than one register line equally well: shown, never guessed.
struct AmbiguousMatch {
    std::size_t statementLine{0};
    std::vector<RegisterLineRef> candidates{};
};

// A check the bank paid under its number for another amount than the register holds. Not ticked.
struct AmountDifference {
    std::size_t statementLine{0};
    RegisterLineRef line{};
    Cents registerAmount{};
    Cents statementAmount{};
};

// A legend row written but not yet cleared (not ticked, matched by no statement line) by the
// statement's date; its age counts the days from its date to the statement's.
struct OutstandingEntry {
    RegisterLineRef line{};
    Cents amount{};
    std::optional<std::int64_t> ageDays{}; // nothing when its date does not read
    bool isCheck{false};
};

// A statement line with no register line (a bank fee, a check written by hand), with the row
// that would record it: its check number or "D"/"W", the date, the amount, the bank's text and
// the X of a cleared line.
struct UnmatchedLine {
    std::size_t statementLine{0};
    LegendRow proposedRow{};
};

// The statement's ending balance against the register's cleared balance: archive lines and ticked
// rows dated up to the statement's date, and every line this statement matched.
struct BalanceComparison {
    std::optional<Cents> statementBalance{};
    Cents clearedBefore{}; // before applying: only what is cleared already
    Cents clearedAfter{};  // once the matches are ticked
    // Statement balance minus cleared-after; nothing without a statement balance.
    std::optional<Cents> difference{};
    // The sum of the statement lines that were not matched (unmatched, ambiguous, amount differs):
    // the part of the difference that the lists explain line by line.
    Cents explained{};
    // difference − explained: what no line explains (zero when the register holds the account's
    // whole history); nothing without a statement balance.
    std::optional<Cents> unexplained{};
};

struct Reconciliation {
    Date asOf{}; // the statement's date: its ending balance's, else its newest line's, else today
    std::vector<StatementMatch> matches{};
    std::vector<AmbiguousMatch> ambiguous{};
    std::vector<AmountDifference> differences{};
    std::vector<OutstandingEntry> outstanding{}; // oldest first
    std::vector<UnmatchedLine> unmatched{};
    BalanceComparison balance{};
    // Register lines whose amount does not read: they take no part.
    std::vector<RegisterProblem> problems{};

    // The matches that applying ticks.
    std::size_t toTickCount() const;
};

// Matches a statement to the register (the legend's rows and the archive's lines). In order:
// 1. A statement line with a check number takes the register line of that number with the same
//    amount ("number and amount"). Of that number but another amount: an amount difference. More
//    than one line fits: ambiguous. No line of that number: unmatched.
// 2. Every other line takes a register line of the same amount whose date fits ("amount and
//    date"): a check's statement date lies from its date up to kCheckClearingDays later, any
//    other line's within kPostingDaysBefore/kPostingDaysAfter of its date. A statement line that
//    fits exactly one line not yet taken takes it; this repeats until nothing changes, so that
//    lines settled by others settle the rest. Lines still fitting several are ambiguous.
// Each register line is taken once; archive lines and ticked rows take part as already cleared,
// so the same statement read twice ticks nothing the second time.
Reconciliation reconcileStatement(const Statement& statement, const Legend& legend,
                                  std::span<const std::string> archiveLines, const LocaleFormat& locale,
                                  const Date& today);

// What applying did.
struct ReconcileApplied {
    std::size_t ticked{0};
    std::size_t added{0};
    // Statement lines chosen to be added that the register holds by now (added by another process
    // or an earlier run): not added again.
    std::size_t notAdded{0};
};

// Applies a reconciliation to the legend as it is now: reconciles again against it (so rows moved
// or ticked since the statement was shown are found where they are), ticks the X of every match
// not cleared yet, and records each statement line of `addLines` (indices into the statement)
// that is still unmatched in the first blank row (a new row at the end when none is).
ReconcileApplied applyReconciliation(Legend& legend, std::span<const std::string> archiveLines,
                                     const Statement& statement, const std::vector<std::size_t>& addLines,
                                     const LocaleFormat& locale, const Date& today);

// The same as one change of the legend document: the archive is read under the folder's lock with
// the legend. `applied` receives what was done once the change was made (it may run again when the
// files changed meanwhile). For LegendDocument::change and LegendHistory::change alike.
LegendDocument::Edit reconcileEdit(std::filesystem::path folder, Statement statement, std::vector<std::size_t> addLines,
                                   LocaleFormat locale, Date today, ReconcileApplied& applied);

} // namespace fernvale
