// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reconcile/Reconciliation.h"

#include "core/legend/Archive.h"
#include "core/legend/CheckNumbers.h"
#include "core/legend/LegendBalance.h"

#include <algorithm>
#include <string_view>

namespace fernvale {

namespace {

// The longest description a recorded statement line carries into the legend.
constexpr std::size_t kMaxDescriptionBytes = 200;

// A register line with what matching needs of it read.
struct Candidate {
    // Archive lines are always cleared; legend rows are cleared when their Mark cell is exactly
    // "X". Once taken, by a match or an amount difference, a candidate is out of reach for every
    // later statement line and is never listed as outstanding.
    RegisterLineRef line;
    Cents amount;
    std::optional<std::int64_t> day; // dayNumber of its date
    std::optional<std::uint64_t> checkNumber;
    bool cleared{false};
    bool taken{false};
};

// An undated candidate never fits here; it can still match by check number. For a check, the
// statement day must fall from the written day up to kCheckClearingDays later: written on day 100,
// a statement day of 103 gives offset 3. Other lines may post kPostingDaysBefore early to
// kPostingDaysAfter late.
bool fitsByDate(const Candidate& candidate, std::int64_t statementDay) {
    if (!candidate.day)
        return false;
    const std::int64_t offset = statementDay - *candidate.day;
    if (candidate.checkNumber)
        return offset >= 0 && offset <= kCheckClearingDays;
    return offset >= -kPostingDaysBefore && offset <= kPostingDaysAfter;
}

// Archive lines come first, then legend rows, and position is the index within each. A row whose
// amount cell is empty is left out silently. A non-empty amount that does not read is left out and
// recorded as a problem. A date or number that does not read just leaves that field empty.
std::vector<Candidate> readCandidates(const Legend& legend, std::span<const std::string> archiveLines,
                                      const LocaleFormat& locale, std::vector<RegisterProblem>& problems) {
    std::vector<Candidate> candidates;
    const auto add = [&](const LegendRow& row, EntrySource source, std::size_t position, bool cleared) {
        const std::string_view amountText = row[LegendColumn::Amount];
        auto amount = readLegendAmount(amountText, locale);
        if (!amount) {
            if (!amountText.empty())
                problems.push_back({source, position, "the amount does not read"});
            return;
        }
        Candidate candidate;
        candidate.line = RegisterLineRef{source, position, row};
        candidate.amount = *amount;
        if (const auto date = parseLegendDate(row[LegendColumn::Date], locale))
            candidate.day = dayNumber(*date);
        if (const auto number = readCheckNumber(row[LegendColumn::Number]))
            candidate.checkNumber = number->value;
        candidate.cleared = cleared;
        candidates.push_back(std::move(candidate));
    };
    for (std::size_t i = 0; i < archiveLines.size(); ++i) {
        // Archive lines that do not parse or are blank are skipped without a problem.
        if (const auto row = parseArchiveLine(archiveLines[i]); row && !row->isBlank())
            add(*row, EntrySource::Archive, i, true);
    }
    for (std::size_t r = 0; r < legend.rowCount(); ++r) {
        const LegendRow& row = legend.row(r);
        if (!row.isBlank())
            add(row, EntrySource::Legend, r, row[LegendColumn::Mark] == "X");
    }
    return candidates;
}

std::string proposedDescription(std::string_view description) {
    // The text is cut to 200 bytes, then each CR or LF becomes a blank.
    std::string text(description.substr(0, kMaxDescriptionBytes));
    // A legend cell is one line.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

LegendRow proposedRow(const StatementTransaction& transaction, const LocaleFormat& locale) {
    // The row's number is the check number when there is one. Otherwise it is "D" for a zero or
    // positive amount and "W" for a negative one. The mark "X" makes the added row cleared.
    const std::string number = transaction.checkNumber ? std::to_string(*transaction.checkNumber)
                                                       : std::string(transaction.amount.value >= 0 ? "D" : "W");
    return LegendRow(number, formatFixedDate(locale, transaction.date), formatAmount(transaction.amount),
                     proposedDescription(transaction.description), "X");
}

// This gives the as-of day. It is the ending balance's date, else the newest transaction's date,
// else today for an empty statement.
Date statementDate(const Statement& statement, const Date& today) {
    if (statement.endingBalanceDate)
        return *statement.endingBalanceDate;
    if (statement.transactions.empty())
        return today;
    Date newest = statement.transactions.front().date;
    for (const auto& transaction : statement.transactions)
        if (dayNumber(transaction.date) > dayNumber(newest))
            newest = transaction.date;
    return newest;
}

} // namespace

std::string matchReasonText(MatchReason reason) {
    return reason == MatchReason::NumberAndAmount ? "number and amount" : "amount and date";
}

std::size_t Reconciliation::toTickCount() const {
    return static_cast<std::size_t>(
        std::count_if(matches.begin(), matches.end(), [](const StatementMatch& m) { return !m.alreadyCleared; }));
}

// Matching runs in three steps: by check number, by amount and date until nothing changes, then
// the leftovers are sorted into ambiguous or unmatched. The lists are then put in statement order,
// and the balance and outstanding lines are worked out from what was taken.
Reconciliation reconcileStatement(const Statement& statement, const Legend& legend,
                                  std::span<const std::string> archiveLines, const LocaleFormat& locale,
                                  const Date& today) {
    Reconciliation result;
    result.asOf = statementDate(statement, today);
    std::vector<Candidate> candidates = readCandidates(legend, archiveLines, locale, result.problems);
    const auto& lines = statement.transactions;
    // Whether each statement line was settled (matched, flagged or found unmatched).
    std::vector<bool> settled(lines.size(), false);
    // The candidate's cleared state is recorded so the report and applyReconciliation can tell
    // what still needs a tick.
    const auto take = [&](std::size_t s, Candidate& candidate, MatchReason reason) {
        candidate.taken = true;
        settled[s] = true;
        result.matches.push_back(StatementMatch{s, candidate.line, reason, candidate.cleared});
    };

    // 1. By check number.
    for (std::size_t s = 0; s < lines.size(); ++s) {
        if (!lines[s].checkNumber)
            continue;
        std::vector<Candidate*> sameNumber;
        std::vector<Candidate*> sameAmount;
        for (Candidate& candidate : candidates) {
            if (candidate.taken || candidate.checkNumber != lines[s].checkNumber)
                continue;
            sameNumber.push_back(&candidate);
            if (candidate.amount == lines[s].amount)
                sameAmount.push_back(&candidate);
        }
        settled[s] = true;
        // Candidates that are only ambiguous stay untaken, so a later statement line may still
        // claim them.
        if (sameAmount.size() == 1) {
            take(s, *sameAmount.front(), MatchReason::NumberAndAmount);
        } else if (sameAmount.size() > 1) {
            AmbiguousMatch ambiguous{s, {}};
            for (const Candidate* candidate : sameAmount)
                ambiguous.candidates.push_back(candidate->line);
            result.ambiguous.push_back(std::move(ambiguous));
        } else if (sameNumber.size() == 1) {
            // This candidate is taken without being matched. It is neither ticked nor counted as
            // matched in the balance, and it is not listed as outstanding.
            sameNumber.front()->taken = true;
            result.differences.push_back(
                AmountDifference{s, sameNumber.front()->line, sameNumber.front()->amount, lines[s].amount});
        } else if (sameNumber.size() > 1) {
            AmbiguousMatch ambiguous{s, {}};
            for (const Candidate* candidate : sameNumber)
                ambiguous.candidates.push_back(candidate->line);
            result.ambiguous.push_back(std::move(ambiguous));
        } else {
            result.unmatched.push_back(UnmatchedLine{s, proposedRow(lines[s], locale)});
        }
    }

    // 2. By amount and date, settling the lines that fit one register line until none is left.
    const auto fitting = [&](std::size_t s) {
        std::vector<Candidate*> fits;
        const std::int64_t day = dayNumber(lines[s].date);
        for (Candidate& candidate : candidates)
            if (!candidate.taken && candidate.amount == lines[s].amount && fitsByDate(candidate, day))
                fits.push_back(&candidate);
        return fits;
    };
    // Taking a candidate can leave another line with a single fit. For example, lines A and B of
    // -50.00: A fits register lines X and Y, B fits only Y. The first pass gives Y to B, and the
    // next gives X to A. The loop stops after a pass takes nothing, and each pass that makes
    // progress takes at least one candidate.
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t s = 0; s < lines.size(); ++s) {
            if (settled[s])
                continue;
            const std::vector<Candidate*> fits = fitting(s);
            if (fits.size() == 1) {
                take(s, *fits.front(), MatchReason::AmountAndDate);
                progress = true;
            }
        }
    }
    for (std::size_t s = 0; s < lines.size(); ++s) {
        if (settled[s])
            continue;
        const std::vector<Candidate*> fits = fitting(s);
        // A line that still fits several candidates after the passes is listed as ambiguous.
        if (fits.empty()) {
            result.unmatched.push_back(UnmatchedLine{s, proposedRow(lines[s], locale)});
            continue;
        }
        AmbiguousMatch ambiguous{s, {}};
        for (const Candidate* candidate : fits)
            ambiguous.candidates.push_back(candidate->line);
        result.ambiguous.push_back(std::move(ambiguous));
    }
    // The two steps append matches out of statement order, so they are sorted for the report.
    // Differences come only from step 1, which already runs in statement order.
    std::sort(result.matches.begin(), result.matches.end(),
              [](const StatementMatch& a, const StatementMatch& b) { return a.statementLine < b.statementLine; });
    std::sort(result.unmatched.begin(), result.unmatched.end(),
              [](const UnmatchedLine& a, const UnmatchedLine& b) { return a.statementLine < b.statementLine; });
    std::sort(result.ambiguous.begin(), result.ambiguous.end(),
              [](const AmbiguousMatch& a, const AmbiguousMatch& b) { return a.statementLine < b.statementLine; });

