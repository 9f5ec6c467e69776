#include "core/legend/LegendFiles.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/print/CheckPrinting.h"
#include "qt/platform/QtText.h"
#include "qt/print/QtPrintSurface.h"
#include "tools/fernvale-check/Commands.h"
#include "tools/fernvale-check/ToolSupport.h"

#include <QGuiApplication>
#include <QPrinter>
#include <cstdio>

namespace fernvale::tool {

namespace {

constexpr int kDefaultPdfDpi = 600;
constexpr int kMinDpi = 72;
constexpr int kMaxDpi = 2400;

int fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "fernvale-check print: %s\n", message.c_str());
    return code;
}

} // namespace

// Prints one check with the installation's alignment and options, through the same engine and
// the same recording as the check form window's Print.
int runPrint(int argc, char* argv[], const std::vector<std::string>& args) {
    auto arguments = parseArguments(
        args, {"--amount", "--payee", "--memo", "--number", "--date", "--folder", "--printer", "--pdf", "--dpi"},
        {"--no-record", "--include-memo", "--include-md5"});
    if (!arguments)
        return fail(arguments.error().detail, 2);
    const auto queue = arguments->value("--printer");
    const auto pdf = arguments->value("--pdf");
    if (queue.has_value() == pdf.has_value())
        return fail("give either --printer NAME or --pdf FILE", 2);
    int dpi = kDefaultPdfDpi;
    if (const auto dpiText = arguments->value("--dpi")) {
        if (!pdf)
            return fail("--dpi goes with --pdf; a printer prints at its own resolution", 2);
        const auto parsed = parseStrictInteger(*dpiText);
        if (!parsed || *parsed < kMinDpi || *parsed > kMaxDpi)
            return fail("--dpi must be a whole number from 72 to 2400", 2);
        dpi = *parsed;
    }
    auto entry = entryFromArguments(*arguments);
    if (!entry)
        return fail(entry.error().detail, 2);
    const bool record = !arguments->has("--no-record");

    const auto folder = folderOption(*arguments);
    preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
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
    const LegendSwitches switches{arguments->has("--include-memo"), arguments->has("--include-md5")};

    // Everything that recording needs is made and read before anything is printed, so that a
    // printed check is always recorded.
    const auto job = CheckPrintJob::prepare(check.check, entry->date, check.verificationItemText, switches, locale);
    if (!job)
        return fail(job.error().detail);
    LegendGrid legend;
    if (record) {
        if (Status loaded = loadGrid(folder, legend); !loaded)
            return fail("the legend in " + folder.string() + " cannot be read (" + loaded.error().detail +
                        "); nothing was printed. Use --no-record for a test print.");
    }

    std::unique_ptr<QPrinter> printer;
    if (queue) {
        auto made = makeQueuePrinter(toQt(*queue));
        if (!made)
            return fail(made.error().detail + " Nothing was printed.");
        printer = std::move(made.value());
    } else {
        printer = makePdfPrinter(QString::fromStdString(*pdf), dpi);
    }

    CheckReport report;
    report.signature().picture = signaturePlaceholder();
    fillCheckForPrint(report, settings, check.font, check.check,
                      check.verification ? check.verification->text : std::string());
    QtPrintSurface surface(*printer);
    const auto outcome = job->printAndRecord(
        report, settings.checkLandscape ? Orientation::Landscape : Orientation::Portrait, surface,
        record ? &legend : nullptr, [&folder](const LegendGrid& grid) { return saveGrid(folder, grid); });
    if (!outcome)
        return fail(outcome.error().detail + " Nothing was recorded.");

    const std::string target = queue ? "printer " + *queue : *pdf;
    if (!outcome->row) {
        std::printf("Printed check %s to %s (test print, not recorded)\n", toTerminal(job->legendLine().number).c_str(),
                    target.c_str());
        return 0;
    }
    if (!outcome->saved)
        return fail("printed check " + toTerminal(job->legendLine().number) + " to " + target +
                        ", but the legend could not be saved: " + outcome->saved.error().detail,
                    3);
    std::printf("Printed check %s to %s and recorded it in legend row %zu\n",
                toTerminal(job->legendLine().number).c_str(), target.c_str(), *outcome->row + 1);
    return 0;
}

} // namespace fernvale::tool
