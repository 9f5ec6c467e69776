// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/BatchFile.h"

#include "core/check/Money.h"
#include "core/legend/CheckNumbers.h"
#include "core/legend/RegisterEntries.h"
#include "core/text/Blanks.h"
#include "core/text/Cp1252.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace fernvale {

namespace {

// The enumerators follow the order of kColumnNames and the default field positions, so casting one
// to size_t indexes both arrays.
enum class BatchColumn { Amount, Payee, Memo, Number, Date };
constexpr std::size_t kBatchColumns = 5;
// Names in header records, and the order of the columns without one.
constexpr std::array<std::string_view, kBatchColumns> kColumnNames = {"amount", "payee", "memo", "number", "date"};

// Only A to Z are lowered; every other byte, including UTF-8 sequences, is kept, so "AMOUNT"
// matches "amount" but accented names never fold.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A record without any fields counts as blank as well.
bool isBlankRecord(const CsvRecord& record) {
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const std::string& field) { return trimBlanks(field).empty(); });
}

// Control characters of code page 1252, including the five unassigned bytes that the conversion
// carries as C1 controls.
bool holdsControlCharacter(std::string_view cp1252) {
    return std::any_of(cp1252.begin(), cp1252.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
    });
}

// One record's fields, converted to the cells' code page, before numbers are assigned.
struct BatchRow {
    // The line the record starts on; every problem and the resulting BatchCheck carry it.
    int line{0};
    CheckEntry entry;
    // Empty both when the file gives no number and when the given one cannot be read; numberGiven
    // tells these apart.
    std::optional<CheckNumber> number; // given in the file
    bool numberGiven{false};
    // Set by any failed check of the row; such a row is not composed and keeps the plan from being
    // ready.
    bool hasProblem{false};
    bool numberAssigned{false};
};

// Used once: plan fills m_plan and moves it out, so a second call would start from an emptied
// plan.
class BatchPlanner {
public:
    BatchPlanner(const Legend& legend, std::span<const std::string> archiveLines, const BatchSettings& settings)
        : m_legend(legend), m_archive(archiveLines), m_settings(settings) {}

    BatchPlan plan(std::string_view fileBytes);

private:
    void problem(int line, std::string message) { m_plan.problems.push_back({line, std::move(message)}); }
    bool readHeader(const CsvRecord& record);
    BatchRow readRow(const CsvRecord& record);
    // The field of a column as a cell holds it, or nothing after reporting why it cannot be one.
    std::optional<std::string> cellText(const CsvRecord& record, BatchColumn column, BatchRow& row);
    void assignNumbers(std::vector<BatchRow>& rows);
    void compose(BatchRow& row);

    const Legend& m_legend;
    std::span<const std::string> m_archive;
    const BatchSettings& m_settings;
    // Field index of each column, or nothing when the file has no such column.
    std::array<std::optional<std::size_t>, kBatchColumns> m_columns{0, 1, 2, 3, 4};
    // The most fields a record may have: five without a header, the header's own field count with
    // one.
    std::size_t m_fieldCount = kBatchColumns;
    BatchPlan m_plan;
};

bool BatchPlanner::readHeader(const CsvRecord& record) {
    // Every column starts absent, so a column the header does not name reads as an empty field in
    // every record.
    m_columns.fill(std::nullopt);
    m_fieldCount = record.fields.size();
    bool good = true;
    // The loop goes on after a bad name, so every unknown or repeated name of the header is
    // reported at once.
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const std::string name = lowerAscii(trimBlanks(record.fields[i]));
        const auto known = std::find(kColumnNames.begin(), kColumnNames.end(), name);
        if (known == kColumnNames.end()) {
            problem(record.line, "the column \"" + std::string(trimBlanks(record.fields[i])) +
                                     "\" is none of amount, payee, memo, number, date");
            good = false;
            continue;
        }
        auto& column = m_columns[static_cast<std::size_t>(known - kColumnNames.begin())];
        if (column) {
            problem(record.line, "the column \"" + name + "\" is named twice");
            good = false;
            continue;
        }
        column = i;
    }
    // Missing required columns are checked only while the header is otherwise good, so at most one
    // such problem is reported.
    for (BatchColumn required : {BatchColumn::Amount, BatchColumn::Payee}) {
        if (good && !m_columns[static_cast<std::size_t>(required)]) {
            problem(record.line, "the header has no \"" +
                                     std::string(kColumnNames[static_cast<std::size_t>(required)]) + "\" column");
            good = false;
        }
    }
    return good;
}

