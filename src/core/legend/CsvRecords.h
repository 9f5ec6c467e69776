// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// Comma-separated values as RFC 4180 has them: records end with CR LF (a lone LF or CR is read
// too), fields are separated by commas, and a field holding a comma, a quote or a line break is
// enclosed in quotes with its quotes doubled.

// Bounds for reading a CSV file someone else made.
struct CsvLimits {
    std::size_t maxBytes = 1024 * 1024;
    std::size_t maxLineLength = 4096; // bytes on one line; a line break inside quotes starts a new one
    std::size_t maxRecords = 1000;    // empty lines do not count
    std::size_t maxFields = 64;       // per record
};

struct CsvRecord {
    int line{0}; // 1-based line on which the record starts
    std::vector<std::string> fields;

    friend bool operator==(const CsvRecord&, const CsvRecord&) = default;
};

// Reads the records of a CSV text. A UTF-8 byte order mark at the start is skipped; empty lines
// between records are skipped; the last record needs no line end. A quoted field keeps its line
// breaks as they stand. Errors carry the line they were found on (Error::line, 0 for the whole
// text; the detail does not repeat it): Malformed for a quote inside
// an unquoted field, text after a closing quote and a quoted field that never closes (the line
// it opened on); TooLarge for a text, a line, a record's field count or a record count past the
// limits.
Result<std::vector<CsvRecord>> readCsvRecords(std::string_view bytes, const CsvLimits& limits = {});

// A field as a CSV writer puts it: enclosed in quotes, quotes doubled, when it holds a comma, a
// quote, a CR or an LF or starts with the bytes of a UTF-8 byte order mark; otherwise unchanged.
std::string csvField(std::string_view value);

// A text field as a spreadsheet may safely read it. Spreadsheets take a cell that starts with "=",
// "+", "-" or "@" for a formula, which can compute, link or run something, and some of them skip a
// leading tab or carriage return before looking; a field starting with any of these gets a leading "'", which
// spreadsheets show as the mark of a text cell and never evaluate. A field that is a plain number ("-1234.50", "+7") is
// left as it is, since it is read as the number it is. Every other field is unchanged.
std::string spreadsheetSafeField(std::string_view value);

// Appends the fields as one record ended by CR LF; a record of one empty field is written as "",
// since an empty line is no record.
void appendCsvRecord(std::string& out, std::span<const std::string> fields);

} // namespace fernvale
