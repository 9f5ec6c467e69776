#include "core/print/InstallationCheck.h"

namespace fernvale {

Result<InstallationCheck> composeInstallationCheck(const CheckEntry& entry, const PreferenceLines& lines,
                                                   const CheckFormSettings& settings, const LocaleFormat& locale,
                                                   const FontMeasurer& measurer, const PassphraseSource& passphrase,
                                                   const MachineIdentity& identity) {
    InstallationCheck result;
    result.font = checkTextFont(lines, settings);
    auto check = composeCheckForPrint(entry, settings.checkOptions(), locale, settings.writtenAmountLength(),
                                      result.font, measurer);
    if (!check)
        return check.error();
    result.check = std::move(*check);
    result.verificationItemText = settings.pattern;
    if (settings.useVerification) {
        const std::optional<std::string> secret = passphrase ? passphrase() : std::nullopt;
        result.verification = secret ? composeCheckVerification(result.check, *secret, identity, settings.pattern,
                                                                settings.unabridged, settings.useSignature)
                                     : Verification{{}, settings.pattern};
        result.verificationItemText = result.verification->text;
    }
    return result;
}

} // namespace fernvale
