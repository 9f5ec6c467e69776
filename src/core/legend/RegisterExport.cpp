// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/RegisterExport.h"

#include "core/check/Money.h"
#include "core/legend/CsvRecords.h"
#include "core/legend/LegendBalance.h"
#include "core/text/Cp1252.h"

#include <array>

namespace fernvale {

namespace {

// One register line in the export's fixed forms.
struct ExportFields {
    std::string number;
    std::string date; // ISO 8601, or as written when it does not read
    std::optional<Date> parsedDate;
    std::string amount; // "-1234.50", or as written when it does not read
    std::string payee;
    std::string memo;
    std::string verification;
    bool archived{false};
};

ExportFields exportFields(const RegisterEntry& entry, const ExportOptions& options, const LocaleFormat& locale,
                          std::vector<RegisterProblem>& problems) {
    ExportFields fields;
    fields.number = entry.number;
    fields.archived = entry.source == EntrySource::Archive;

    fields.parsedDate = parseLegendDate(entry.date, locale);
    if (fields.parsedDate) {
        fields.date = formatIsoDate(*fields.parsedDate);
    } else {
        fields.date = entry.date;
        problems.push_back({entry.source, entry.position,
                            entry.date.empty() ? std::string("no date; exported without one")
                                               : "the date \"" + entry.date + "\" is not a date; exported as written"});
    }

    const auto amount = readLegendAmount(entry.amount, locale);
    if (amount) {
        fields.amount = formatAmount(*amount);
    } else {
        fields.amount = entry.amount;
        problems.push_back({entry.source, entry.position,
                            entry.amount.empty()
                                ? std::string("no amount; exported without one")
                                : "the amount \"" + entry.amount + "\" does not read; exported as written"});
    }

    const TransactionParts parts = splitTransaction(entry.description, options.switches);
    fields.payee = std::string(payeePartAsWritten(entry.description));
    fields.memo = parts.memo;
    fields.verification = parts.verification;
    return fields;
}

std::string encoded(std::string_view cp1252, ExportEncoding encoding) {
    return exportText(cp1252, encoding);
}

// A CSV text field: encoded, and neutralised for a spreadsheet when asked.
std::string textField(std::string_view cp1252, const ExportOptions& options) {
    std::string text = encoded(cp1252, options.encoding);
    return options.safety == FieldSafety::SpreadsheetSafe ? spreadsheetSafeField(text) : text;
}

// QIF has one field per line: a line break or other control character inside a value would end
// it early and start a field of its own.
std::string qifValue(std::string_view value, ExportEncoding encoding) {
    std::string flat(value);
    for (char& c : flat)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return encoded(flat, encoding);
}

void appendQifField(std::string& out, char code, std::string_view value, ExportEncoding encoding) {
    out += code;
    out += qifValue(value, encoding);
    out += "\r\n";
}

} // namespace

std::string_view exportPreamble(ExportEncoding encoding) {
    return encoding == ExportEncoding::Utf8WithBom ? std::string_view("\xEF\xBB\xBF") : std::string_view();
}

std::string exportText(std::string_view cp1252, ExportEncoding encoding) {
    return encoding == ExportEncoding::CodePage1252 ? std::string(cp1252) : cp1252ToUtf8(cp1252);
}

RegisterExport exportRegisterCsv(const Legend& legend, std::span<const std::string> archiveLines,
                                 const ExportOptions& options, const LocaleFormat& locale) {
    RegisterEntries lines = collectRegisterEntries(legend, archiveLines);
    RegisterExport result;
    result.problems = std::move(lines.problems);
    result.bytes = exportPreamble(options.encoding);
    const std::array<std::string, 7> header = {"number", "date", "amount", "payee", "memo", "verification", "archived"};
    appendCsvRecord(result.bytes, header);
    for (const RegisterEntry& entry : lines.entries) {
        if (!matchesFilter(entry, options.filter, options.switches, locale))
            continue;
        ExportFields fields = exportFields(entry, options, locale, result.problems);
        // A number, date or amount that does not read is exported as written, so it is text
        // like the others and neutralised like them.
        const std::array<std::string, 7> record = {
            textField(fields.number, options), textField(fields.date, options), textField(fields.amount, options),
            textField(fields.payee, options),  textField(fields.memo, options), textField(fields.verification, options),
            fields.archived ? "yes" : "no"};
        appendCsvRecord(result.bytes, record);
        ++result.entryCount;
    }
    return result;
}

RegisterExport exportRegisterQif(const Legend& legend, std::span<const std::string> archiveLines,
                                 const ExportOptions& options, const LocaleFormat& locale) {
    RegisterEntries lines = collectRegisterEntries(legend, archiveLines);
    RegisterExport result;
    result.problems = std::move(lines.problems);
    // A QIF file is read by programs, whose readers expect "!Type" as its first bytes: no byte
    // order mark, whatever the encoding asks for.
    result.bytes = "!Type:Bank\r\n";
    for (const RegisterEntry& entry : lines.entries) {
        if (!matchesFilter(entry, options.filter, options.switches, locale))
            continue;
        ExportFields fields = exportFields(entry, options, locale, result.problems);
        // Quicken's own date form with a four-digit year, which the importers of other programs
        // read as well.
        const LocaleFormat usDates = LocaleFormat::enUS();
        appendQifField(result.bytes, 'D',
                       fields.parsedDate ? formatFixedDate(usDates, *fields.parsedDate) : fields.date,
                       options.encoding);
        appendQifField(result.bytes, 'T', fields.amount, options.encoding);
        if (!fields.number.empty() && !isKindLetter(fields.number))
            appendQifField(result.bytes, 'N', fields.number, options.encoding);
        appendQifField(result.bytes, 'P', fields.payee, options.encoding);
        if (!fields.memo.empty())
            appendQifField(result.bytes, 'M', fields.memo, options.encoding);
        result.bytes += "^\r\n";
        ++result.entryCount;
    }
    return result;
}

} // namespace fernvale
