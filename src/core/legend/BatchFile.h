// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/legend/CsvRecords.h"
#include "core/legend/Legend.h"
#include "core/platform/LocaleFormat.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// A batch file lists checks to print in one go, one CSV record each (RFC 4180, UTF-8, an
// optional byte order mark), in the columns
//   amount  digits with "." and at most two decimals, whatever the locale: "1234.50"
//   payee   at most 40 characters, no ";" (the payee box would take what follows it as a memo)
//   memo    optional
//   number  the check number, digits only; empty takes the next number in sequence
//   date    ISO 8601, "2004-03-15"; empty is today
// A first record with a field "amount" is a header: its fields name the columns, in any order
// ("amount" and "payee" are required; letter case and blanks around names are ignored).
// Without a header the columns stand in the order above and trailing ones may be left off.
// Blanks around every field are ignored; records of blanks only are skipped.
inline constexpr CsvLimits kBatchFileLimits{1024 * 1024, 4096, 1000, 16};

struct BatchSettings {
    LocaleFormat locale;
    Date today;
    CheckOptions options;
    // The command line's --allow-duplicate: numbers already in the legend or the archive pass.
    // Two checks of the batch with the same number are refused all the same.
    bool allowRegisterDuplicates{false};
    CsvLimits limits{kBatchFileLimits};
};

// One check of the plan: the entry as the main window's boxes would hold it (the amount in the
// locale's form, the number filled in), ready for composeCheckForPrint.
struct BatchCheck {
    int line{0}; // the line of the batch file the check's record starts on
    CheckEntry entry;
    bool numberAssigned{false}; // the number came from the sequence, not the file
};

struct BatchProblem {
    int line{0}; // 0 for the file as a whole
    std::string message;

    // "line 3: <message>", or the message alone for the whole file.
    std::string text() const;

    friend bool operator==(const BatchProblem&, const BatchProblem&) = default;
};

// Either checks to print, in file order, or the problems that stop the batch: never both.
struct BatchPlan {
    std::vector<BatchCheck> checks;
    std::vector<BatchProblem> problems; // ordered by line

    bool isReady() const { return problems.empty(); }
};

// Validates a whole batch before anything prints. Each record must give an entry that Print
// accepts (composeCheck's refusals, worded as Print words them) and that a batch can be trusted
// with: a payee (an empty payee line on a check is never meant in a batch), text that code page
// 1252 holds without control characters (a line break would break the legend's files). Empty
// numbers take the next number in sequence: the one after the highest number of the legend and the
// archive (nextCheckNumber), and after each number given in the file that is higher than the
// sequence so far. A number used twice in the batch is a problem on its second record; a number
// already used in the legend or the archive is one too unless the settings allow it.
BatchPlan planBatch(std::string_view fileBytes, const Legend& legend, std::span<const std::string> archiveLines,
                    const BatchSettings& settings);

} // namespace fernvale