std::optional<std::string> BatchPlanner::cellText(const CsvRecord& record, BatchColumn column, BatchRow& row) {
    const auto index = m_columns[static_cast<std::size_t>(column)];
    // An absent column, or a record shorter than the column's index, gives an empty cell without a
    // problem; this is how trailing columns may be left off.
    if (!index || *index >= record.fields.size())
        return std::string();
    const std::string_view utf8 = trimBlanks(record.fields[*index]);
    std::string cell = utf8ToCp1252(utf8);
    const std::string name(kColumnNames[static_cast<std::size_t>(column)]);
    // The conversion turns what code page 1252 lacks into '?'; only a text that comes back
    // unchanged was held whole.
    if (cp1252ToUtf8(cell) != utf8) {
        problem(record.line, "the " + name + " holds characters that a check's code page cannot hold");
        row.hasProblem = true;
        return std::nullopt;
    }
    if (holdsControlCharacter(cell)) {
        problem(record.line, "the " + name + " holds a line break or another control character");
        row.hasProblem = true;
        return std::nullopt;
    }
    return cell;
}

BatchRow BatchPlanner::readRow(const CsvRecord& record) {
    BatchRow row;
    row.line = record.line;
    // A record with too many fields is refused whole, without reading any of its fields.
    if (record.fields.size() > m_fieldCount) {
        problem(record.line, "more than the " + std::to_string(m_fieldCount) + " fields of a check");
        row.hasProblem = true;
        return row;
    }
    // All five fields are read even after one fails, so each field's problem on this line is
    // reported; they are added in column order, which the final stable sort keeps.
    const auto amount = cellText(record, BatchColumn::Amount, row);
    const auto payee = cellText(record, BatchColumn::Payee, row);
    const auto memo = cellText(record, BatchColumn::Memo, row);
    const auto number = cellText(record, BatchColumn::Number, row);
    const auto date = cellText(record, BatchColumn::Date, row);

    // The file's amounts use "." whatever the locale; the entry holds the amount as the amount
    // box would, in the locale's form, so that composeCheck reads it as Print does.
    if (amount && !amount->empty()) {
        const auto cents = parseAmount(*amount, '.');
        if (cents) {
            std::string text = formatAmount(*cents);
            // With "," as the locale's separator, every "." of formatAmount's text becomes ",".
            std::replace(text.begin(), text.end(), '.', m_settings.locale.decimalSeparator);
            row.entry.amountText = std::move(text);
        } else if (cents.error().code == ErrorCode::OutOfRange) {
            problem(record.line, EntryMessage::TooManyDollars);
            row.hasProblem = true;
        } else {
            problem(record.line, "the amount \"" + *amount + "\" is not an amount like 1234.50");
            row.hasProblem = true;
        }
    }
    // A payee whose text failed conversion is already reported and skipped; a short record without
    // a payee field lands in "no payee".
    if (payee) {
        if (payee->empty()) {
            problem(record.line, "no payee");
            row.hasProblem = true;
        } else if (payee->size() > kMaxPayeeLength) {
            problem(record.line, "the payee is longer than " + std::to_string(kMaxPayeeLength) + " characters");
            row.hasProblem = true;
        } else if (payee->find(';') != std::string::npos) {
            problem(record.line, "the payee holds \";\", which the payee box takes as the start of a memo");
            row.hasProblem = true;
        } else {
            row.entry.payee = *payee;
        }
    }
    if (memo)
        row.entry.memo = *memo;
    // numberGiven is set even for an unreadable number, so assignNumbers neither fills that row
    // from the sequence nor treats it as numbered.
    if (number && !number->empty()) {
        row.numberGiven = true;
        row.number = readCheckNumber(*number);
        if (!row.number) {
            problem(record.line, "the check number \"" + *number + "\" is not a whole number of at most " +
                                     std::to_string(kMaxCheckNumberDigits) + " digits");
            row.hasProblem = true;
        }
    }
    if (date) {
        if (date->empty()) {
            row.entry.date = m_settings.today;
        } else if (const auto parsed = parseIsoDate(*date)) {
            row.entry.date = *parsed;
        } else {
            problem(record.line, "the date \"" + *date + "\" is not a date like 2004-03-15");
            row.hasProblem = true;
        }
    }
    return row;
}

