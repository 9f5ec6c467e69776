// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reconcile/ReconcileReport.h"

#include "core/legend/Archive.h"

namespace fernvale {

namespace {

// Each report line ends in a single LF. A heading that begins with "\n" therefore leaves one blank
// line above it.
void appendLine(std::string& out, std::string_view text) {
    out += text;
    out += '\n';
}

// "label" padded to a column, then the amount right-aligned.
std::string amountLine(std::string_view label, Cents amount) {
    // The label is padded with blanks to 34 characters but never cut, so a longer label pushes the
    // amount right. For example, "Difference" (10 characters) gets 24 blanks, then the amount
    // right-aligned in 12, giving 46 characters in all.
    std::string text(label);
    constexpr std::size_t kLabelWidth = 34;
    if (text.size() < kLabelWidth)
        text.append(kLabelWidth - text.size(), ' ');
    text += rightAligned(formatAmount(amount), 12);
    return text;
}

// Items under a heading get two blanks. The alternatives of an ambiguous line carry their own four
// blanks in "    or ".
std::string indented(std::string_view text) {
    std::string line = "  ";
    line += text;
    return line;
}

} // namespace

// The fields before the description have fixed widths: date, amount in 10, check number in 6. The
// description comes last so its length shifts nothing else.
std::string statementLineText(const StatementTransaction& transaction, const LocaleFormat& locale) {
    std::string text = formatFixedDate(locale, transaction.date);
    text += "  ";
    text += rightAligned(formatAmount(transaction.amount), 10);
    text += "  ";
    // A line without a check number still fills the six columns with blanks, so descriptions stay
    // lined up.
    text += rightAligned(transaction.checkNumber ? std::to_string(*transaction.checkNumber) : std::string(), 6);
    text += "  ";
    text += transaction.description;
    return text;
}

// After the location, the non-empty cells of Number, Date, Amount and Transaction follow in that
// order, one blank apart. A row without a number reads "…: 03/10/2026 -75.00 Plumber", with no
// doubled blank.
std::string registerLineText(const RegisterLineRef& line) {
    std::string text = describeLocation(line.source, line.position);
    text += ": ";
    bool first = true;
    for (const LegendColumn column :
         {LegendColumn::Number, LegendColumn::Date, LegendColumn::Amount, LegendColumn::Transaction}) {
        const std::string_view cell = line.row[column];
        if (cell.empty())
            continue;
        if (!first)
            text += ' ';
        text += cell;
        first = false;
    }
    return text;
}

// The statement balance is dated with r.asOf. The difference block appears only when the
// difference is set, and reconcileStatement sets it, along with the unexplained part, just when
// the statement has an ending balance.
std::string balanceSummaryText(const Reconciliation& r, const LocaleFormat& locale) {
    std::string out;
    const BalanceComparison& b = r.balance;
    if (b.statementBalance) {
        std::string label = "Statement balance on ";
        label += formatFixedDate(locale, r.asOf);
        appendLine(out, amountLine(label, *b.statementBalance));
    } else {
        appendLine(out, "The statement gives no ending balance.");
    }
    appendLine(out, amountLine("Cleared balance before applying", b.clearedBefore));
    appendLine(out, amountLine("Cleared balance once applied", b.clearedAfter));
    if (b.difference) {
        appendLine(out, amountLine("Difference", *b.difference));
        appendLine(out, amountLine("Explained by the lines not matched", b.explained));
        appendLine(out, amountLine("Not explained", *b.unexplained));
        // Agreement is judged on the whole difference, not on the part left unexplained.
        appendLine(out, b.difference->value == 0 ? "The balance agrees with the bank's."
                                                 : "The balance does not agree with the bank's.");
    }
    return out;
}

// Each list indexes `statement.transactions` by statementLine. The statement given must therefore
// be the one the reconciliation was computed from.
std::string reconciliationReport(const std::string& statementName, const Statement& statement, const Reconciliation& r,
                                 const LocaleFormat& locale) {
    std::string out = "Reconciliation of ";
    out += statementName;
    out += '\n';
    // This counts every statement line, matched or not.
    std::string count = std::to_string(statement.transactions.size());
    count += " statement lines";
    appendLine(out, count);
    out += '\n';
    out += balanceSummaryText(r, locale);

    const auto& lines = statement.transactions;
    std::string heading = "\nMatched (";
    heading += std::to_string(r.toTickCount());
    heading += " to tick, ";
    // toTickCount counts the matches not yet cleared, so this subtraction gives the
    // already-cleared matches and cannot go below zero.
    heading += std::to_string(r.matches.size() - r.toTickCount());
    heading += " cleared already):";
    appendLine(out, heading);
    for (const StatementMatch& match : r.matches) {
        std::string text = statementLineText(lines[match.statementLine], locale);
        text += "  ->  ";
        text += registerLineText(match.line);
        text += " (";
        text += matchReasonText(match.reason);
        text += match.alreadyCleared ? ", cleared already)" : ")";
        appendLine(out, indented(text));
    }
    if (!r.differences.empty()) {
        appendLine(out, "\nCleared for another amount (not ticked):");
        for (const AmountDifference& d : r.differences) {
            std::string text = statementLineText(lines[d.statementLine], locale);
            text += "  ->  ";
            text += registerLineText(d.line);
            text += " (differs by ";
            // The difference is statement minus register: a statement -80.00 against a register
            // -75.00 prints -5.00.
            text += formatAmount(Cents{d.statementAmount.value - d.registerAmount.value});
            text += ')';
            appendLine(out, indented(text));
        }
    }
    if (!r.ambiguous.empty()) {
        appendLine(out, "\nMore than one register line fits (not ticked):");
        // Each ambiguous statement line is followed by one "or" line for each register line that
        // fits it.
        for (const AmbiguousMatch& a : r.ambiguous) {
            appendLine(out, indented(statementLineText(lines[a.statementLine], locale)));
            for (const RegisterLineRef& candidate : a.candidates) {
                std::string text = "    or ";
                text += registerLineText(candidate);
                appendLine(out, text);
            }
        }
    }
    if (!r.unmatched.empty()) {
        appendLine(out, "\nNot in the register (can be added as new rows):");
        for (const UnmatchedLine& u : r.unmatched)
            appendLine(out, indented(statementLineText(lines[u.statementLine], locale)));
    }
    if (!r.outstanding.empty()) {
        std::string outstanding = "\nOutstanding on ";
        outstanding += formatFixedDate(locale, r.asOf);
        outstanding += " (written, not cleared):";
        appendLine(out, outstanding);
        // The entries arrive oldest first. An entry shows an age only when its register line has a
        // date that reads, and an age of 1 is given as "day".
        for (const OutstandingEntry& entry : r.outstanding) {
            std::string text = registerLineText(entry.line);
            if (entry.ageDays) {
                text += ", ";
                text += std::to_string(*entry.ageDays);
                text += *entry.ageDays == 1 ? " day" : " days";
            }
            appendLine(out, indented(text));
        }
    }
    if (!r.problems.empty()) {
        appendLine(out, "\nRegister lines that took no part:");
        // These are the register lines whose amount did not read.
        for (const RegisterProblem& problem : r.problems)
            appendLine(out, indented(problem.text()));
    }
    return out;
}

} // namespace fernvale
