// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/envelope/AddressFiles.h"
#include "core/envelope/AddressList.h"
#include "core/envelope/EnvelopePrinting.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/prefs/PreferenceLines.h"
#include "core/text/Cp1252.h"
#include "core/text/DataFiles.h"
#include "qt/platform/QtText.h"
#include "qt/platform/QtTextMeasurer.h"
#include "qt/print/QtPrintSurface.h"
#include "tools/fernvale-check/Commands.h"
#include "tools/fernvale-check/ToolSupport.h"

#include <QGuiApplication>
#include <QPrinter>
#include <algorithm>
#include <cstdio>

namespace fernvale::tool {

namespace {

// Status 1 unless given; argument mistakes pass 2.
int fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "fernvale-check envelope: %s\n", message.c_str());
    return code;
}

// What to print: the chosen side and its lines.
struct EnvelopeRequest {
    // The send-to side unless --return is given.
    EnvelopeSide side{EnvelopeSide::SendTo};
    std::vector<std::string> lines;
};

} // namespace

// Prints one envelope with the installation's addresses through the same layout and page engine
// as the envelope window's Print.
int runEnvelope(int argc, char* argv[], const std::vector<std::string>& args) {
    // Every argument after --lines is one line of the address, so it comes last.
    std::vector<std::string> options = args;
    std::optional<std::vector<std::string>> typedLines;
    if (const auto at = std::find(options.begin(), options.end(), "--lines"); at != options.end()) {
        typedLines.emplace(at + 1, options.end());
        options.erase(at, options.end());
    }
    auto arguments =
        parseArguments(options, {"--folder", "--printer", "--pdf", "--dpi", "--size", "--centre", "--address"},
                       {"--return", "--landscape", "--portrait"});
    if (!arguments)
        return fail(arguments.error().detail, 2);
    const auto output = printTargetFromArguments(*arguments);
    if (!output)
        return fail(output.error().detail, 2);
    const auto& queue = output->queue;
    const auto& pdf = output->pdf;
    const int dpi = output->dpi;
    const bool returnSide = arguments->has("--return");
    const auto addressText = arguments->value("--address");
    // Each of the three sources adds 1 to the sum, so none, two or all three are refused alike.
    if (int(returnSide) + int(addressText.has_value()) + int(typedLines.has_value()) != 1)
        return fail("give one of --address N, --lines TEXT... or --return", 2);
    // --lines as the last argument yields an empty list.
    if (typedLines && typedLines->empty())
        return fail("--lines needs at least one line", 2);
    if (arguments->has("--landscape") && arguments->has("--portrait"))
        return fail("give --landscape or --portrait, not both", 2);

    EnvelopeSettings settings;
    if (const auto size = arguments->value("--size")) {
        // Only these two spellings are accepted; without --size the envelope keeps the size
        // EnvelopeSettings starts with.
        if (*size == "9.5")
            settings.size = EnvelopeSize::Number10;
        else if (*size == "6.5")
            settings.size = EnvelopeSize::Number6AndThreeQuarters;
        else
            return fail("--size is 9.5 (4.125 x 9.5) or 6.5 (3.625 x 6.5)", 2);
    }
    if (const auto centreText = arguments->value("--centre")) {
        const auto centre = parseCentreBox(*centreText);
        // An empty value is refused even if parseCentreBox would accept it.
        if (!centre || centreText->empty())
            return fail("--centre must be a whole number from 0 to " + std::to_string(kMaxEnvelopeCentre), 2);
        (settings.size == EnvelopeSize::Number10 ? settings.number10Centre : settings.number6Centre) = *centre;
    }
    std::optional<std::size_t> addressNumber;
    if (addressText) {
        const auto parsed = parseStrictInteger(*addressText);
        // Addresses are counted from 1: parseStrictInteger must accept the text and its value must
        // be 1 or more.
        if (!parsed || *parsed < 1)
            return fail("--address must be a whole number from 1", 2);
        addressNumber = static_cast<std::size_t>(*parsed);
    }

    const auto folder = openDataFolder(*arguments);
    // The orientation is the envelope window's: the installation's envelope orientation line,
    // unless an option says otherwise.
    if (arguments->has("--landscape") || arguments->has("--portrait")) {
        // Both options together were refused above, so --portrait alone gives false.
        settings.landscape = arguments->has("--landscape");
    } else {
        PreferenceLines prefs;
        (void)prefs.load(folder / kPreferencesFile); // a missing file ticks nothing, as in the window
        settings.landscape = prefs.isWordOn(PrefLine::EnvelopeOrientation, PrefWord::Landscape);
    }

    EnvelopeRequest request;
    if (returnSide) {
        request.side = EnvelopeSide::ReturnAddress;
        auto lines = loadAddressFile(folder, kReturnAddressFile);
        if (!lines)
            return fail(std::string(kReturnAddressFile) + " cannot be read: " + lines.error().detail);
        request.lines = std::move(*lines);
    } else if (addressNumber) {
        auto items = loadAddressFile(folder, kAddressListFile);
        if (!items)
            return fail(std::string(kAddressListFile) + " cannot be read: " + items.error().detail);
        const auto addresses = listAddresses(*items);
        // With 3 marked addresses, --address 3 takes addresses[2] and --address 4 is refused with
        // the count.
        if (*addressNumber > addresses.size())
            return fail("there is no address " + std::to_string(*addressNumber) + ": " + kAddressListFile + " in " +
                        folder.string() + " holds " + std::to_string(addresses.size()) + " marked with \"$\"");
        request.lines = addresses[*addressNumber - 1].lines;
    } else {
        // Typed lines arrive in UTF-8 and are converted to code page 1252; lines from the address
        // files are used as loaded.
        for (const std::string& line : *typedLines)
            request.lines.push_back(utf8ToCp1252(line));
    }
    EnvelopePrintChoices choices;
    if (request.side == EnvelopeSide::ReturnAddress)
        choices.setReturnAddress(true);
    // Checked before Qt or a printer is set up, so a refused plan opens no printer queue or PDF
    // file.
    if (planEnvelopePrint(choices, request.lines).isRefused)
        return fail(kNoAddressSelected);

    preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    std::unique_ptr<QPrinter> printer;
    // Without a queue the PDF path is used, so printTargetFromArguments must have given one of the
    // two.
    if (queue) {
        auto made = makeQueuePrinter(toQt(*queue));
        if (!made)
            return fail(made.error().detail + " Nothing was printed.");
        printer = std::move(made.value());
    } else {
        printer = makePdfPrinter(QString::fromStdString(*pdf), dpi);
    }
    QtPrintSurface surface(*printer);
    // The text measurer is the one for the chosen side; the page returned gives the centre used
    // and the lines as placed.
    const auto page = printEnvelope(request.side, request.lines, settings, envelopeMeasurer(request.side), surface);
    if (!page)
        return fail(page.error().detail + " Nothing was printed.");

    // The summary names the queue or the PDF path the envelope went to.
    const std::string target = queue ? "printer " + *queue : *pdf;
    std::printf("Printed the %s on an envelope to %s, centred on %d\n",
                request.side == EnvelopeSide::SendTo ? "send-to address" : "return address", target.c_str(),
                page->centre);
    // Empty lines of the page are left out of the summary.
    for (const EnvelopeLine& line : page->lines)
        if (!line.text.empty())
            std::printf("  %s\n", toTerminal(line.text).c_str());
    return 0;
}

} // namespace fernvale::tool
