#include "core/legend/Archive.h"
#include "core/legend/CheckNumbers.h"
#include "core/legend/CheckRecorder.h"
#include "core/legend/LegendDocument.h"
#include "core/legend/LegendFiles.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/print/CheckPrinting.h"
#include "core/print/PrintPlacement.h"
#include "core/print/TestPrint.h"
#include "core/signature/SecretBytes.h"
#include "core/signature/SignatureSettings.h"
#include "core/signature/SignatureSlot.h"
#include "core/upkeep/ProfileFile.h"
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

int fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "fernvale-check print: %s\n", message.c_str());
    return code;
}

bool hasEntryOptions(const Arguments& arguments) {
    for (const char* name : {"--amount", "--payee", "--memo", "--number"})
        if (arguments.has(name))
            return true;
    return false;
}

} // namespace

// Prints one check with the installation's alignment, placement and options, through the same
// engine and the same recording as the check form window's Print; or, with --test, the window's
// test print, and with --calibration the calibration page, neither of them recorded.
int runPrint(int argc, char* argv[], const std::vector<std::string>& args) {
    auto arguments = parseArguments(args,
                                    {"--amount", "--payee", "--memo", "--number", "--date", "--folder", "--printer",
                                     "--pdf", "--dpi", "--signature"},
                                    {"--no-record", "--include-memo", "--include-md5", "--test", "--calibration",
                                     "--allow-duplicate", "--signature-password-stdin"});
    if (!arguments)
        return fail(arguments.error().detail, 2);
    const auto output = printTargetFromArguments(*arguments);
    if (!output)
        return fail(output.error().detail, 2);
    const auto& queue = output->queue;
    const auto& pdf = output->pdf;
    const int dpi = output->dpi;
    const bool testPrint = arguments->has("--test");
    const bool calibration = arguments->has("--calibration");
    if (testPrint && calibration)
        return fail("give --test or --calibration, not both", 2);
    if (calibration && hasEntryOptions(*arguments))
        return fail("the calibration page carries no check entries", 2);
    auto entry = entryFromArguments(*arguments);
    if (!entry)
        return fail(entry.error().detail, 2);
    // A test print without entries shows the sample ones, as the layout editor's does.
    if (testPrint && !hasEntryOptions(*arguments))
        entry = sampleCheckEntry(entry->date);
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

    const auto folder = folderOption(*arguments);
    const auto placement = readPrintPlacement(folder / kSettingsFileName);
    if (!placement)
        return fail(std::string(kSettingsFileName) + " in " + folder.string() + " cannot be read (" +
                    placement.error().detail + "); nothing was printed.");

    preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    const auto makePrinter = [&]() -> Result<std::unique_ptr<QPrinter>> {
        if (queue) {
            auto made = makeQueuePrinter(toQt(*queue));
            if (!made)
                return made.error();
            (*made)->setPageSize(qtPageSize(placement->paper));
            return made;
        }
        return makePdfPrinter(QString::fromStdString(*pdf), dpi, placement->paper);
    };
    const std::string target = queue ? "printer " + *queue : *pdf;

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
    auto composed = composeInFolder(folder, *entry, locale);
    if (!composed) {
        if (composed.error().code == ErrorCode::Refused) {
            std::fprintf(stderr, "%s\n", composed.error().detail.c_str());
            return 1;
        }
        return fail("the amount has more dollars than a check can carry");
    }
    if (!composed->verificationProblem.empty())
        std::fprintf(stderr, "fernvale-check print: %s; the check prints without it\n",
                     composed->verificationProblem.c_str());
    const InstallationCheck& check = composed->composed;
    const CheckFormSettings& settings = composed->form.settings;
    const Orientation orientation = settings.checkLandscape ? Orientation::Landscape : Orientation::Portrait;
    // The signature is opened before anything is printed or recorded, as "Load Signature" puts it
    // on the check before Print.
    std::optional<Bitmap> signature;
    if (signatureSlot) {
        if (!settings.useSignature)
            return fail("--signature needs \"Use Signature\" ticked in the installation's check form", 2);
        const auto file = signatureFilePath(folder, *signatureSlot);
        if (!std::filesystem::exists(file))
            return fail(signatureFileMissingMessage(*signatureSlot) + " Nothing was printed.");
        auto suffix = loadSignatureKeySuffix(folder);
        if (!suffix)
            return fail(suffix.error().detail + ". Nothing was printed.");
        std::string password;
        const auto read = readSignaturePassword(arguments->has("--signature-password-stdin"), false, password);
        auto picture = read ? openSignaturePicture(file, password, *suffix) : Result<Bitmap>(read.error());
        wipeMemory(password.data(), password.size());
        if (!picture)
            return fail((picture.error().code == ErrorCode::WrongPassword ? std::string(kInvalidPasswordMessage)
                                                                          : picture.error().detail) +
                        " Nothing was printed.");
        signature = std::move(*picture);
    }

    const LegendSwitches switches{arguments->has("--include-memo"), arguments->has("--include-md5")};

    // Everything that recording needs is made and read before anything is printed, so that a
    // printed check is always recorded.
    const auto job = CheckPrintJob::prepare(check.check, entry->date, check.verificationItemText, switches, locale);
    if (!job)
        return fail(job.error().detail);
    // The legend as it is now, for the duplicate check; the check itself is recorded in the
    // legend as it is once printed, under the folder's lock, never over another process's rows.
    LegendDocument legend(folder);
    if (record) {
        if (auto loaded = legend.refresh(); !loaded)
            return fail("the legend in " + folder.string() + " cannot be read (" + loaded.error().detail +
                        "); nothing was printed. Use --no-record for a test print.");
        reportUnrecordedChecks("print", legend);
        // A number used before is refused as the window asks about it; a test print records
        // nothing and may repeat any number.
        if (!arguments->has("--allow-duplicate")) {
            const auto archive = loadArchive(folder);
            if (!archive)
                return fail("the archive in " + folder.string() + " cannot be read (" + archive.error().detail +
                            "); nothing was printed.");
            if (const auto use = findCheckNumberUse(entry->checkNumber, legend.grid(), *archive)) {
                std::fprintf(stderr, "%s\n", toTerminal(duplicateCheckNumberText(entry->checkNumber, *use)).c_str());
                std::fprintf(stderr, "fernvale-check print: nothing was printed; give --allow-duplicate to print "
                                     "this number again\n");
                return 1;
            }
        }
    }

    auto printer = makePrinter();
    if (!printer)
        return fail(printer.error().detail + " Nothing was printed.");

    CheckReport report;
    report.signature().picture = signaturePlaceholder();
    fillCheckForPrint(report, settings, check.font, check.check,
                      check.verification ? check.verification->text : std::string());
    if (signature)
        report.loadSignature(std::move(*signature));
    QtPrintSurface surface(**printer);
    if (testPrint) {
        if (Status printed = printTestCheck(report, settings.boxes, orientation, *placement, surface); !printed)
            return fail(printed.error().detail);
        std::printf("Printed a test print to %s (not recorded)\n", target.c_str());
        return 0;
    }
    LegendRecorder recorder(legend);
    const auto outcome = job->printAndRecord(report, orientation, *placement, surface, record ? &recorder : nullptr);
    if (!outcome)
        return fail(outcome.error().detail + " Nothing was recorded.");

    if (!outcome->row) {
        std::printf("Printed check %s to %s (test print, not recorded)\n", toTerminal(job->legendLine().number).c_str(),
                    target.c_str());
        return 0;
    }
    if (!outcome->saved)
        return fail("printed check " + toTerminal(job->legendLine().number) + " to " + target +
                        ", but the legend could not be saved: " + outcome->saved.error().detail +
                        "; the next Fernvale to open the folder offers to record it",
                    3);
    std::printf("Printed check %s to %s and recorded it in legend row %zu\n",
                toTerminal(job->legendLine().number).c_str(), target.c_str(), *outcome->row + 1);
    return 0;
}

} // namespace fernvale::tool
