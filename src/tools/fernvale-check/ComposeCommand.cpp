// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fernvale-check/Commands.h"
#include "tools/fernvale-check/ToolSupport.h"

#include <QGuiApplication>
#include <cstdio>

namespace fernvale::tool {

// Exit codes: 2 when the options or the check entry they give cannot be parsed, 1 when the check
// cannot be composed, and 0 once every field line has been written to standard output.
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

    // Called before the QGuiApplication is constructed, because Qt settles its platform when that
    // object is made; the application then stays alive until the function returns.
    preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    auto composed = composeInFolder(openDataFolder(*arguments), *entry, systemLocaleFormat());
    if (!composed) {
        // Only a Refused error shows its own detail, without the command prefix; any other failure
        // prints the fixed too-many-dollars message instead of its detail.
        if (composed.error().code == ErrorCode::Refused)
            std::fprintf(stderr, "%s\n", composed.error().detail.c_str());
        else
            std::fprintf(stderr, "fernvale-check compose: %s\n", EntryMessage::TooManyDollars);
        return 1;
    }
    const ComposedCheck& check = composed->composed.check;
    const std::pair<const char*, const std::string*> fields[] = {
        {"check_number", &check.checkNumber},
        {"date", &check.date},
        {"payee", &check.payee},
        {"numeric_amount", &check.numericAmount},
        {"written_amount", &check.writtenAmount},
        {"written_amount_fitted", &check.writtenAmountFitted},
        {"memo", &check.memo},
    };
    for (const auto& [name, text] : fields) {
        std::printf("%s\t%s\n", name, toTerminal(*text).c_str());
        // Compares pointers, not text, so written_amount_points always follows the
        // written_amount_fitted line, even when two fields hold the same words.
        if (text == &check.writtenAmountFitted)
            std::printf("written_amount_points\t%d\n", check.writtenAmountPoints);
    }
    const FontSpec& font = composed->composed.font;
    std::printf("font\t%s\nfont_size\t%d\n", toTerminal(font.family).c_str(), font.points);
    if (composed->form.unreadLayout)
        std::fprintf(stderr, "fernvale-check compose: %s; composed on the design layout\n",
                     composed->form.unreadLayout->c_str());
    if (!composed->verificationProblem.empty())
        std::fprintf(stderr, "fernvale-check compose: %s\n", composed->verificationProblem.c_str());
    const auto& verification = composed->composed.verification;
    // A check without verification still gets its verification line, with nothing after the tab.
    std::printf("verification\t%s\n", toTerminal(verification ? verification->text : std::string()).c_str());
    return 0;
}

} // namespace fernvale::tool
