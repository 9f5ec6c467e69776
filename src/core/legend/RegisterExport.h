// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/CheckLegendLine.h"
#include "core/legend/Legend.h"
#include "core/legend/RegisterEntries.h"
#include "core/legend/RegisterSearch.h"
#include "core/platform/LocaleFormat.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace fernvale {

// The text encoding of an export. Cells are code page 1252; most programs today read UTF-8,
// older personal-finance programs read QIF files in the Windows code page. Spreadsheets take a
// UTF-8 file for UTF-8 only when it starts with a byte order mark (otherwise "Café" shows as
// "CafÃ©"), while programs that read CSV or QIF may take the mark for text: Utf8WithBom is UTF-8
// for a spreadsheet, Utf8 for a program.
enum class ExportEncoding { Utf8, Utf8WithBom, CodePage1252 };

// How a CSV export's text fields are written. SpreadsheetSafe neutralises a field that a
// spreadsheet would read as a formula with a leading "'" (spreadsheetSafeField); amounts, dates
// and check numbers are plain numbers and stay as they are. Raw writes every field byte for byte,
// for a program that reads the file. QIF has no formulas and is always written as it is.
enum class FieldSafety { SpreadsheetSafe, Raw };

struct ExportOptions {
    ExportEncoding encoding{ExportEncoding::Utf8};
    // The legend switches in effect: they tell whether a description's single "   : " part is a
    // memo or a verification text (splitTransaction).
    LegendSwitches switches;
    FieldSafety safety{FieldSafety::SpreadsheetSafe};
    // Only the lines that pass it are exported; an empty filter takes every line.
    RegisterFilter filter{};
};

// The bytes an export in this encoding starts with: a UTF-8 byte order mark, or nothing.
std::string_view exportPreamble(ExportEncoding encoding);
// A code page 1252 text in the export's encoding.
std::string exportText(std::string_view cp1252, ExportEncoding encoding);

// An export's bytes, ready for writeFileAtomically or standard output, and what did not export
// cleanly (a line whose date or amount is missing or does not read is exported as written and
// listed here; an archive line in no known layout is left out and listed).
struct RegisterExport {
    std::string bytes;
    std::size_t entryCount{0};
    std::vector<RegisterProblem> problems;
};

// Pass the lines of alegend.dat to export the archive too (its lines come first, being older),
// or an empty span for the legend alone. Blank rows are skipped. Dates and amounts are read in
// the legend's forms, which follow the locale; the export writes them in fixed forms that do not.

// CSV as RFC 4180 has it, a header record and one record per line, CR LF after each:
//   number        the "No" cell: a check number or a kind letter "D", "W", "B"
//   date          ISO 8601, "2004-03-15"
//   amount        signed, "." and two decimals, no thousands separators: "-1234.50"
//   payee         the description up to "   : ", as written (a void row keeps "VOID: -45.00 ")
//   memo          the memo part of the description
//   verification  the verification part of the description
//   archived      "yes" for an archive line, "no" for a legend row
// The text fields follow options.safety; in Utf8WithBom the file starts with the byte order mark.
RegisterExport exportRegisterCsv(const Legend& legend, std::span<const std::string> archiveLines,
                                 const ExportOptions& options, const LocaleFormat& locale);

// Quicken Interchange Format for a bank account, which personal-finance programs import: the
// header "!Type:Bank", then per line "D" date as mm/dd/yyyy, "T" amount as in the CSV, "N" check
// number (left out for kind letters and an empty number), "P" payee as in the CSV, "M" memo
// (left out when empty) and "^" ending the transaction, every line ended by CR LF. A line break
// inside a value would start a field of its own, so control characters become blanks. The
// verification text has no QIF field and is not exported. Utf8WithBom is written as Utf8: the
// readers of QIF files expect "!Type" as the first bytes.
RegisterExport exportRegisterQif(const Legend& legend, std::span<const std::string> archiveLines,
                                 const ExportOptions& options, const LocaleFormat& locale);

} // namespace fernvale
