// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/Archive.h"
#include "core/legend/CheckNumbers.h"
#include "core/legend/CheckRecorder.h"
#include "core/legend/LegendDocument.h"
#include "core/legend/LegendFiles.h"
#include "core/legend/Reprint.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/print/CheckExtraItems.h"
#include "core/print/CheckPrinting.h"
#include "core/print/PrintPlacement.h"
#include "core/print/TestPrint.h"
#include "core/settings/ProfileFile.h"
#include "core/signature/SecretBytes.h"
#include "core/signature/SignatureSettings.h"
#include "core/signature/SignatureSlot.h"
#include "core/text/Cp1252.h"
#include "qt/platform/QtText.h"
#include "qt/print/QtPrintSurface.h"
#include "qt/signature/SignaturePicture.h"
#include "tools/fernvale-check/Commands.h"
#include "tools/fernvale-check/ToolSupport.h"

#include <QGuiApplication>
#include <QPrinter>
#include <cstdio>

namespace fernvale::tool {

namespace {

// "print" or "reprint", for the messages.
const char* g_command = "print";

// Every message names the command last set in g_command, so print and reprint share this helper.
int fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "fernvale-check %s: %s\n", g_command, message.c_str());
    return code;
}

// --date, --folder and the output options are not entry options: a calibration page or a sample
// test print may still take them.
bool hasEntryOptions(const Arguments& arguments) {
    for (const char* name : {"--amount", "--payee", "--memo", "--number"})
        if (arguments.has(name))
            return true;
    return false;
}

} // namespace

