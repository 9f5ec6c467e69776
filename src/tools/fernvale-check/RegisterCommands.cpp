// SPDX-License-Identifier: GPL-3.0-or-later
// The register's subcommands: export, positive-pay and print-batch. Each runs the core function
// that the main window's command runs.
#include "core/envelope/PayeeAddress.h"
#include "core/legend/Archive.h"
#include "core/legend/BatchFile.h"
#include "core/legend/CheckNumbers.h"
#include "core/legend/CheckRecorder.h"
#include "core/legend/LegendBalance.h"
#include "core/legend/LegendDocument.h"
#include "core/legend/LegendFiles.h"
#include "core/legend/PositivePay.h"
#include "core/legend/PrintIntents.h"
#include "core/legend/RegisterExport.h"
#include "core/legend/RegisterReport.h"
#include "core/legend/RegisterSearch.h"
#include "core/legend/RegisterSettings.h"
#include "core/platform/MachineIdentity.h"
#include "core/print/BatchPrinting.h"
#include "core/print/PrintPlacement.h"
#include "core/text/Cp1252.h"
#include "core/text/DataFiles.h"
#include "core/text/TextFile.h"
#include "core/upkeep/WindowSettings.h"
#include "qt/platform/FontCatalog.h"
#include "qt/platform/QtText.h"
#include "qt/platform/QtTextMeasurer.h"
#include "qt/print/QtLinePrinter.h"
#include "qt/print/QtPrintSurface.h"
#include "tools/fernvale-check/Commands.h"
#include "tools/fernvale-check/ToolSupport.h"

#include <QGuiApplication>
#include <QPrinter>
#include <cstdio>
#include <limits>

