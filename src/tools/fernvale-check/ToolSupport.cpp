// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fernvale-check/ToolSupport.h"

#include "core/envelope/PayeeAddress.h"
#include "core/legend/DataFolder.h"
#include "core/legend/PrintIntents.h"
#include "core/platform/MachineIdentity.h"
#include "core/platform/PosixStoreSystem.h"
#include "core/prefs/PreferenceLines.h"
#include "core/store/StoreStartup.h"
#include "core/text/Cp1252.h"
#include "core/text/DataFiles.h"
#include "qt/platform/FontCatalog.h"
#include "qt/platform/QtText.h"
#include "qt/platform/QtTextMeasurer.h"
#include "qt/print/QtPrintSurface.h"
#include "tools/fernvale-check/Commands.h"

#include <QByteArray>
#include <QPrinter>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace fernvale::tool {

// Returns a copy of the value. A flag has no value and gives nullopt here, so flags are asked with
// has().
std::optional<std::string> Arguments::value(const std::string& name) const {
    const auto it = values.find(name);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

// Every word must be a known name, so positionals must be taken out beforehand. "--name=value" is
// split only for words starting with "--". A value option takes either the inline value or the
// next word, even a next word that starts with "--". A repeated value option keeps its last value,
// and a repeated flag is harmless.
Result<Arguments> parseArguments(const std::vector<std::string>& args, const std::set<std::string>& valueNames,
                                 const std::set<std::string>& flagNames) {
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (valueNames.count(name)) {
            if (inlineValue) {
                parsed.values[name] = *inlineValue;
            } else if (i + 1 < args.size()) {
                parsed.values[name] = args[++i];
            } else {
                return makeError(ErrorCode::Malformed, name + " needs a value");
            }
        } else if (flagNames.count(name) && !inlineValue) {
            parsed.flags.insert(name);
        } else {
            // The message quotes the whole word as given, "=value" included.
            return makeError(ErrorCode::Malformed, "unknown option: " + args[i]);
        }
    }
    return parsed;
}

Result<PrintTarget> printTargetFromArguments(const Arguments& arguments) {
    constexpr int kMinDpi = 72;
    constexpr int kMaxDpi = 2400;
    PrintTarget target;
    target.queue = arguments.value("--printer");
    target.pdf = arguments.value("--pdf");
    // Comparing the two has_value() results catches both errors: neither target given, and both
    // given.
    if (target.queue.has_value() == target.pdf.has_value())
        return makeError(ErrorCode::Malformed, "give either --printer NAME or --pdf FILE");
    if (const auto dpiText = arguments.value("--dpi")) {
        if (!target.pdf)
            return makeError(ErrorCode::Malformed, "--dpi goes with --pdf; a printer prints at its own resolution");
        const auto parsed = parseStrictInteger(*dpiText);
        if (!parsed || *parsed < kMinDpi || *parsed > kMaxDpi)
            return makeError(ErrorCode::Malformed, "--dpi must be a whole number from 72 to 2400");
        // Without --dpi, the 600 from PrintTarget stays.
        target.dpi = *parsed;
    }
    target.marginsOf = arguments.value("--margins-of");
    if (target.marginsOf && !target.pdf)
        return makeError(ErrorCode::Malformed, "--margins-of goes with --pdf; a printer has its own margins");
    return target;
}

// A queue printer gets the paper's page size. A PDF printer gets the margins of the named queue
// when --margins-of is given; otherwise makePdfPrinter gets no margins.
Result<std::unique_ptr<QPrinter>> makeTargetPrinter(const PrintTarget& target, PaperSize paper) {
    if (target.queue) {
        auto made = makeQueuePrinter(toQt(*target.queue));
        if (!made)
            return made.error();
        (*made)->setPageSize(qtPageSize(paper));
        return made;
    }
    std::optional<QMarginsF> margins;
    if (target.marginsOf) {
        auto queue = queueMargins(toQt(*target.marginsOf), paper);
        if (!queue)
            return queue.error();
        margins = *queue;
    }
    return makePdfPrinter(QString::fromStdString(target.pdf.value_or(std::string())), target.dpi, paper, margins);
}

