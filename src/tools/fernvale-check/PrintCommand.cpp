#include "Commands.h"
#include "ToolSupport.h"
#include "check/Verification.h"
#include "legend/LegendFiles.h"
#include "platform/FontCatalog.h"
#include "platform/MachineIdentity.h"
#include "platform/QtText.h"
#include "platform/QtTextMeasurer.h"
#include "prefs/CheckFormSettings.h"
#include "print/CheckPrinting.h"
#include "print/QtPrintSurface.h"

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
    PreferenceLines lines;
    (void)lines.load(folder / "prefs.dat"); // missing: the window keeps its design values, and so do we
    preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    CheckFormSettings settings;
    applyPreferenceLines(lines, settings, trueTypeFontLookup());

    const FontSpec font = checkTextFont(lines, settings);
    const QtTextMeasurer measurer(layoutFont(font));
    const LocaleFormat locale = systemLocaleFormat();
    auto check =
        composeCheckForPrint(*entry, settings.checkOptions(), locale, settings.writtenAmountLength(), measurer);
    if (!check) {
        if (check.error().code == ErrorCode::Refused) {
            std::fprintf(stderr, "%s\n", check.error().detail.c_str());
            return 1;
        }
        return fail("the amount has more dollars than a check can carry");
    }
    // The verification text, from the installation's stored passphrase, as Print composes it;
    // without a stored passphrase Print has none either.
    std::string verification;
    if (settings.useVerification) {
        if (auto passphrase = installationPassphrase(folder))
            verification = composeCheckVerification(*check, *passphrase, LinuxMachineIdentity(), settings.pattern,
                                                    settings.unabridged, settings.useSignature)
                               .text;
        else
            std::fprintf(stderr, "fernvale-check print: %s; the check prints without it\n",
                         passphrase.error().detail.c_str());
    }
    const LegendSwitches switches{arguments->has("--include-memo"), arguments->has("--include-md5")};

    // Everything that recording needs is made and read before anything is printed, so that a
    // printed check is always recorded.
    const auto line = makeCheckLegendLine(*check, entry->date, verification, switches, locale);
    if (!line)
        return fail(line.error().detail);
    LegendGrid legend;
    if (record) {
        if (Status loaded = LoadGrid(folder, legend); !loaded)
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
    report.signature().Picture = signaturePlaceholder();
    fillCheckForPrint(report, settings, font, *check, verification);
    QtPrintSurface surface(*printer);
    const auto outcome = printAndRecordCheck(
        report, settings.checkLandscape ? Orientation::Landscape : Orientation::Portrait, surface, *line,
        record ? &legend : nullptr, [&folder](const LegendGrid& grid) { return SaveGrid(folder, grid); });
    if (!outcome)
        return fail(outcome.error().detail + " Nothing was recorded.");

    const std::string target = queue ? "printer " + *queue : *pdf;
    if (!outcome->row) {
        std::printf("Printed check %s to %s (test print, not recorded)\n", toTerminal(line->number).c_str(),
                    target.c_str());
        return 0;
    }
    if (!outcome->saved)
        return fail("printed check " + toTerminal(line->number) + " to " + target +
                        ", but the legend could not be saved: " + outcome->saved.error().detail,
                    3);
    std::printf("Printed check %s to %s and recorded it in legend row %zu\n", toTerminal(line->number).c_str(),
                target.c_str(), *outcome->row + 1);
    return 0;
}

} // namespace fernvale::tool