namespace fernvale::tool {

namespace {

// Prints the message under the named subcommand's prefix and hands back the code. Usage errors use
// 2, read and write failures 1, and print-batch uses 3 for checks that printed but could not be
// recorded.
int failWith(const char* command, const std::string& message, int code) {
    std::fprintf(stderr, "fernvale-check %s: %s\n", command, message.c_str());
    return code;
}

// The legend and the archive of the folder as the windows read them.
struct Register {
    Legend legend;
    std::vector<std::string> archive;
};

// Reads the legend first and then the archive, stopping at the first failure. The error keeps the
// underlying code and names the folder, and no partly loaded Register is ever returned.
Result<Register> loadRegister(const std::filesystem::path& folder) {
    Register loaded;
    if (Status read = loadLegend(folder, loaded.legend); !read)
        return makeError(read.error().code,
                         "the legend in " + folder.string() + " cannot be read (" + read.error().detail + ")");
    auto archive = loadArchive(folder);
    if (!archive)
        return makeError(archive.error().code,
                         "the archive in " + folder.string() + " cannot be read (" + archive.error().detail + ")");
    loaded.archive = std::move(*archive);
    return loaded;
}

// "Include memo in legend" and "Include MD5 in legend" as the main window last left them in the
// settings file (the window's defaults when it holds none): they tell what a description's parts
// are.
LegendSwitches storedLegendSwitches(const std::filesystem::path& folder) {
    // Each switch falls back on its own: a settings file that holds only the memo value still
    // leaves MD5 off.
    LegendSwitches switches{true, false};
    if (const auto profile = ProfileFile::load(folder / kSettingsFile)) {
        const MainWindowSettings window = loadMainWindowSettings(*profile);
        switches.includeMemo = window.includeMemoInLegend.value_or(switches.includeMemo);
        switches.includeMd5 = window.includeMd5InLegend.value_or(switches.includeMd5);
    }
    return switches;
}

// When --encoding is absent the encoding is UTF-8. The names must match exactly, so "UTF-8" is
// rejected as Malformed.
Result<ExportEncoding> encodingOption(const Arguments& arguments) {
    const std::string name = arguments.value("--encoding").value_or("utf-8");
    if (name == "utf-8")
        return ExportEncoding::Utf8;
    if (name == "utf-8-bom")
        return ExportEncoding::Utf8WithBom;
    if (name == "cp1252")
        return ExportEncoding::CodePage1252;
    return makeError(ErrorCode::Malformed, "--encoding must be utf-8, utf-8-bom or cp1252");
}

// "A-B", "A-" or "-B" (an open end) or "A" (exactly A), each end read by `read`.
template <typename T, typename Read>
Status readRange(const std::string& option, const std::string& text, Read read, std::optional<T>& from,
                 std::optional<T>& to) {
    // Splits at the first dash only: "100-250" gives first "100" and last "250", "100-" gives only
    // a lower end, and "7" gives "7" for both ends, so from and to are both 7. A negative value
    // cannot be written, because "-5" reads as an upper end of 5.
    const std::size_t dash = text.find('-');
    const std::string first = dash == std::string::npos ? text : text.substr(0, dash);
    const std::string last = dash == std::string::npos ? text : text.substr(dash + 1);
    // A lone "-" leaves both ends empty, and that is the only shape refused before reading.
    if (first.empty() && last.empty())
        return makeError(ErrorCode::Malformed, option + " takes FROM-TO, FROM-, -TO or one value");
    // An empty end is skipped, leaving its bound unset, which means open. The lower bound is
    // stored before the upper one is read, so a bad upper end returns with `from` already set;
    // filterOption then throws the whole filter away.
    for (const auto& [part, bound] : {std::pair{&first, &from}, std::pair{&last, &to}}) {
        if (part->empty())
            continue;
        const std::optional<T> value = read(*part);
        if (!value)
            return makeError(ErrorCode::Malformed, option + ": \"" + *part + "\" does not read");
        *bound = value;
    }
    return Ok{};
}

// The export's filter from --payee, --memo, --from, --to, --numbers and --amounts.
Result<RegisterFilter> filterOption(const Arguments& arguments) {
    RegisterFilter filter;
    // Payee and memo are converted to CP1252 to compare with legend text; an absent option becomes
    // an empty string.
    filter.payee = utf8ToCp1252(arguments.value("--payee").value_or(""));
    filter.memo = utf8ToCp1252(arguments.value("--memo").value_or(""));
    // Each date must be ISO; a failure names the option it came from.
    for (const auto& [name, date] : {std::pair{"--from", &filter.dateFrom}, std::pair{"--to", &filter.dateTo}}) {
        if (const auto text = arguments.value(name)) {
            auto parsed = parseIsoDate(*text);
            if (!parsed)
                return makeError(ErrorCode::Malformed, std::string(name) + ": " + parsed.error().detail);
            *date = *parsed;
        }
    }
    if (const auto numbers = arguments.value("--numbers")) {
        // Reduces a parsed check number to its numeric value. An unreadable number gives nullopt,
        // which readRange turns into an error.
        const auto readNumber = [](const std::string& text) -> std::optional<std::uint64_t> {
            const auto number = readCheckNumber(text);
            return number ? std::optional<std::uint64_t>(number->value) : std::nullopt;
        };
        if (Status read =
                readRange<std::uint64_t>("--numbers", *numbers, readNumber, filter.numberFrom, filter.numberTo);
            !read)
            return read.error();
    }
    if (const auto amounts = arguments.value("--amounts")) {
        const auto readAmount = [](const std::string& text) -> std::optional<Cents> {
            // Amounts are always read in en-US format, whatever the system locale, and a negative
            // amount is refused. For example "5.00-20.00" gives both bounds, and "20.00" gives
            // exactly that amount.
            auto amount = readLegendAmount(text, LocaleFormat::enUS());
            if (!amount || amount->value < 0)
                return std::nullopt;
            return *amount;
        };
        if (Status read = readRange<Cents>("--amounts", *amounts, readAmount, filter.amountFrom, filter.amountTo);
            !read)
            return read.error();
    }
    return filter;
}

// Writes the bytes to --output (replaced atomically) or to standard output.
Status writeOutput(const Arguments& arguments, const std::string& bytes) {
    // With --output the file is replaced atomically. Otherwise the bytes go to standard output,
    // and the flush is checked too, so a short write or a failed flush is reported as WriteFailed.
    if (const auto output = arguments.value("--output"))
        return writeFileAtomically(*output, bytes);
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
        return makeError(ErrorCode::WriteFailed, "standard output could not be written");
    return Ok{};
}

// Problems are printed as warnings only; they never change the exit code of the caller.
void reportProblems(const char* command, const std::vector<RegisterProblem>& problems) {
    for (const RegisterProblem& problem : problems)
        std::fprintf(stderr, "fernvale-check %s: %s\n", command, toTerminal(problem.text()).c_str());
}

} // namespace

// Options, format, encoding and filter are all checked before the folder is touched, so a usage
// error exits 2 without reading any data. Failures to load or write exit 1.
int runExport(const std::vector<std::string>& args) {
    const char* const command = "export";
    auto arguments = parseArguments(args,
                                    {"--format", "--folder", "--output", "--encoding", "--payee", "--memo", "--from",
                                     "--to", "--numbers", "--amounts"},
                                    {"--archive", "--raw"});
    if (!arguments)
        return failWith(command, arguments.error().detail, 2);
    const std::string format = arguments->value("--format").value_or("");
    if (format != "csv" && format != "qif")
        return failWith(command, "give --format csv or --format qif", 2);
    const auto encoding = encodingOption(*arguments);
    if (!encoding)
        return failWith(command, encoding.error().detail, 2);
    // Only this pairing is refused: utf-8-bom is allowed for CSV, and utf-8 and cp1252 for either
    // format.
    if (format == "qif" && *encoding == ExportEncoding::Utf8WithBom)
        return failWith(command,
                        "utf-8-bom is for a CSV file that a spreadsheet opens; a QIF file takes utf-8 or cp1252", 2);

    auto filter = filterOption(*arguments);
    if (!filter)
        return failWith(command, filter.error().detail, 2);

    const auto folder = openDataFolder(*arguments);
    auto loaded = loadRegister(folder);
    if (!loaded)
        return failWith(command, loaded.error().detail, 1);
    const ExportOptions options{*encoding, storedLegendSwitches(folder),
                                arguments->has("--raw") ? FieldSafety::Raw : FieldSafety::SpreadsheetSafe,
                                std::move(*filter)};
    // Without --archive the span is empty, so only the legend's rows are exported.
    const std::span<const std::string> archive =
        arguments->has("--archive") ? std::span<const std::string>(loaded->archive) : std::span<const std::string>();
    const LocaleFormat locale = systemLocaleFormat();
    const RegisterExport exported = format == "csv" ? exportRegisterCsv(loaded->legend, archive, options, locale)
                                                    : exportRegisterQif(loaded->legend, archive, options, locale);
    reportProblems(command, exported.problems);
    if (Status written = writeOutput(*arguments, exported.bytes); !written)
        return failWith(command, written.error().detail, 1);
    // The summary goes to standard error, and only when writing to a file, so standard output
    // carries nothing but the export bytes.
    if (arguments->value("--output"))
        std::fprintf(stderr, "fernvale-check export: %zu lines written to %s\n", exported.entryCount,
                     arguments->value("--output")->c_str());
    return 0;
}

int runPositivePay(const std::vector<std::string>& args) {
    const char* const command = "positive-pay";
    auto arguments = parseArguments(args, {"--account", "--from", "--to", "--folder", "--output", "--encoding"},
                                    {"--header", "--raw"});
    if (!arguments)
        return failWith(command, arguments.error().detail, 2);
    const auto encoding = encodingOption(*arguments);
    if (!encoding)
        return failWith(command, encoding.error().detail, 2);
    PositivePayRequest request;
    request.encoding = *encoding;
    request.withHeader = arguments->has("--header");
    request.safety = arguments->has("--raw") ? FieldSafety::Raw : FieldSafety::SpreadsheetSafe;
    // The defaults cover every date, and --from or --to replace only their own end. If neither is
    // given, both are replaced further down by the range of unsent checks.
    request.from = Date{1900, 1, 1};
    request.to = Date{9999, 12, 31};
    for (const auto& [name, date] : {std::pair{"--from", &request.from}, std::pair{"--to", &request.to}}) {
        if (const auto text = arguments->value(name)) {
            auto parsed = parseIsoDate(*text);
            if (!parsed)
                return failWith(command, std::string(name) + ": " + parsed.error().detail, 2);
            *date = *parsed;
        }
    }

    const auto folder = openDataFolder(*arguments);
    const auto settingsFile = folder / kSettingsFile;
    auto settings = loadRegisterSettings(settingsFile);
    if (!settings)
        return failWith(command, "the settings file cannot be read: " + settings.error().detail, 1);
    const bool accountGiven = arguments->value("--account").has_value();
    // --account wins and is converted to CP1252; otherwise the stored account number is used. An
    // empty result is a usage error (code 2).
    request.account = accountGiven ? utf8ToCp1252(*arguments->value("--account")) : settings->accountNumber;
    if (request.account.empty())
        return failWith(command, "give the account number with --account (it is remembered for the next time)", 2);

    auto record = loadPositivePayRecord(settingsFile);
    if (!record)
        return failWith(command, "the settings file cannot be read: " + record.error().detail, 1);
    // The request points into `record`, which stays alive in this scope until sendPositivePay has
    // returned.
    request.sent = &record->sent;

    auto loaded = loadRegister(folder);
    if (!loaded)
        return failWith(command, loaded.error().detail, 1);
    const LocaleFormat locale = systemLocaleFormat();
    // Without dates, every check not yet sent, post-dated ones included.
    if (!arguments->value("--from") && !arguments->value("--to")) {
        // Runs only when neither date was given. A single given date keeps the other end at its
        // wide default.
        const DateRange unsent = unsentCheckDates(loaded->legend, loaded->archive, record->sent, locale, todayLocal());
        request.from = unsent.from;
        request.to = unsent.to;
    }
    // The checks written count as sent: the next run without dates starts after them.
    const auto sent =
        sendPositivePay(settingsFile, loaded->legend, loaded->archive, request, locale,
                        [&arguments](const std::string& bytes) { return writeOutput(*arguments, bytes); });
    if (!sent)
        return failWith(command, toTerminal(sent.error().detail), sent.error().code == ErrorCode::WriteFailed ? 1 : 2);
    reportProblems(command, sent->file.problems);
    // Checks left out of the file are reported on standard error only when leftOutText gives a
    // non-empty text.
    if (const std::string leftOut = leftOutText(sent->file.leftOut); !leftOut.empty())
        std::fprintf(stderr, "fernvale-check positive-pay: %s\n", leftOut.c_str());
    // Failing to store the account and the sent checks is only a warning, because the file was
    // already written; the exit code stays 0.
    if (sent->notRemembered)
        std::fprintf(
            stderr, "fernvale-check positive-pay: the account number and the checks sent could not be remembered: %s\n",
            sent->notRemembered->detail.c_str());
    if (arguments->value("--output"))
        std::fprintf(stderr, "fernvale-check positive-pay: %zu checks written to %s\n", sent->file.entryCount,
                     arguments->value("--output")->c_str());
    return 0;
}

int runReport(int argc, char* argv[], const std::vector<std::string>& args) {
    const char* const command = "report";
    auto arguments = parseArguments(
        args, {"--from", "--to", "--account", "--folder", "--pdf", "--printer", "--dpi", "--margins-of", "--font-size"},
        {});
    if (!arguments)
        return failWith(command, arguments.error().detail, 2);
    RegisterReportRequest request;
    // Without dates, this month so far.
    const Date today = todayLocal();
    // Without dates the report covers this month so far: on the 17th, from the 1st through the
    // 17th.
    request.from = Date{today.year, today.month, 1};
    request.to = today;
    for (const auto& [name, date] : {std::pair{"--from", &request.from}, std::pair{"--to", &request.to}}) {
        if (const auto text = arguments->value(name)) {
            auto parsed = parseIsoDate(*text);
            if (!parsed)
                return failWith(command, std::string(name) + ": " + parsed.error().detail, 2);
            *date = *parsed;
        }
    }
    // Equal dates are allowed, giving a one-day report; only a --to earlier than --from is
    // refused.
    if (isEarlier(request.to, request.from))
        return failWith(command, "--to is before --from", 2);
    LinePrintFont font;
    if (const auto size = arguments->value("--font-size")) {
        // Only these three sizes pass, so the std::stoi below always gets a plain number.
        if (*size != "8" && *size != "10" && *size != "12")
            return failWith(command, "--font-size is 8, 10 or 12", 2);
        font.pointSize = std::stoi(*size);
    }
    // Any of the print options switches the report to printing; with none of them, plain text goes
    // to standard output.
    const bool printing = arguments->value("--pdf") || arguments->value("--printer") || arguments->value("--dpi") ||
                          arguments->value("--margins-of");
    std::optional<PrintTarget> target;
    if (printing) {
        auto made = printTargetFromArguments(*arguments);
        if (!made)
            return failWith(command, made.error().detail, 2);
        target = *made;
    }

    const auto folder = openDataFolder(*arguments);
    // The account comes from --account, else from the stored settings. If the settings cannot be
    // read, the account is simply left unset and the report goes on, unlike positive-pay.
    if (const auto account = arguments->value("--account")) {
        request.account = utf8ToCp1252(*account);
    } else if (const auto settings = loadRegisterSettings(folder / kSettingsFile)) {
        request.account = settings->accountNumber;
    }
    request.switches = storedLegendSwitches(folder);
    auto loaded = loadRegister(folder);
    if (!loaded)
        return failWith(command, loaded.error().detail, 1);
    const LocaleFormat locale = systemLocaleFormat();

    if (!printing) {
        // As text, on one endless page.
        request.pageLines = std::numeric_limits<std::size_t>::max() / 2;
        const RegisterReport report = composeRegisterReport(loaded->legend, loaded->archive, request, locale);
        reportProblems(command, report.problems);
        std::string text;
        for (const std::string& line : report.lines)
            text += toTerminal(line) + "\n";
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
            return failWith(command, "standard output could not be written", 1);
        return 0;
    }

    // The Qt application is made only on the printing path, and only after preferOffscreenPlatform
    // has been called, since it must exist before a printer is made and fonts are measured.
    preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    // The paper the checks print on, which the user has in the printer.
    const auto placement = readPrintPlacement(folder / kSettingsFile);
    // The paper comes from the check placement in the settings file; if that cannot be read,
    // Letter is used instead of failing.
    auto printer = makeTargetPrinter(*target, placement ? placement->paper : PaperSize::Letter);
    if (!printer)
        return failWith(command, printer.error().detail + " Nothing was printed.", 1);
    // The line count per page depends on the actual printer and font, so it must be set before the
    // report is composed into pages.
    request.pageLines = textLinesPerPage(**printer, font);
    const RegisterReport report = composeRegisterReport(loaded->legend, loaded->archive, request, locale);
    reportProblems(command, report.problems);
    if (Status printed = printTextLines(**printer, font, report.lines); !printed)
        return failWith(command, printed.error().detail + "; nothing was printed", 1);
    // Names the printer queue when there is one, and the PDF path otherwise.
    const std::string where = target->queue ? "printer " + *target->queue : *target->pdf;
    std::printf("Printed the register report (%zu lines, %zu %s) to %s\n", report.entryCount, report.pages,
                report.pages == 1 ? "page" : "pages", where.c_str());
    return 0;
}

int runPrintBatch(int argc, char* argv[], const std::vector<std::string>& args) {
    const char* const command = "print-batch";
    std::vector<std::string> options;
    std::optional<std::string> batchFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The one argument that is no option is the batch file; every option but the flags takes
        // a value, which may look like anything.
        const bool isFlag = args[i] == "--allow-duplicate" || args[i] == "--include-memo" ||
                            args[i] == "--include-md5" || args[i] == "--three-per-sheet";
        if (args[i].rfind("--", 0) == 0) {
            options.push_back(args[i]);
            // An option written as "--pdf=out.pdf" carries its value after the '=', so the next
            // argument is not taken. A value-taking option given last gets no value, and
            // parseArguments deals with it.
            if (!isFlag && args[i].find('=') == std::string::npos && i + 1 < args.size())
                options.push_back(args[++i]);
        } else if (!batchFile) {
            batchFile = args[i];
        } else {
            return failWith(command, "one batch file only: " + args[i], 2);
        }
    }
    auto arguments = parseArguments(options, {"--folder", "--printer", "--pdf", "--dpi", "--margins-of"},
                                    {"--allow-duplicate", "--include-memo", "--include-md5", "--three-per-sheet"});
    if (!arguments)
        return failWith(command, arguments.error().detail, 2);
    if (!batchFile)
        return failWith(command, "give the batch file (CSV: amount, payee, memo, number, date)", 2);
    // The output target is settled before the batch file is read, so a bad print option exits 2
    // without touching any data.
    const auto output = printTargetFromArguments(*arguments);
    if (!output)
        return failWith(command, output.error().detail, 2);
    const auto& queue = output->queue;
    const auto& pdf = output->pdf;
    // Reading is capped at the batch file limit.
    auto bytes = readFileBytes(*batchFile, kBatchFileLimits.maxBytes);
    if (!bytes)
        return failWith(command, "the batch file cannot be read: " + bytes.error().detail, 1);