void BatchPlanner::assignNumbers(std::vector<BatchRow>& rows) {
    // Nothing when the legend and the archive hold no check number; rows that give their own
    // number still work then.
    std::optional<CheckNumber> next = nextCheckNumber(m_legend, m_archive);
    std::map<std::uint64_t, int> usedOnLine;
    for (BatchRow& row : rows) {
        if (row.numberGiven && !row.number)
            continue;
        // Rows with other problems still take numbers, so the sequence and duplicate checks come
        // out as if every row printed.
        if (!row.numberGiven) {
            if (!next) {
                problem(row.line, "no number to continue from (the legend and the archive hold no check number); "
                                  "give this check's number");
                row.hasProblem = true;
                continue;
            }
            row.number = next;
            row.numberAssigned = true;
        }
        const CheckNumber number = *row.number;
        row.entry.checkNumber = number.text();
        // The sequence only moves forward: with next at 101, a given 150 makes it 151, a later
        // given 120 leaves it at 151, and the next empty number then gets 151.
        if (!next || number.value >= next->value)
            next = number.next();

        // A number's first record stays in usedOnLine, so each repeat is reported on its own line
        // naming that first line.
        if (const auto earlier = usedOnLine.find(number.value); earlier != usedOnLine.end()) {
            problem(row.line,
                    "check number " + row.entry.checkNumber + " is also on line " + std::to_string(earlier->second));
            row.hasProblem = true;
            continue;
        }
        usedOnLine.emplace(number.value, row.line);
        // Reached only for the first use of a number within the batch, so a number repeated in the
        // batch is not also reported against the register.
        if (!m_settings.allowRegisterDuplicates) {
            if (const auto use = findCheckNumberUse(row.entry.checkNumber, m_legend, m_archive)) {
                std::string text = duplicateCheckNumberText(row.entry.checkNumber, *use);
                text[0] = 'c'; // the sentence continues "line 3: "
                problem(row.line, std::move(text));
                row.hasProblem = true;
            }
        }
    }
}

void BatchPlanner::compose(BatchRow& row) {
    // Only whether composition succeeds matters; the composed check itself is dropped.
    const auto composed = composeCheck(row.entry, m_settings.options, m_settings.locale);
    if (composed)
        return;
    // A refusal already carries Print's wording; any other failure is reported as too many
    // dollars.
    if (composed.error().code == ErrorCode::Refused)
        problem(row.line, composed.error().detail);
    else
        problem(row.line, EntryMessage::TooManyDollars);
    row.hasProblem = true;
}

BatchPlan BatchPlanner::plan(std::string_view fileBytes) {
    auto records = readCsvRecords(fileBytes, m_settings.limits);
    // A CSV reading failure ends the plan with that one problem, at the line the reader gives.
    if (!records) {
        problem(records.error().line, records.error().detail);
        return std::move(m_plan);
    }
    // Blank records go before the header is looked for, so leading blank lines do not hide a
    // header.
    std::erase_if(*records, isBlankRecord);
    std::size_t first = 0;
    // The first record is a header when any of its trimmed, lowered fields is "amount".
    if (!records->empty() &&
        std::any_of(records->front().fields.begin(), records->front().fields.end(),
                    [](const std::string& field) { return lowerAscii(trimBlanks(field)) == kColumnNames[0]; })) {
        if (!readHeader(records->front()))
            return std::move(m_plan);
        first = 1;
    }
    if (records->size() == first) {
        problem(0, "the batch file holds no checks");
        return std::move(m_plan);
    }

    std::vector<BatchRow> rows;
    for (std::size_t i = first; i < records->size(); ++i)
        rows.push_back(readRow((*records)[i]));
    assignNumbers(rows);
    // Composing comes after numbering so that each entry holds its check number.
    for (BatchRow& row : rows)
        if (!row.hasProblem)
            compose(row);

    std::stable_sort(m_plan.problems.begin(), m_plan.problems.end(),
                     [](const BatchProblem& a, const BatchProblem& b) { return a.line < b.line; });
    // Checks are added only when no record had any problem, so a plan never holds both.
    if (m_plan.problems.empty())
        for (BatchRow& row : rows)
            m_plan.checks.push_back({row.line, std::move(row.entry), row.numberAssigned});
    return std::move(m_plan);
}

} // namespace

std::string BatchProblem::text() const {
    return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
}

BatchPlan planBatch(std::string_view fileBytes, const Legend& legend, std::span<const std::string> archiveLines,
                    const BatchSettings& settings) {
    // The planner is a temporary used for exactly one plan call.
    return BatchPlanner(legend, archiveLines, settings).plan(fileBytes);
}

} // namespace fernvale
