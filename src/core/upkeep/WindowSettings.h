// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/ProfileFile.h"

#include <optional>
#include <span>
#include <string>
#include <variant>

namespace fernvale {

// Where a persistent window stood and how big it was, in screen pixels. An empty field means the
// file holds no usable value and the window keeps its design value. When the window was
// maximized, the four numbers are its normal (unmaximized) rectangle.
struct WindowPlacement {
    std::optional<int> left;
    std::optional<int> top;
    std::optional<int> width;  // positive when present
    std::optional<int> height; // positive when present
    std::optional<bool> isMaximized;

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// What the main window keeps from one run to the next. An empty field keeps the control's design
// value. Texts are code page 1252. The passphrase box is deliberately absent: it holds a secret.
struct MainWindowSettings {
    WindowPlacement placement;

    // Entry panel boxes; the window's creation sets most of them again straight afterwards.
    std::optional<std::string> payeeText;
    std::optional<std::string> amountText;
    std::optional<std::string> memoText;
    std::optional<std::string> dateText;
    std::optional<std::string> checkNumberText;

    // Check marks of the main menu. "Include memo in legend" and "Include MD5 in legend" are the
    // ones that mean something; the others are stored as the window leaves them.
    std::optional<bool> formItemChecked;
    std::optional<bool> companyItemChecked;
    std::optional<bool> prefsItemChecked;
    std::optional<bool> helpItemChecked;
    std::optional<bool> stayOnTopItemChecked;
    std::optional<bool> includeMemoInLegend;
    std::optional<bool> includeMd5InLegend;
    std::optional<bool> convertAlignmentItemChecked;
    std::optional<bool> xpHelpItemChecked;

    // Check marks of the legend's context menu, its "Print font size" submenu included.
    std::optional<bool> addLineItemChecked;
    std::optional<bool> addDepositLineItemChecked;
    std::optional<bool> addWithdrawalLineItemChecked;
    std::optional<bool> insertLineItemChecked;
    std::optional<bool> deleteHighlightedLineItemChecked;
    std::optional<bool> deleteBlankLinesItemChecked;
    std::optional<bool> copyFocusedItemChecked;
    std::optional<bool> pasteFocusedItemChecked;
    std::optional<bool> pasteDateItemChecked;
    std::optional<bool> printFontSizeItemChecked;
    std::optional<bool> printFontSize8;
    std::optional<bool> printFontSize10;
    std::optional<bool> printFontSize12;
    std::optional<bool> printBoldFont;

    friend bool operator==(const MainWindowSettings&, const MainWindowSettings&) = default;
};

// What the envelope window keeps from one run to the next; an empty field keeps the design value.
struct EnvelopeWindowSettings {
    WindowPlacement placement;

    std::optional<std::string> addressListText;
    std::optional<bool> printSendToAddress;
    std::optional<bool> printReturnAddress;
    std::optional<bool> printLandscape;
    std::optional<bool> largeEnvelope; // "4.125 x 9.5"
    std::optional<bool> smallEnvelope; // "3.625 x 6.5"
    // The two "Center:" boxes, digits only: the horizontal centre for each envelope size.
    std::optional<std::string> largeEnvelopeCentreText; // the "Left" box
    std::optional<std::string> smallEnvelopeCentreText; // the "Top" box
    std::optional<bool> updateAddressesItemChecked;

    friend bool operator==(const EnvelopeWindowSettings&, const EnvelopeWindowSettings&) = default;
};

inline constexpr const char* kMainWindowSection = "Form1";
inline constexpr const char* kEnvelopeWindowSection = "Form4";

// How a stored value is written and read back.
enum class StoredValueForm {
    Position, // decimal integer, any sign; 0 reads as absent (the design place)
    Size,     // decimal integer above 0
    Flag,     // "TRUE" or "FALSE"
    Text,     // as is; an empty text is neither written nor restored
    Digits,   // a numeric box's text: the digits 0 to 9 only
};

// One stored key of Fernvale.ini and the field it fills. The section and key names are those of
// older installations' files, kept so that their settings carry over.
struct StoredWindowKey {
    using Field =
        std::variant<std::optional<int> WindowPlacement::*, std::optional<bool> WindowPlacement::*,
                     std::optional<std::string> MainWindowSettings::*, std::optional<bool> MainWindowSettings::*,
                     std::optional<std::string> EnvelopeWindowSettings::*,
                     std::optional<bool> EnvelopeWindowSettings::*>;
    const char* section;
    const char* key;
    StoredValueForm form;
    Field field;
};

// Every key the two persistent windows read and write, in the order they are written.
std::span<const StoredWindowKey> storedWindowKeys();

// Keys that older installations wrote but Fernvale removes whenever it writes the section: the
// passphrase box's text ("Edit4.Text" in "Form1") would be a secret kept in the clear.
struct RetiredWindowKey {
    const char* section;
    const char* key;
};
std::span<const RetiredWindowKey> retiredWindowKeys();

// Reading never fails: a missing key or a value that does not convert leaves its field empty.
MainWindowSettings loadMainWindowSettings(const ProfileFile& profile);
EnvelopeWindowSettings loadEnvelopeWindowSettings(const ProfileFile& profile);

// Writes every field that holds a value into the window's section, and removes the section's
// retired keys. Empty fields and empty texts leave what the file held; a value that cannot be
// stored (a text with a line break, a numeric box holding more than digits) is skipped, and the
// others are still written.
void storeMainWindowSettings(const MainWindowSettings& settings, ProfileFile& profile);
void storeEnvelopeWindowSettings(const EnvelopeWindowSettings& settings, ProfileFile& profile);

} // namespace fernvale