    const auto folder = openDataFolder(*arguments);
    // The checks print where a single check prints: the offsets, paper and check position of
    // Fernvale.ini.
    const auto placement = readPrintPlacement(folder / kSettingsFile);
    // Unlike the report, which falls back to Letter, a batch refuses to print when the placement
    // cannot be read.
    if (!placement)
        return failWith(command,
                        std::string(kSettingsFile) + " in " + folder.string() + " cannot be read (" +
                            placement.error().detail + "); nothing was printed",
                        1);
    preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    const LocaleFormat locale = systemLocaleFormat();
    auto loaded = loadRegister(folder);
    if (!loaded)
        return failWith(command, loaded.error().detail + "; nothing was printed", 1);
    // The checks are recorded in the legend as it is once each job printed, under the folder's
    // lock; what was read here serves the duplicate check.
    LegendDocument legend(folder);
    if (auto read = legend.refresh(); read)
        reportUnrecordedChecks(command, legend);

    BatchSettings batchSettings;
    batchSettings.locale = locale;
    batchSettings.today = todayLocal();
    const CheckFormSetup form = loadCheckFormSetup(folder / kPreferencesFile, trueTypeFontLookup());
    // Every check of a batch is recorded, so none prints on a layout the user did not set.
    if (form.unreadLayout)
        return failWith(command, *form.unreadLayout + "; nothing was printed. Align the check again in the check form.",
                        1);
    batchSettings.options = form.settings.checkOptions();
    batchSettings.allowRegisterDuplicates = arguments->has("--allow-duplicate");
    // The plan checks the batch against both the legend and the archive; --allow-duplicate lets
    // checks that match register rows through.
    const BatchPlan plan = planBatch(*bytes, loaded->legend, loaded->archive, batchSettings);