std::filesystem::path programFolder() {
    std::error_code ec;
    // /proc/self/exe is the link to the running executable. Where it cannot be read, the current
    // directory stands in.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

namespace {

std::filesystem::path folderOption(const Arguments& arguments) {
    if (const auto folder = arguments.value("--folder"))
        return *folder;
    // Installed beside the program, the tool works on the data that the program uses, which an
    // installation keeps in the per-user copy's folder.
    PosixStoreSystem system;
    // An explicit --folder is used as given; otherwise the folder comes from the "fernvale"
    // program beside this tool.
    return dataFolder(programFolder() / "fernvale", system);
}

} // namespace

std::filesystem::path openDataFolder(const Arguments& arguments) {
    std::filesystem::path folder = folderOption(arguments);
    // A save that cannot be finished keeps its temporary files, and the command that reads the
    // files it left says so.
    (void)tidyDataFolder(folder);
    return folder;
}

// Without a terminal nothing is printed and the echo setting is left alone. At a terminal the echo
// goes off only if its settings could be read, and those same settings are restored afterwards.
std::string readSecretLine(const char* prompt) {
    std::string line;
    if (!::isatty(STDIN_FILENO)) {
        std::getline(std::cin, line);
    } else {
        termios saved{};
        const bool quiet = ::tcgetattr(STDIN_FILENO, &saved) == 0;
        if (quiet) {
            termios noEcho = saved;
            // TCSAFLUSH also discards anything typed before the prompt appears.
            noEcho.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &noEcho);
        }
        std::fputs(prompt, stderr);
        std::getline(std::cin, line);
        if (quiet)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The Enter key was not echoed, so this newline keeps the next output on its own line.
        std::fputs("\n", stderr);
    }
    // A CR LF ending leaves '\r' after getline, so "secret\r" becomes "secret".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

Result<Date> parseIsoDate(const std::string& text) {
    int year = 0, month = 0, day = 0;
    char trailing = 0;
    // The length of 10 and the two dash positions fix the shape. Exactly three conversions must
    // succeed, so "2024-05-07" passes and "2024/05/07" fails. Shape errors are Malformed, while an
    // impossible calendar date is OutOfRange.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &trailing) != 3 ||
        text[4] != '-' || text[7] != '-')
        return makeError(ErrorCode::Malformed, "not a date (YYYY-MM-DD): " + text);
    const Date date{year, month, day};
    if (!isValidDate(date))
        return makeError(ErrorCode::OutOfRange, "no such date: " + text);
    return date;
}

Date todayLocal() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so tm_year 124 and tm_mon 4 become 2024 and 5.
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

Result<CheckEntry> entryFromArguments(const Arguments& arguments) {
    CheckEntry entry;
    // Each text is converted from UTF-8 to code page 1252. Only --date can make this fail.
    entry.amountText = utf8ToCp1252(arguments.value("--amount").value_or(""));
    entry.payee = utf8ToCp1252(arguments.value("--payee").value_or(""));
    entry.memo = utf8ToCp1252(arguments.value("--memo").value_or(Placeholder::Memo));
    entry.checkNumber = utf8ToCp1252(arguments.value("--number").value_or(""));
    if (const auto date = arguments.value("--date")) {
        auto parsed = parseIsoDate(*date);
        if (!parsed)
            return parsed.error();
        entry.date = *parsed;
    } else {
        entry.date = todayLocal();
    }
    return entry;
}

void preferOffscreenPlatform() {
    // A QT_QPA_PLATFORM already set by the user is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    // The tool's output is for scripts: Qt's start-up notices (a missing XDG_RUNTIME_DIR and
    // the like) would only mix into it.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Only critical and fatal messages reach standard error; debug, info and warning messages
        // are dropped.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
}

std::string toTerminal(const std::string& cp1252) {
    return cp1252ToUtf8(cp1252);
}

Result<FolderCheck> composeInFolder(const std::filesystem::path& folder, const CheckEntry& entry,
                                    const LocaleFormat& locale) {
    FolderCheck result;
    result.form = loadCheckFormSetup(folder / kPreferencesFile, trueTypeFontLookup());
    // The lambda holds references to folder and result, so it is valid only while this function
    // runs. When the composer calls it and no passphrase is stored, the reason lands in
    // verificationProblem.
    const PassphraseSource passphrase = [&folder, &result]() -> std::optional<std::string> {
        // Without a stored passphrase Print has no verification text either.
        auto stored = installationPassphrase(folder);
        if (!stored) {
            result.verificationProblem = stored.error().detail;
            return std::nullopt;
        }
        return std::move(*stored);
    };
    // Measuring fonts needs the QGuiApplication the caller must have created.
    const QtFontMeasurer measurer;
    auto composed = composeInstallationCheck(entry, result.form.lines, result.form.settings, locale, measurer,
                                             passphrase, LinuxMachineIdentity());
    if (!composed)
        return composed.error();
    result.composed = std::move(*composed);
    // The address is looked up with the payee as composed, after composition.
    result.composed.payeeAddress = folderPayeeAddresses(folder)(result.composed.check.payee);
    return result;
}

void reportUnrecordedChecks(const std::string& command, const LegendDocument& legend) {
    const auto unrecorded = findUnrecordedChecks(legend.folder(), legend.legend());
    // When the search itself fails, nothing is reported.
    if (!unrecorded)
        return;
    for (const UnrecordedChecks& word : *unrecorded)
        for (const CheckLegendLine& check : word.checks)
            std::fprintf(stderr, "fernvale-check %s: %s; \"fernvale-check recover --record\" records it\n",
                         command.c_str(), toTerminal(unrecordedCheckText(check)).c_str());
}

} // namespace fernvale::tool
