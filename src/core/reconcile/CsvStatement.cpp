// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reconcile/CsvStatement.h"

#include "core/legend/CsvRecords.h"
#include "core/settings/ProfileFile.h"
#include "core/text/AsciiCase.h"

#include <array>
#include <optional>

namespace fernvale {

namespace {

// A mapping's section is "<prefix><name>"; each column key fills one field.
constexpr std::string_view kSectionPrefix = kStatementMappingPrefix;

// Pairs a profile key with a pointer to one string column of StatementMapping. readMapping and
// saveStatementMapping loop over kColumnKeys to read, check and write every column the same way.
struct ColumnKey {
    std::string_view key;
    std::string StatementMapping::*column;
};
// The count in the array type must match the entries listed. readCsvStatement lists the same seven
// columns again in its own `wanted` table, so a new column has to be added in both places.
constexpr std::array<ColumnKey, 7> kColumnKeys{{
    {setting::kMappingDateColumn.key, &StatementMapping::dateColumn},
    {setting::kMappingAmountColumn.key, &StatementMapping::amountColumn},
    {setting::kMappingDebitColumn.key, &StatementMapping::debitColumn},
    {setting::kMappingCreditColumn.key, &StatementMapping::creditColumn},
    {setting::kMappingCheckNumberColumn.key, &StatementMapping::checkNumberColumn},
    {setting::kMappingDescriptionColumn.key, &StatementMapping::descriptionColumn},
    {setting::kMappingBalanceColumn.key, &StatementMapping::balanceColumn},
}};
constexpr std::string_view kHeaderLinesKey = setting::kMappingHeaderLines.key;
constexpr std::string_view kDateFormatKey = setting::kMappingDateFormat.key;

// Only ASCII digits count, and the result does not depend on the locale, unlike std::isdigit.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// ASCII-only upper case. parseStatementDate uses it so that "yyyy" and "YYYY" read as the same
// token.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Strips only spaces and tabs; carriage returns and line feeds stay in the text.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Reads `minDigits` to `maxDigits` digits at `at`; nothing when fewer are there.
std::optional<int> readDigits(std::string_view text, std::size_t& at, std::size_t minDigits, std::size_t maxDigits) {
    // Stops after maxDigits even when more digits follow, which lets an unseparated format such as
    // "YYYYMMDD" split "20240105" into its parts. On failure `at` has still moved past the digits
    // it read, but every caller gives up then.
    int value = 0;
    std::size_t count = 0;
    while (at < text.size() && count < maxDigits && isDigit(text[at])) {
        value = value * 10 + (text[at] - '0');
        ++at;
        ++count;
    }
    if (count < minDigits)
        return std::nullopt;
    return value;
}

// Both readCsvStatement and saveStatementMapping run this check. A date column is required, plus
// either an amount column or both debit and credit. A debit column without a credit column is
// rejected unless an amount column is also named.
Status checkMapping(const StatementMapping& mapping) {
    if (trimBlanks(mapping.dateColumn).empty())
        return makeError(ErrorCode::Malformed, "the mapping names no date column");
    const bool hasAmount = !trimBlanks(mapping.amountColumn).empty();
    const bool hasDebitCredit = !trimBlanks(mapping.debitColumn).empty() && !trimBlanks(mapping.creditColumn).empty();
    if (!hasAmount && !hasDebitCredit)
        return makeError(ErrorCode::Malformed,
                         "the mapping names neither an amount column nor debit and credit columns");
    if (mapping.headerLines < 0)
        return makeError(ErrorCode::Malformed, "the number of header lines cannot be negative");
    return Ok{};
}

// The 0-based field index of a mapping's column; nothing for an empty column.
Result<std::optional<std::size_t>> columnIndex(std::string_view column, const std::vector<std::string>* titles) {
    // A column is either a 1-based number of at most three digits, so "12" gives index 11, or a
    // title matched against the trimmed titles, ignoring ASCII case. Four or more digits, as in
    // "1000", are looked up as a title. When `titles` is null, every title fails with "no column
    // is titled".
    column = trimBlanks(column);
    if (column.empty())
        return std::optional<std::size_t>{};
    // The three-digit limit keeps std::stoi within int range.
    bool allDigits = column.size() <= 3;
    for (const char c : column)
        allDigits = allDigits && isDigit(c);
    if (allDigits) {
        const std::size_t number = static_cast<std::size_t>(std::stoi(std::string(column)));
        if (number == 0)
            return makeError(ErrorCode::Malformed, "columns are counted from 1");
        return std::optional<std::size_t>{number - 1};
    }
    // If two columns share a title, the first one wins.
    if (titles != nullptr) {
        for (std::size_t i = 0; i < titles->size(); ++i)
            if (equalIgnoringAsciiCase(trimBlanks((*titles)[i]), column))
                return std::optional<std::size_t>{i};
    }
    std::string detail = "no column is titled \"";
    detail += column;
    detail += '"';
    return makeError(ErrorCode::Malformed, std::move(detail));
}

// The resolved field index of each mapped column, or nothing for a column the mapping leaves
// empty.
struct Columns {
    std::optional<std::size_t> date, amount, debit, credit, checkNumber, description, balance;
};

// A column that is not mapped, or lies past the end of a short line, reads as empty instead of
// failing. For the date, that empty text then fails to parse.
std::string_view field(const CsvRecord& record, std::optional<std::size_t> column) {
    if (!column || *column >= record.fields.size())
        return {};
    return record.fields[*column];
}

// The record's line goes with the error so the message can point at it.
Error lineError(const CsvRecord& record, std::string detail) {
    return makeError(ErrorCode::Malformed, std::move(detail), record.line);
}

// An amount field of a line: empty is zero when `emptyIsZero` (one of debit and credit is empty).
Result<Cents> amountField(const CsvRecord& record, std::optional<std::size_t> column, const char* what,
                          bool emptyIsZero) {
    // When emptyIsZero is false, empty text goes to parseStatementAmount like any other text, and
    // that call decides the outcome.
    const std::string_view text = trimBlanks(field(record, column));
    if (text.empty() && emptyIsZero)
        return Cents{0};
    auto amount = parseStatementAmount(text);
    if (!amount) {
        std::string detail = "the ";
        detail += what;
        detail += " \"";
        detail += text;
        detail += "\" is not an amount";
        return lineError(record, std::move(detail));
    }
    return amount;
}

// For example, the name "Savings" gives kSectionPrefix followed by "Savings".
std::string sectionName(std::string_view name) {
    std::string section(kSectionPrefix);
    section += name;
    return section;
}

// The explicit length 3 keeps the NUL in the set of characters. Without it the literal would end
// at the NUL, and the set would hold only CR and LF.
bool isOneLine(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Does no checking of its own: a missing or negative header-line count and a missing or empty date
// format leave the defaults, and a missing column key becomes an empty string. checkMapping runs
// later, when a statement is read.
StatementMapping readMapping(const ProfileFile& profile, const std::string& section, std::string name) {
    StatementMapping mapping;
    mapping.name = std::move(name);
    if (const auto lines = profile.integer(section, kHeaderLinesKey); lines && *lines >= 0)
        mapping.headerLines = *lines;
    if (const auto format = profile.text(section, kDateFormatKey); format && !format->empty())
        mapping.dateFormat = *format;
    for (const ColumnKey& key : kColumnKeys)
        mapping.*key.column = profile.text(section, key.key).value_or("");
    return mapping;
}

} // namespace

// A run of Y, M or D letters in the format, in either case, reads digits. Four or more Y read
// exactly four digits; fewer read exactly two, added to 2000. M and D read one or two digits. Any
// other format character must match the text exactly. For example, "DD.MM.YY" with "05.01.24"
// gives day 5, month 1, year 2024.
std::optional<Date> parseStatementDate(std::string_view text, std::string_view format) {
    text = trimBlanks(text);
    Date date;
    std::size_t at = 0;
    std::size_t f = 0;
    while (f < format.size()) {
        const char token = upper(format[f]);
        std::size_t run = 1;
        while (f + run < format.size() && upper(format[f + run]) == token)
            ++run;
        if (token == 'Y' || token == 'M' || token == 'D') {
            std::optional<int> value;
            if (token == 'Y')
                value = readDigits(text, at, run >= 4 ? 4 : 2, run >= 4 ? 4 : 2);
            else
                value = readDigits(text, at, 1, 2);
            if (!value)
                return std::nullopt;
            if (token == 'Y')
                date.year = run >= 4 ? *value : 2000 + *value;
            else if (token == 'M')
                date.month = *value;
            else
                date.day = *value;
            f += run;
            continue;
        }
        if (at >= text.size() || text[at] != format[f])
            return std::nullopt;
        ++at;
        ++f;
    }
    // Text may go on past the date only after a space or a 'T', so a trailing time such as
    // "T10:00" is ignored. Any other trailing character rejects the date.
    if (at < text.size() && text[at] != ' ' && text[at] != 'T')
        return std::nullopt;
    if (!isValidDate(date))
        return std::nullopt;
    return date;
}

// Checks the mapping, reads records within the size limits, and resolves all columns before any
// line is parsed. It then turns each non-blank line after the header lines into a transaction and
// picks the ending balance. The first bad line stops the whole read.
Result<Statement> readCsvStatement(std::string_view bytes, const StatementMapping& mapping) {
    if (Status valid = checkMapping(mapping); !valid)
        return valid.error();
    if (bytes.size() > kMaxStatementBytes)
        return makeError(ErrorCode::TooLarge, "the statement is larger than a bank statement can be");
    CsvLimits limits;
    limits.maxBytes = kMaxStatementBytes;
    // The header lines are allowed on top of the transaction limit.
    limits.maxRecords = kMaxStatementTransactions + static_cast<std::size_t>(mapping.headerLines);
    auto records = readCsvRecords(bytes, limits);
    if (!records)
        return records.error();
    // checkMapping has already rejected a negative count, so this cast cannot wrap. When the file
    // holds fewer records than header lines, `titles` is null and any column named by title fails.
    const std::size_t skip = static_cast<std::size_t>(mapping.headerLines);
    // Column titles stand on the last line before the transactions.
    const std::vector<std::string>* titles =
        skip > 0 && records->size() >= skip ? &(*records)[skip - 1].fields : nullptr;

    Columns columns;
    // Every mapped column is resolved here. A title that no column carries fails the read even
    // when the file has no transaction lines.
    const std::array<std::pair<const std::string*, std::optional<std::size_t>*>, 7> wanted{{
        {&mapping.dateColumn, &columns.date},
        {&mapping.amountColumn, &columns.amount},
        {&mapping.debitColumn, &columns.debit},
        {&mapping.creditColumn, &columns.credit},
        {&mapping.checkNumberColumn, &columns.checkNumber},
        {&mapping.descriptionColumn, &columns.description},
        {&mapping.balanceColumn, &columns.balance},
    }};
    for (const auto& [column, index] : wanted) {
        auto found = columnIndex(*column, titles);
        if (!found)
            return found.error();
        *index = *found;
    }

    Statement statement;
    std::vector<std::optional<Cents>> balances;
    for (std::size_t r = skip; r < records->size(); ++r) {
        const CsvRecord& record = (*records)[r];
        // A line whose fields are all blank is skipped, not treated as an error.
        bool empty = true;
        for (const auto& text : record.fields)
            empty = empty && trimBlanks(text).empty();
        if (empty)
            continue;
        StatementTransaction transaction;
        const std::string_view dateText = field(record, columns.date);
        const auto date = parseStatementDate(dateText, mapping.dateFormat);
        if (!date) {
            std::string detail = "the date \"";
            detail += dateText;
            detail += "\" is not in the form ";
            detail += mapping.dateFormat;
            return lineError(record, std::move(detail));
        }
        transaction.date = *date;
        // A named amount column takes precedence over debit and credit, even when those are mapped
        // too.
        if (columns.amount) {
            auto amount = amountField(record, columns.amount, "amount", false);
            if (!amount)
                return amount.error();
            transaction.amount = *amount;
        } else {
            auto debit = amountField(record, columns.debit, "debit", true);
            if (!debit)
                return debit.error();
            auto credit = amountField(record, columns.credit, "credit", true);
            if (!credit)
                return credit.error();
            // Some banks sign their debit column; either way a debit takes money out.
            const std::int64_t out = debit->value < 0 ? -debit->value : debit->value;
            // For example, a debit of "12.50" or "-12.50" with an empty credit both give out =
            // 1250 and an amount of -1250 cents. A line filled in both columns gives the credit
            // minus the debit.
            transaction.amount = Cents{credit->value - out};
        }
        // The check number and description are optional; a column that is not mapped reads as
        // empty.
        transaction.checkNumber = parseStatementCheckNumber(field(record, columns.checkNumber));
        transaction.description = std::string(trimBlanks(field(record, columns.description)));
        // With a balance column mapped, each transaction pushes one entry, so `balances` keeps the
        // same indexes as `transactions`. An empty balance field is stored as nothing.
        if (columns.balance) {
            const std::string_view text = trimBlanks(field(record, columns.balance));
            std::optional<Cents> balance;
            if (!text.empty()) {
                auto read = amountField(record, columns.balance, "balance", false);
                if (!read)
                    return read.error();
                balance = *read;
            }
            balances.push_back(balance);
        }
        statement.transactions.push_back(std::move(transaction));
    }
    // Banks list their lines oldest or newest first: the newest line's balance is the ending one.
    if (!statement.transactions.empty() && !balances.empty()) {
        const auto& lines = statement.transactions;
        // The order is judged from the first and last dates alone. Equal dates count as oldest
        // first, so the last line is taken. If the newest line has no balance, no ending balance
        // is set, even when other lines have one.
        const bool newestFirst = dayNumber(lines.front().date) > dayNumber(lines.back().date);
        const std::size_t newest = newestFirst ? 0 : lines.size() - 1;
        if (balances[newest]) {
            statement.endingBalance = balances[newest];
            statement.endingBalanceDate = lines[newest].date;
        }
    }
    return statement;
}

// Takes every section whose name starts with the prefix, ignoring ASCII case, and has at least one
// more character. The mapping's name is the rest, in the case it was written.
Result<std::vector<StatementMapping>> loadStatementMappings(const std::filesystem::path& settingsFile) {
    auto profile = ProfileFile::load(settingsFile);
    if (!profile)
        return profile.error();
    std::vector<StatementMapping> mappings;
    for (const std::string& section : profile->sectionNames()) {
        if (section.size() <= kSectionPrefix.size() ||
            !equalIgnoringAsciiCase(std::string_view(section).substr(0, kSectionPrefix.size()), kSectionPrefix))
            continue;
        mappings.push_back(readMapping(*profile, section, section.substr(kSectionPrefix.size())));
    }
    return mappings;
}

Result<StatementMapping> loadStatementMapping(const std::filesystem::path& settingsFile, std::string_view name) {
    auto mappings = loadStatementMappings(settingsFile);
    if (!mappings)
        return mappings.error();
    // When several names match apart from case, the first section read wins.
    for (StatementMapping& mapping : *mappings)
        if (equalIgnoringAsciiCase(mapping.name, name))
            return std::move(mapping);
    std::string detail = "no statement mapping is named \"";
    detail += name;
    detail += '"';
    return makeError(ErrorCode::NotFound, std::move(detail));
}

Status saveStatementMapping(const std::filesystem::path& settingsFile, const StatementMapping& mapping) {
    // The name becomes part of a section header, so it must be non-empty, free of blanks at its
    // ends, on one line, and without "]".
    const std::string_view name = trimBlanks(mapping.name);
    if (name.empty() || name.size() != mapping.name.size() || !isOneLine(name) ||
        name.find(']') != std::string_view::npos)
        return makeError(ErrorCode::Malformed, "a mapping's name is one line without \"]\" or blanks at its ends");
    if (Status valid = checkMapping(mapping); !valid)
        return valid;
    // Each value is written as one profile line, so a line break in a column or in the date format
    // is refused.
    bool oneLine = isOneLine(mapping.dateFormat);
    for (const ColumnKey& key : kColumnKeys)
        oneLine = oneLine && isOneLine(mapping.*key.column);
    if (!oneLine)
        return makeError(ErrorCode::Malformed, "a column or date format is one line of text");
    const std::string section = sectionName(name);
    // `edited` keeps the first setter failure, and later failures do not replace it. Results of
    // remove are not collected.
    Status edited = Ok{};
    const auto keep = [&edited](Status set) {
        if (!set && edited)
            edited = std::move(set);
    };
    Status updated = updateProfileFile(settingsFile, [&](ProfileFile& profile) {
        keep(profile.setInteger(section, kHeaderLinesKey, mapping.headerLines));
        keep(profile.setText(section, kDateFormatKey, mapping.dateFormat));
        for (const ColumnKey& key : kColumnKeys) {
            const std::string_view value = trimBlanks(mapping.*key.column);
            // An emptied column has its key removed rather than left blank; readMapping reads an
            // absent key as empty anyway.
            if (value.empty())
                profile.remove(section, key.key);
            else
                keep(profile.setText(section, key.key, value));
        }
    });
    // A failure of the file update itself takes precedence over a setter's failure.
    if (!updated)
        return updated;
    return edited;
}

} // namespace fernvale