    std::string verificationProblem;
    const QtFontMeasurer measurer;
    const LinuxMachineIdentity identity;
    BatchInstallation installation;
    installation.lines = &form.lines;
    installation.settings = &form.settings;
    installation.locale = locale;
    installation.measurer = &measurer;
    installation.identity = &identity;
    // The passphrase is fetched only when preparation asks for it. On failure the detail is kept
    // in verificationProblem and nullopt is returned, so the checks still print and a warning
    // follows. The lambda holds references to locals that live until this function returns.
    installation.passphrase = [&folder, &verificationProblem]() -> std::optional<std::string> {
        auto stored = installationPassphrase(folder);
        if (!stored) {
            verificationProblem = stored.error().detail;
            return std::nullopt;
        }
        return std::move(*stored);
    };
    installation.signature = signaturePlaceholder();
    // Here the memo and MD5 switches come from flags, not from the stored window settings that
    // export and report use.
    installation.switches = LegendSwitches{arguments->has("--include-memo"), arguments->has("--include-md5")};
    installation.placement = *placement;
    const auto extras = readCheckExtraItems(folder / kSettingsFile);
    if (!extras)
        return failWith(command,
                        std::string(kSettingsFile) + " in " + folder.string() + " cannot be read (" +
                            extras.error().detail + "); nothing was printed",
                        1);
    installation.extras = *extras;
    installation.payeeAddress = folderPayeeAddresses(folder);
    const BatchPreparation prepared = prepareBatchPrint(plan, installation);
    // A single preparation problem stops the whole batch before any printer is made. Each problem
    // is printed with the batch file name, and the command exits 1.
    if (!prepared.problems.empty()) {
        for (const BatchProblem& problem : prepared.problems)
            std::fprintf(stderr, "%s: %s\n", batchFile->c_str(), toTerminal(problem.text()).c_str());
        return failWith(command, "nothing was printed", 1);
    }
    if (!verificationProblem.empty())
        std::fprintf(stderr, "fernvale-check print-batch: %s; the checks print without it\n",
                     verificationProblem.c_str());