namespace {

// Prints one check with the installation's alignment, placement and options, through the same
// engine and the same recording as the check form window's Print; or, with --test, the window's
// test print, and with --calibration the calibration page, neither of them recorded. A reprint
// prints a check of the legend again, as the legend's "Reprint…" does.
int printCommand(int argc, char* argv[], const std::vector<std::string>& args, bool reprint) {
    // Set first, so every failure below names the command that was run.
    g_command = reprint ? "reprint" : "print";
    // A reprint accepts neither new entries nor --no-record, --test or --calibration; the checks
    // of those flags below then find them absent.
    auto arguments =
        reprint ? parseArguments(args,
                                 {"--number", "--as", "--date", "--folder", "--printer", "--pdf", "--dpi",
                                  "--margins-of", "--signature"},
                                 {"--include-memo", "--include-md5", "--allow-duplicate", "--signature-password-stdin"})
                : parseArguments(args,
                                 {"--amount", "--payee", "--memo", "--number", "--date", "--folder", "--printer",
                                  "--pdf", "--dpi", "--margins-of", "--signature"},
                                 {"--no-record", "--include-memo", "--include-md5", "--test", "--calibration",
                                  "--allow-duplicate", "--signature-password-stdin"});
    if (!arguments)
        return fail(arguments.error().detail, 2);
    // A reprint finds its check by --number, so it is required.
    if (reprint && !arguments->has("--number"))
        return fail("give --number, the check of the legend to print again", 2);
    const auto output = printTargetFromArguments(*arguments);
    if (!output)
        return fail(output.error().detail, 2);
    const auto& queue = output->queue;
    const auto& pdf = output->pdf;
    const bool testPrint = arguments->has("--test");
    const bool calibration = arguments->has("--calibration");
    if (testPrint && calibration)
        return fail("give --test or --calibration, not both", 2);
    // --date alone is allowed with --calibration, since it is no entry option.
    if (calibration && hasEntryOptions(*arguments))
        return fail("the calibration page carries no check entries", 2);
    auto entry = entryFromArguments(*arguments);
    if (!entry)
        return fail(entry.error().detail, 2);
    // For a reprint, --as given with an empty value is refused; without --as the check keeps its
    // own number.
    if (reprint && arguments->has("--as") && arguments->value("--as")->empty())
        return fail("--as takes the number the spoiled check prints under", 2);
    // A test print without entries shows the sample ones (and the sample address), as the layout
    // editor's does.
    const bool sampleEntries = testPrint && !hasEntryOptions(*arguments);
    // The sample entry keeps the date the options gave.
    if (sampleEntries)
        entry = sampleCheckEntry(entry->date);
    // A reprint cannot give any of these three flags, so it always records.
    const bool record = !arguments->has("--no-record") && !testPrint && !calibration;
    std::optional<SignatureSlot> signatureSlot;
    if (const auto slot = arguments->value("--signature")) {
        if (*slot != "A" && *slot != "B")
            return fail("--signature takes A (SigEnc.bmp) or B (SigEnc2.bmp)", 2);
        if (calibration)
            return fail("--signature goes with a check, not with --calibration", 2);
        signatureSlot = *slot == "A" ? SignatureSlot::A : SignatureSlot::B;
    } else if (arguments->has("--signature-password-stdin")) {
        return fail("--signature-password-stdin goes with --signature", 2);
    }

    const auto folder = openDataFolder(*arguments);
    // Placement and extra items are both read from the settings file before Qt starts; either
    // failing ends with status 1 and nothing printed.
    const auto placement = readPrintPlacement(folder / kSettingsFile);
    if (!placement)
        return fail(std::string(kSettingsFile) + " in " + folder.string() + " cannot be read (" +
                    placement.error().detail + "); nothing was printed.");
    const auto extras = readCheckExtraItems(folder / kSettingsFile);
    if (!extras)
        return fail(std::string(kSettingsFile) + " in " + folder.string() + " cannot be read (" +
                    extras.error().detail + "); nothing was printed.");

    preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    // Deferred: a printer or PDF is made only once every refusal has been checked.
    const auto makePrinter = [&]() { return makeTargetPrinter(*output, placement->paper); };
    const std::string target = queue ? "printer " + *queue : *pdf;

    // The calibration page needs only the placement's paper: no legend, composition or signature
    // is read for it.
    if (calibration) {
        auto printer = makePrinter();
        if (!printer)
            return fail(printer.error().detail + " Nothing was printed.");
        QtPrintSurface surface(**printer);
        if (Status printed = printCalibrationPage(surface, placement->paper); !printed)
            return fail(printed.error().detail);
        std::printf("Printed the calibration page to %s\n", target.c_str());
        return 0;
    }

    const LocaleFormat locale = systemLocaleFormat();
    // Both switches go into the print job and into reprintEntry.
    const LegendSwitches switches{arguments->has("--include-memo"), arguments->has("--include-md5")};
    // The legend as it is now: the check to print again, and the duplicate check. A check is
    // recorded in the legend as it is once printed, under the folder's lock, never over another
    // process's rows.
    LegendDocument legend(folder);
    // The legend is read only when recording; a failed read stops before printing, and only a
    // print (not a reprint) is offered --no-record.
    if (record) {
        if (auto loaded = legend.refresh(); !loaded)
            return fail("the legend in " + folder.string() + " cannot be read (" + loaded.error().detail +
                        "); nothing was printed." +
                        (reprint ? "" : " Use --no-record to print it without recording it."));
        reportUnrecordedChecks(g_command, legend);
    }
    // The row of the check printed again, as it stood when the check was composed.
    std::optional<std::pair<std::size_t, LegendRow>> reprinted;
    if (reprint) {
        const std::string number = entry->checkNumber;
        const auto rows = rowsOfCheck(legend.legend(), number);
        // A check must stand in exactly one legend row; with two or more, the message gives the
        // first two rows counted from 1, so rows[0] 4 and rows[1] 9 print as rows 5 and 10.
        if (rows.empty())
            return fail("check " + toTerminal(number) + " is not in the legend (or is void); nothing was printed");
        if (rows.size() > 1)
            return fail("check " + toTerminal(number) + " stands in the legend " + std::to_string(rows.size()) +
                        " times (rows " + std::to_string(rows[0] + 1) + " and " + std::to_string(rows[1] + 1) +
                        "); print it with print and void the others by hand");
        // The reprint's date is passed only when --date was given; otherwise none is passed.
        const std::optional<Date> date = arguments->has("--date") ? std::optional<Date>(entry->date) : std::nullopt;
        const auto as = arguments->value("--as");
        // --as is converted from UTF-8 to code page 1252 before it is passed.
        auto again = reprintEntry(legend.legend().row(rows[0]), switches, locale,
                                  as ? std::optional<std::string>(utf8ToCp1252(*as)) : std::nullopt, date);
        if (!again)
            return fail(again.error().detail + " Nothing was printed.");
        entry = std::move(*again);
        // Keeps the row's index and its contents as they stood before printing, for the recorder.
        reprinted.emplace(rows[0], legend.legend().row(rows[0]));
    }
    auto composed = composeInFolder(folder, *entry, locale);
    if (!composed) {
        // A Refused error prints its own detail without the command prefix; any other failure
        // gives the fixed too-many-dollars message.
        if (composed.error().code == ErrorCode::Refused) {
            std::fprintf(stderr, "%s\n", composed.error().detail.c_str());
            return 1;
        }
        return fail(EntryMessage::TooManyDollars);
    }
    // A check that is recorded prints only on the layout the user set; a print that records
    // nothing may show the design layout, and says so.
    if (const auto& unread = composed->form.unreadLayout) {
        // The design layout is allowed only when nothing is recorded: a recorded print stops here
        // with status 1.
        if (record)
            return fail(*unread + "; nothing was printed. Align the check again in the check form, or print "
                                  "with --test or --no-record on the design layout.");
        std::fprintf(stderr, "fernvale-check %s: %s; this print uses the design layout\n", g_command, unread->c_str());
    }
    if (!composed->verificationProblem.empty())
        std::fprintf(stderr, "fernvale-check print: %s; the check prints without it\n",
                     composed->verificationProblem.c_str());
    InstallationCheck& check = composed->composed;
    // Only a sample test print gets the sample address.
    if (sampleEntries)
        check.payeeAddress = sampleCheckAddress();
    const CheckFormSettings& settings = composed->form.settings;
    const Orientation orientation = settings.checkLandscape ? Orientation::Landscape : Orientation::Portrait;
    // The signature is opened before anything is printed or recorded, as "Load Signature" puts it
    // on the check before Print.
    std::optional<Bitmap> signature;
    if (signatureSlot) {
        // Exit 2: the option asks for what the form settings turn off.
        if (!settings.useSignature)
            return fail("--signature needs \"Use Signature\" ticked in the installation's check form", 2);
        const auto file = signatureFilePath(folder, *signatureSlot);
        // Checked before any password is asked, so a missing file never prompts.
        if (!std::filesystem::exists(file))
            return fail(signatureFileMissingMessage(*signatureSlot) + " Nothing was printed.");
        auto suffix = loadSignatureKeySuffix(folder);
        if (!suffix)
            return fail(suffix.error().detail + ". Nothing was printed.");
        std::string password;
        // Asked once (askTwice is false), from standard input or at the terminal.
        const auto read = readSignaturePassword(arguments->has("--signature-password-stdin"), false, password);
        // A failed password read carries its error into picture, so one branch below handles both.
        auto picture =
            read ? openSignaturePicture(file, password, *suffix) : Result<OpenedSignaturePicture>(read.error());
        // The password is wiped right after the attempt, before any return, whether it opened the
        // file or not.
        wipeMemory(password.data(), password.size());
        if (!picture) {
            // A damaged file is named with its error; a wrong password gets the fixed
            // invalid-password text; any other error keeps its own detail.
            if (picture.error().code == ErrorCode::Malformed)
                return fail(file.filename().string() + ": " + picture.error().detail + ". Nothing was printed.");
            return fail((picture.error().code == ErrorCode::WrongPassword ? std::string(kInvalidPasswordMessage)
                                                                          : picture.error().detail) +
                        " Nothing was printed.");
        }
        signature = std::move(picture->picture);
    }

    // Everything that recording needs is made and read before anything is printed, so that a
    // printed check is always recorded.
    const auto job = CheckPrintJob::prepare(check.check, entry->date, check.verificationItemText, switches, locale);
    // Fails before a printer exists, so nothing is printed.
    if (!job)
        return fail(job.error().detail);
    // A number used before is refused as the window asks about it; a test print records nothing
    // and may repeat any number, and a check printed again as the same check keeps its own.
    const bool sameCheck = reprint && !arguments->has("--as");
    if (record && !sameCheck) {
        // --allow-duplicate skips the search, and with it the archive read.
        if (!arguments->has("--allow-duplicate")) {
            const auto archive = loadArchive(folder);
            // An unreadable archive refuses the print rather than searching only the legend.
            if (!archive)
                return fail(unreadArchiveRefusal(archive.error()));
            // The number is searched in the legend and the archive; a use found prints its
            // description, then a refusal, and exits 1.
            if (const auto use = findCheckNumberUse(entry->checkNumber, legend.legend(), *archive)) {
                std::fprintf(stderr, "%s\n", toTerminal(duplicateCheckNumberText(entry->checkNumber, *use)).c_str());
                std::fprintf(stderr,
                             "fernvale-check %s: nothing was printed; give --allow-duplicate to print "
                             "this number again\n",
                             g_command);
                return 1;
            }
        }
    }

    auto printer = makePrinter();
    if (!printer)
        return fail(printer.error().detail + " Nothing was printed.");

    CheckReport report;
    // The placeholder picture is set first and is replaced by loadSignature only when a signature
    // was opened.
    report.signature().picture = signaturePlaceholder();
    fillCheckForPrint(report, settings, check.font, check.check,
                      check.verification ? check.verification->text : std::string(), *extras, check.payeeAddress);
    if (signature)
        report.loadSignature(std::move(*signature));
    QtPrintSurface surface(**printer);
    // A test print returns here, without a recorder.
    if (testPrint) {
        if (Status printed = printTestCheck(report, settings.boxes, orientation, *placement, surface); !printed)
            return fail(printed.error().detail);
        std::printf("Printed a test print to %s (not recorded)\n", target.c_str());
        return 0;
    }
    // A reprint records through ReprintRecorder, as SameCheck without --as and Renumbered with it,
    // given the row and its earlier contents; any other print uses a plain LegendRecorder.
    std::unique_ptr<LegendRecorder> recorder =
        reprinted ? std::make_unique<ReprintRecorder>(
                        legend,
                        ReprintTarget{sameCheck ? ReprintKind::SameCheck : ReprintKind::Renumbered, reprinted->first,
                                      reprinted->second},
                        locale)
                  : std::make_unique<LegendRecorder>(legend);
    const auto outcome =
        job->printAndRecord(report, orientation, *placement, surface, record ? recorder.get() : nullptr);
    if (!outcome)
        return fail(outcome.error().detail + " Nothing was recorded.");

    // No row means nothing was recorded, as with --no-record; the check was still printed.
    if (!outcome->row) {
        std::printf("Printed check %s to %s (test print, not recorded)\n", toTerminal(job->legendLine().number).c_str(),
                    target.c_str());
        return 0;
    }
    // Printed but not saved is status 3, told apart from failures before printing (1) and argument
    // errors (2).
    if (!outcome->saved)
        return fail("printed check " + toTerminal(job->legendLine().number) + " to " + target +
                        ", but the legend could not be saved: " + outcome->saved.error().detail +
                        "; the next Fernvale to open the folder offers to record it",
                    3);
    // Rows are shown counted from 1.
    if (reprinted && sameCheck)
        std::printf("Printed check %s to %s again and recorded it in its legend row %zu\n",
                    toTerminal(job->legendLine().number).c_str(), target.c_str(), *outcome->row + 1);
    else if (reprinted)
        std::printf("Printed check %s to %s in place of check %s, which is void now, and recorded it in legend row "
                    "%zu\n",
                    toTerminal(job->legendLine().number).c_str(), target.c_str(),
                    toTerminal(std::string(reprinted->second[LegendColumn::Number])).c_str(), *outcome->row + 1);
    else
        std::printf("Printed check %s to %s and recorded it in legend row %zu\n",
                    toTerminal(job->legendLine().number).c_str(), target.c_str(), *outcome->row + 1);
    return 0;
}

} // namespace

// Exit codes come from printCommand: 0 printed, 1 refused or failed, 2 bad arguments, 3 printed
// but the legend not saved.
int runPrint(int argc, char* argv[], const std::vector<std::string>& args) {
    return printCommand(argc, argv, args, false);
}

// The same command with reprint set: --number picks the legend check to print again.
int runReprint(int argc, char* argv[], const std::vector<std::string>& args) {
    return printCommand(argc, argv, args, true);
}

} // namespace fernvale::tool