    // The balance, and what is outstanding.
    const std::int64_t asOfDay = dayNumber(result.asOf);
    std::vector<bool> matchedLine(lines.size(), false);
    for (const StatementMatch& match : result.matches)
        matchedLine[match.statementLine] = true;
    // Comparing register line references tells a matched candidate from one taken only as an
    // amount difference.
    const auto isMatched = [&](const Candidate& candidate) {
        return std::any_of(result.matches.begin(), result.matches.end(),
                           [&](const StatementMatch& m) { return m.line == candidate.line; });
    };
    BalanceComparison& balance = result.balance;
    for (const Candidate& candidate : candidates) {
        // An undated candidate counts as within the period; a dated one counts only up to the
        // as-of day.
        const bool inPeriod = !candidate.day || *candidate.day <= asOfDay;
        const bool matched = isMatched(candidate);
        // For example, cleared lines in the period totalling 1000.00 and one uncleared match of
        // -80.00 give 1000.00 before and 920.00 once applied. A cleared match dated after the
        // as-of day counts in both totals.
        if (candidate.cleared && (inPeriod || matched))
            balance.clearedBefore.value += candidate.amount.value;
        if ((candidate.cleared && inPeriod) || matched)
            balance.clearedAfter.value += candidate.amount.value;
        // Because inPeriod bounds the day by the as-of day, the age is never negative.
        if (!candidate.cleared && !candidate.taken && inPeriod && candidate.amount.value != 0) {
            OutstandingEntry entry{candidate.line, candidate.amount, std::nullopt, candidate.checkNumber.has_value()};
            if (candidate.day)
                entry.ageDays = asOfDay - *candidate.day;
            result.outstanding.push_back(std::move(entry));
        }
    }
    // The sort puts the oldest first. Undated entries sort as age 0, and equal ages keep candidate
    // order, archive before legend.
    std::stable_sort(result.outstanding.begin(), result.outstanding.end(),
                     [](const OutstandingEntry& a, const OutstandingEntry& b) {
                         return a.ageDays.value_or(0) > b.ageDays.value_or(0);
                     });
    // Every statement line without a match counts here: differences, ambiguous and unmatched lines
    // alike.
    for (std::size_t s = 0; s < lines.size(); ++s)
        if (!matchedLine[s])
            balance.explained.value += lines[s].amount.value;
    balance.statementBalance = statement.endingBalance;
    if (statement.endingBalance) {
        // For example, an ending balance of 900.00 against 920.00 cleared gives a difference of
        // -20.00. An unmatched -20.00 line explains it, leaving 0.00.
        balance.difference = Cents{statement.endingBalance->value - balance.clearedAfter.value};
        balance.unexplained = Cents{balance.difference->value - balance.explained.value};
    }
    return result;
}