    auto printer = makeTargetPrinter(*output, placement->paper);
    if (!printer)
        return failWith(command, printer.error().detail + " Nothing was printed.", 1);
    QtPrintSurface surface(**printer);
    LegendRecorder recorder(legend);
    // A printer queue gets one job per check, while a PDF gets all the checks in one document. The
    // recorder writes each printed check into the legend document read above.
    const BatchPrintResult result = printBatch(
        prepared.checks, installation, surface, queue ? BatchDelivery::JobPerCheck : BatchDelivery::OneDocument,
        arguments->has("--three-per-sheet") ? BatchSheet::ThreePerSheet : BatchSheet::OneCheckPerSheet, recorder);

    const std::string target = queue ? "printer " + *queue : *pdf;
    for (const BatchPrintedCheck& printed : result.printed)
        std::printf("Printed check %s (line %d) to %s and recorded it in legend row %zu\n",
                    toTerminal(printed.number).c_str(), printed.line, target.c_str(), printed.row + 1);
    // A failure partway through reports how many of the prepared checks printed and were recorded,
    // and how many did not print, then exits 1.
    if (result.failure) {
        std::fprintf(stderr, "fernvale-check print-batch: %s: %s\n", batchFile->c_str(),
                     toTerminal(result.failure->text()).c_str());
        return failWith(command,
                        std::to_string(result.printed.size()) + " of " + std::to_string(prepared.checks.size()) +
                            " checks printed and recorded; " + std::to_string(result.notPrinted) + " not printed",
                        1);
    }
    // The checks printed but the legend could not be saved: each unrecorded check is listed and
    // the command exits 3, apart from the exit 1 used for other failures.
    if (!result.saved) {
        for (const BatchPrintedCheck& printed : result.unrecorded)
            std::fprintf(stderr, "fernvale-check print-batch: printed check %s (line %d) to %s, not recorded\n",
                         toTerminal(printed.number).c_str(), printed.line, target.c_str());
        return failWith(command,
                        std::to_string(result.printed.size()) + " checks printed and recorded, " +
                            std::to_string(result.unrecorded.size()) +
                            " printed but not recorded: the legend could not be saved: " + result.saved.error().detail +
                            " (the next Fernvale to open the folder offers to " + "record them); " +
                            std::to_string(result.notPrinted) + " checks were not printed",
                        3);
    }
    std::printf("%zu checks printed and recorded\n", result.printed.size());
    return 0;
}

