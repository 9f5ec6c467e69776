// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/InstallationCheck.h"

#include "core/print/CheckReport.h"
#include "core/store/StoreStartup.h"

#include <algorithm>
#include <utility>

namespace fernvale {

PassphraseSource storedPassphraseSource(std::function<std::optional<std::string>()> readStored) {
    // The reader is moved into the closure and called afresh on each invocation, so a passphrase
    // stored or removed later is seen by the next call.
    return [readStored = std::move(readStored)]() -> std::optional<std::string> {
        if (!readStored)
            return std::nullopt;
        // A damaged record prints no number rather than a wrong one.
        auto decoded = decodeStoredPassphrase(readStored());
        // Both a failed decode and a decode that found no stored value give nothing, so the check
        // then carries no verification number.
        if (!decoded || !decoded->has_value())
            return std::nullopt;
        return std::move(**decoded);
    };
}

int memoRoom(const CheckFormSettings& settings) {
    const FieldBox& memo = settings.boxes[static_cast<int>(CheckFieldId::Memo)];
    const FieldBox& signature = settings.boxes[static_cast<int>(CheckFieldId::Signature)];
    // A signature strictly to the memo's right bounds the room. Memo at 60 and signature at 500
    // gives 440; otherwise memo at 60 gives 996 - 60 = 936, and a memo past the band's edge gives
    // 0.
    if (signature.left > memo.left)
        return signature.left - memo.left;
    return std::max(CheckReport::kBandWidth - memo.left, 0);
}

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
    // A memo that cannot fit even in a smaller size fails here, and the whole composition returns
    // that error.
    const auto memoPoints = fitMemoPoints(check->memo, memoRoom(settings), result.font, measurer);
    if (!memoPoints)
        return memoPoints.error();
    // A font size of 0 counts as kDefaultCheckFontPoints. The fitted size is stored only when it
    // differs, so an unchanged memo keeps the check font in fillCheckForPrint.
    if (*memoPoints != (result.font.points > 0 ? result.font.points : kDefaultCheckFontPoints))
        check->memoPoints = *memoPoints;
    result.check = std::move(*check);
    // The pattern is the default item text; it is replaced below only when verification is
    // switched on.
    result.verificationItemText = settings.pattern;
    if (settings.useVerification) {
        // With no passphrase source, or a source that yields nothing, the verification has empty
        // text but keeps the pattern, so the item shows empty.
        const std::optional<std::string> secret = passphrase ? passphrase() : std::nullopt;
        result.verification = secret ? composeCheckVerification(result.check, *secret, identity, settings.pattern,
                                                                settings.unabridged, settings.useSignature)
                                     : Verification{{}, settings.pattern};
        result.verificationItemText = result.verification->text;
    }
    return result;
}

} // namespace fernvale