ReconcileApplied applyReconciliation(Legend& legend, std::span<const std::string> archiveLines,
                                     const Statement& statement, const std::vector<std::size_t>& addLines,
                                     const LocaleFormat& locale, const Date& today) {
    // The reconciliation is worked out again against the legend as it stands now, so ticks and
    // additions follow the current rows. Archive matches are always cleared already and are
    // skipped.
    const Reconciliation now = reconcileStatement(statement, legend, archiveLines, locale, today);
    ReconcileApplied applied;
    for (const StatementMatch& match : now.matches) {
        if (match.alreadyCleared || match.line.source != EntrySource::Legend)
            continue;
        legend.setCell(match.line.position, LegendColumn::Mark, "X");
        ++applied.ticked;
    }
    // Duplicate requests add a line once, and indexes past the statement are ignored. A line that
    // is not unmatched now counts as not added.
    std::vector<std::size_t> wanted = addLines;
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    for (const std::size_t s : wanted) {
        if (s >= statement.transactions.size())
            continue;
        const auto unmatched = std::find_if(now.unmatched.begin(), now.unmatched.end(),
                                            [s](const UnmatchedLine& line) { return line.statementLine == s; });
        if (unmatched == now.unmatched.end()) {
            ++applied.notAdded;
            continue;
        }
        std::optional<std::size_t> row;
        // Ticking happens before rows are added. Additions fill only blank rows, which were never
        // candidates, or append new ones, so the ticked positions stay valid. A filled row is no
        // longer blank, so the next addition finds the next blank row.
        for (std::size_t r = 0; r < legend.rowCount() && !row; ++r)
            if (legend.row(r).isBlank())
                row = r;
        legend.row(row ? *row : legend.appendRow()) = unmatched->proposedRow;
        ++applied.added;
    }
    return applied;
}

LegendDocument::Edit reconcileEdit(std::filesystem::path folder, Statement statement, std::vector<std::size_t> addLines,
                                   LocaleFormat locale, Date today, ReconcileApplied& applied) {
    // The archive is loaded when the edit runs, not when it is built. A load error is returned
    // before the legend is touched. `applied` is held by reference, so the caller's object must
    // outlive the edit's run.
    return [folder = std::move(folder), statement = std::move(statement), addLines = std::move(addLines),
            locale = std::move(locale), today,
            &applied](Legend& legend, std::vector<FileContent>& /*alongside*/) -> Status {
        auto archive = loadArchive(folder);
        if (!archive)
            return archive.error();
        applied = applyReconciliation(legend, *archive, statement, addLines, locale, today);
        return Ok{};
    };
}

} // namespace fernvale