// Just listing the waiting checks exits 1; --record or --drop exits 0 once every entry is handled.
int runRecover(const std::vector<std::string>& args) {
    const char* command = "recover";
    auto arguments = parseArguments(args, {"--folder"}, {"--record", "--drop"});
    if (!arguments)
        return failWith(command, arguments.error().detail, 2);
    const bool recordThem = arguments->has("--record");
    const bool dropThem = arguments->has("--drop");
    if (recordThem && dropThem)
        return failWith(command, "give --record or --drop, not both", 2);
    const auto folder = openDataFolder(*arguments);
    LegendDocument legend(folder);
    if (auto read = legend.refresh(); !read)
        return failWith(command, "the legend in " + folder.string() + " cannot be read (" + read.error().detail + ")",
                        1);
    // Each entry of the result groups checks waiting to be recorded, and is recorded, listed or
    // dropped as a unit.
    auto unrecorded = findUnrecordedChecks(folder, legend.legend());
    if (!unrecorded)
        return failWith(command, unrecorded.error().detail, 1);
    if (unrecorded->empty()) {
        std::printf("No check is waiting to be recorded\n");
        return 0;
    }
    for (const UnrecordedChecks& word : *unrecorded) {
        if (recordThem) {
            // Recording stops at the first save failure, so the entries recorded before it stay in
            // the legend.
            auto rows = recordUnrecordedChecks(legend, word);
            if (!rows)
                return failWith(command, "the legend could not be saved: " + rows.error().detail, 1);
            for (const std::size_t row : *rows)
                std::printf("Recorded check %s in legend row %zu\n",
                            toTerminal(std::string(legend.legend().cell(row, LegendColumn::Number))).c_str(), row + 1);
            continue;
        }
        for (const CheckLegendLine& check : word.checks)
            std::printf("%s\n", toTerminal(unrecordedCheckText(check)).c_str());
        // The checks are printed first, so the user still sees what --drop forgot.
        if (dropThem) {
            if (Status dropped = dropUnrecordedChecks(word); !dropped)
                return failWith(command, dropped.error().detail, 1);
            std::printf("Forgotten: the checks above are not recorded\n");
        }
    }
    return recordThem || dropThem ? 0 : 1;
}

} // namespace fernvale::tool
