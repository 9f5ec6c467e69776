// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/check/Verification.h"
#include "core/platform/MachineIdentity.h"
#include "core/platform/PosixStoreSystem.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/store/ExeTag.h"
#include "core/store/StoreStartup.h"
#include "core/text/Cp1252.h"
#include "core/text/DataFiles.h"
#include "tools/fernvale-check/Commands.h"
#include "tools/fernvale-check/ToolSupport.h"

#include <cstdio>

namespace fernvale::tool {

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "fernvale-check verify: %s\n", message.c_str());
    return 2;
}

// The pattern Print uses: the installation's prefs.dat as the check form window reads it, or the
// window's design value without one. The pattern does not depend on the fonts.
std::string installationPattern(const std::filesystem::path& folder) {
    return loadCheckFormSetup(folder / kPreferencesFile,
                              [](const std::string& name) { return std::optional<std::string>(name); })
        .settings.pattern;
}

} // namespace

Result<std::string> installationPassphrase(const std::filesystem::path& folder) {
    PosixStoreSystem system;
    const std::filesystem::path program = storeExecutable(folder / "fernvale", system);
    auto image = system.readFile(program, PosixStoreSystem::kMaxImageBytes);
    if (!image)
        return makeError(ErrorCode::FileNotFound, "cannot read " + program.string());
    auto passphrase = decodeStoredPassphrase(readExeTag(*image, kPassphraseTag));
    if (!passphrase)
        return makeError(ErrorCode::Malformed, "the passphrase stored in " + program.string() + " is damaged");
    if (!passphrase->has_value())
        return makeError(ErrorCode::NotFound, "no passphrase is stored in " + program.string());
    return std::move(**passphrase);
}

int runVerify(const std::vector<std::string>& args) {
    auto arguments = parseArguments(
        args, {"--payee", "--amount", "--date", "--pattern", "--product-key", "--user", "--expect", "--folder"},
        {"--unabridged", "--signature", "--passphrase-stdin"});
    if (!arguments)
        return fail(arguments.error().detail);
    for (const char* required : {"--payee", "--amount", "--date"})
        if (!arguments->value(required))
            return fail(std::string(required) + " is required");
    const std::filesystem::path folder = openDataFolder(*arguments);

    VerificationInput in;
    if (arguments->flags.count("--passphrase-stdin")) {
        // Never from the command line, where every user's process list shows it.
        std::string line = readSecretLine("Passphrase: ");
        auto passphrase = trimPassphrase(utf8ToCp1252(line));
        if (!passphrase)
            return fail(passphrase.error().detail);
        in.passphrase = std::move(*passphrase);
    } else {
        auto passphrase = installationPassphrase(folder);
        if (!passphrase)
            return fail(passphrase.error().detail);
        in.passphrase = std::move(*passphrase);
    }

    const LinuxMachineIdentity machine;
    if (auto key = arguments->value("--product-key")) {
        // Keys are often written in groups of five joined by "-".
        std::erase(*key, '-');
        if (!isProductKeyText(*key))
            return fail("--product-key takes 25 characters of " + std::string(kProductKeyAlphabet) + ", or ''");
        in.productKey = *key;
    } else {
        appendProductKey(machine, in.productKey);
    }
    if (auto user = arguments->value("--user")) {
        // Account names enter the number cut to 20 characters, as the program reads them.
        in.userName = utf8ToCp1252(*user).substr(0, kMaxUserNameLength);
    } else {
        assignUserName(machine, in.userName);
    }

    in.payee = utf8ToCp1252(*arguments->value("--payee"));
    in.numericAmount = utf8ToCp1252(*arguments->value("--amount"));
    in.dateText = utf8ToCp1252(*arguments->value("--date"));
    in.pattern =
        arguments->value("--pattern") ? utf8ToCp1252(*arguments->value("--pattern")) : installationPattern(folder);
    in.unabridged = arguments->flags.count("--unabridged") > 0;
    in.useSignature = arguments->flags.count("--signature") > 0;

    const std::string text = composeVerification(in).text;
    std::printf("%s\n", toTerminal(text).c_str());
    const auto expectedOption = arguments->value("--expect");
    if (!expectedOption)
        return 0;
    const std::string expected = utf8ToCp1252(*expectedOption);
    if (expected == text)
        return 0;
    // Standard output keeps its one line, the computed text; the verdict goes to standard error
    // with both texts as they were compared, so that a mismatch shows where the two part.
    std::fflush(stdout);
    std::fprintf(stderr, "fernvale-check verify: does not match\n  expected: %s\n  computed: %s\n",
                 toTerminal(expected).c_str(), toTerminal(text).c_str());
    return 1;
}

} // namespace fernvale::tool
