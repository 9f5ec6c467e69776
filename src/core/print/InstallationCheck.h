// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/check/Verification.h"
#include "core/platform/LocaleFormat.h"
#include "core/platform/MachineIdentity.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/text/Result.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fernvale {

// The verification number's passphrase, asked for only when the form has verification switched
// on; nothing when none is stored or the stored one is damaged (the check then carries no number
// rather than a wrong one).
using PassphraseSource = std::function<std::optional<std::string>()>;

// A source that reads the stored value (the base32 text kept under "SZ2D2F", or nothing) afresh
// at every call and decodes it; a damaged value gives nothing. Without readStored, nothing.
PassphraseSource storedPassphraseSource(std::function<std::optional<std::string>()> readStored);

// Everything the check form receives for one check of an installation.
struct InstallationCheck {
    ComposedCheck check;
    // The check texts' font: line 17 of the preference lines at the size box's size.
    FontSpec font;
    // With "Use MD5 Check Verification" on: the verification text (empty without a passphrase) and
    // the pattern normalised to its marks, which the pattern box takes back.
    std::optional<Verification> verification;
    // What the verification item shows, which "Include MD5 in legend" records: the verification
    // text when switched on, otherwise the pattern that applying the preferences put there.
    std::string verificationItemText;
    // The payee's address from the address list, which the layout's address items print; the
    // caller looks it up (empty when the payee has none).
    std::vector<std::string> payeeAddress;
};

// The width a memo may take on the check: from its box to the signature's when the signature
// stands to its right, where every check has its signature line; else to the band's right edge.
int memoRoom(const CheckFormSettings& settings);

// Composes a check as Print does in an installation, for the main window and fernvale-check
// alike: the entry refused or composed (a refusal is the composer's error, with the message the
// user is shown), the written amount fitted to the written amount length in the check texts'
// font (or a smaller size of it), the memo fitted into memoRoom (or refused with
// EntryMessage::MemoTooLong), and the verification text when the settings switch it on.
Result<InstallationCheck> composeInstallationCheck(const CheckEntry& entry, const PreferenceLines& lines,
                                                   const CheckFormSettings& settings, const LocaleFormat& locale,
                                                   const FontMeasurer& measurer, const PassphraseSource& passphrase,
                                                   const MachineIdentity& identity);

} // namespace fernvale
