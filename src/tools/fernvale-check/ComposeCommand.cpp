#include "Commands.h"
#include "ToolSupport.h"

#include "check/Verification.h"
#include "platform/MachineIdentity.h"
#include "prefs/CheckFormSettings.h"
#include "platform/FontCatalog.h"
#include "platform/QtTextMeasurer.h"

#include <QGuiApplication>
#include <cstdio>

namespace fernvale::tool {

int runCompose(int argc, char* argv[], const std::vector<std::string>& args) {
    auto arguments = parseArguments(args, {"--amount", "--payee", "--memo", "--number", "--date", "--folder"}, {});
    if (!arguments) {
        std::fprintf(stderr, "fernvale-check compose: %s\n", arguments.error().detail.c_str());
        return 2;
    }
    auto entry = entryFromArguments(*arguments);
    if (!entry) {
        std::fprintf(stderr, "fernvale-check compose: %s\n", entry.error().detail.c_str());
        return 2;
    }

    // The installation's preferences, applied as the check form window applies them.
    const auto folder = folderOption(*arguments);
    PreferenceLines lines;
    (void)lines.load(folder / "prefs.dat"); // missing: the window keeps its design values, and so do we
    preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    CheckFormSettings settings;
    applyPreferenceLines(lines, settings, trueTypeFontLookup());

    const QtTextMeasurer measurer(layoutFont(checkTextFont(lines, settings)));
    auto check = composeCheckForPrint(*entry, settings.checkOptions(), systemLocaleFormat(),
                                      settings.writtenAmountLength(), measurer);
    if (!check) {
        if (check.error().code == ErrorCode::Refused)
            std::fprintf(stderr, "%s\n", check.error().detail.c_str());
        else
            std::fprintf(stderr, "fernvale-check compose: the amount has more dollars than a check can carry\n");
        return 1;
    }
    const std::pair<const char*, const std::string*> fields[] = {
        {"check_number", &check->checkNumber},
        {"date", &check->date},
        {"payee", &check->payee},
        {"numeric_amount", &check->numericAmount},
        {"written_amount", &check->writtenAmount},
        {"written_amount_fitted", &check->writtenAmountFitted},
        {"memo", &check->memo},
    };
    for (const auto& [name, text] : fields)
        std::printf("%s\t%s\n", name, toTerminal(*text).c_str());
    // The verification text, from the installation's stored passphrase, when the check form has
    // it switched on; without a stored passphrase Print has none either.
    std::string verification;
    if (settings.useVerification) {
        if (auto passphrase = installationPassphrase(folder))
            verification = composeCheckVerification(*check, *passphrase, LinuxMachineIdentity(), settings.pattern,
                                                    settings.unabridged, settings.useSignature)
                               .text;
        else
            std::fprintf(stderr, "fernvale-check compose: %s\n", passphrase.error().detail.c_str());
    }
    std::printf("verification\t%s\n", toTerminal(verification).c_str());
    return 0;
}

} // namespace fernvale::tool
