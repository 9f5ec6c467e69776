// SPDX-License-Identifier: GPL-3.0-or-later
// The reconcile subcommand: a bank statement against the register, as the Reconcile window does.
#include "core/legend/Archive.h"
#include "core/legend/LegendDocument.h"
#include "core/reconcile/CsvStatement.h"
#include "core/reconcile/ReconcileReport.h"
#include "core/reconcile/Reconciliation.h"
#include "core/reconcile/StatementFile.h"
#include "core/settings/ProfileFile.h"
#include "core/text/Cp1252.h"
#include "core/text/TextFile.h"
#include "tools/fernvale-check/Commands.h"
#include "tools/fernvale-check/ToolSupport.h"

#include <cstdio>
#include <numeric>

namespace fernvale::tool {

namespace {

// Prints the message to standard error under the subcommand's prefix and hands back the exit code,
// so a caller can write `return failWith(...)`; every failure in this file uses code 2.
int failWith(const std::string& message, int code) {
    std::fprintf(stderr, "fernvale-check reconcile: %s\n", message.c_str());
    return code;
}

// Builds the hint that lists the mappings saved in the settings file, converting each CP1252 name
// to UTF-8 for the terminal; with mappings "Bank" and "Card" it returns "kept: Bank, Card". A
// failed load is reported the same way as an empty list.
std::string mappingNames(const std::filesystem::path& settingsFile) {
    auto mappings = loadStatementMappings(settingsFile);
    if (!mappings || mappings->empty())
        return "none is kept in " + settingsFile.string();
    std::string names;
    for (const StatementMapping& mapping : *mappings) {
        // The separator goes in only before the second and later names, so no leading comma
        // appears.
        names += names.empty() ? "" : ", ";
        names += cp1252ToUtf8(mapping.name);
    }
    return "kept: " + names;
}

} // namespace

// Exit codes: 2 for any usage, read or write failure; otherwise 1 when the reconciled balance
// shows a nonzero difference and 0 when it does not.
int runReconcile(const std::vector<std::string>& args) {
    std::vector<std::string> options;
    std::optional<std::string> statementFile;
    // Splits the arguments by hand because the statement file is a bare argument. Each "--" word
    // goes to the options, and the value-taking ones also take the next argument whatever it looks
    // like, so "--report --apply" names a report file "--apply". The first bare word is the
    // statement file, and a second bare word fails.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool takesValue = args[i] == "--mapping" || args[i] == "--report" || args[i] == "--folder";
        if (args[i].rfind("--", 0) == 0) {
            options.push_back(args[i]);
            if (takesValue && i + 1 < args.size())
                options.push_back(args[++i]);
        } else if (!statementFile) {
            statementFile = args[i];
        } else {
            return failWith("one statement file only: " + args[i], 2);
        }
    }
    auto arguments = parseArguments(options, {"--mapping", "--report", "--folder"}, {"--apply", "--add-unmatched"});
    if (!arguments)
        return failWith(arguments.error().detail, 2);
    if (!statementFile)
        return failWith("name the statement file (OFX, QFX or CSV)", 2);
    // Unmatched lines are only added while applying, so the flag alone is refused before any file
    // is read.
    if (arguments->has("--add-unmatched") && !arguments->has("--apply"))
        return failWith("--add-unmatched adds rows when applying: give --apply too", 2);

    const auto folder = openDataFolder(*arguments);
    const auto settingsFile = folder / kSettingsFile;
    std::optional<StatementMapping> mapping;
    if (const auto name = arguments->value("--mapping")) {
        // The user types the mapping name in UTF-8; it is converted to CP1252 before the lookup.
        // On failure the error lists the names that do exist.
        auto found = loadStatementMapping(settingsFile, utf8ToCp1252(*name));
        if (!found)
            return failWith(toTerminal(found.error().detail) + " (" + mappingNames(settingsFile) + ")", 2);
        mapping = std::move(*found);
    }
    auto statement = readStatementFile(*statementFile, mapping);
    if (!statement) {
        std::string detail = statement.error().detail;
        if (statement.error().line > 0)
            detail = "line " + std::to_string(statement.error().line) + ": " + detail;
        // When reading fails with NotFound and no mapping was given, the message also suggests
        // --mapping and lists the saved names.
        if (statement.error().code == ErrorCode::NotFound && !mapping)
            detail += "; give --mapping NAME (" + mappingNames(settingsFile) + ")";
        return failWith(*statementFile + ": " + toTerminal(detail), 2);
    }

    LegendDocument legend(folder);
    // The legend must be read before reconciling; the document is also the object the apply step
    // changes later.
    if (auto read = legend.refresh(); !read)
        return failWith("the legend in " + folder.string() + " cannot be read (" + read.error().detail + ")", 2);
    auto archive = loadArchive(folder);
    if (!archive)
        return failWith("the archive in " + folder.string() + " cannot be read (" + archive.error().detail + ")", 2);

    const LocaleFormat locale = systemLocaleFormat();
    const Date today = todayLocal();
    // This first reconciliation serves both the unmatched list for --add-unmatched and the report
    // when nothing is applied.
    Reconciliation reconciliation = reconcileStatement(*statement, legend.legend(), *archive, locale, today);
    std::string appliedText;
    if (arguments->has("--apply")) {
        // Collects the statement line number of every unmatched line, and only when
        // --add-unmatched is given. Otherwise the list stays empty and the edit only ticks rows.
        std::vector<std::size_t> addLines;
        if (arguments->has("--add-unmatched"))
            for (const UnmatchedLine& line : reconciliation.unmatched)
                addLines.push_back(line.statementLine);
        ReconcileApplied applied;
        // The edit goes through legend.change; if that fails, the command stops with code 2 before
        // any report is written. The edit fills `applied` with the ticked and added counts used
        // below.
        if (Status changed = legend.change(reconcileEdit(folder, *statement, addLines, locale, today, applied));
            !changed)
            return failWith("the legend could not be saved (" + changed.error().detail + "); nothing was ticked", 2);
        // The report shows the register as it is now, ticks and new rows included.
        auto archiveNow = loadArchive(folder);
        // If the archive cannot be reloaded, the report keeps the reconciliation made before
        // applying, and no error is raised.
        if (archiveNow)
            reconciliation = reconcileStatement(*statement, legend.legend(), *archiveNow, locale, today);
        appliedText = "\nApplied: " + std::to_string(applied.ticked) + " rows ticked, " +
                      std::to_string(applied.added) + " rows added.\n";
    }
    // The report is composed in CP1252, with the statement path converted to match, and is
    // converted back to UTF-8 before the applied counts are appended.
    const std::string report =
        cp1252ToUtf8(reconciliationReport(utf8ToCp1252(*statementFile), *statement, reconciliation, locale)) +
        appliedText;
    if (const auto reportFile = arguments->value("--report")) {
        if (Status written = writeFileAtomically(*reportFile, report); !written)
            return failWith("the report could not be written: " + written.error().detail, 2);
    } else if (std::fwrite(report.data(), 1, report.size(), stdout) != report.size() || std::fflush(stdout) != 0) {
        return failWith("standard output could not be written", 2);
    }
    const auto& difference = reconciliation.balance.difference;
    // A reconciliation with no difference at all exits 0, the same as one whose difference is zero
    // cents.
    return difference && difference->value != 0 ? 1 : 0;
}

} // namespace fernvale::tool
