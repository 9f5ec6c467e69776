// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/AsciiCase.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace fernvale {

// How a value is written in the settings file. The area that owns a key reads and checks the
// value; a value that does not read in its form counts as absent, so its fallback applies.
enum class SettingForm {
    Text,         // one line of code page 1252 text, kept as written
    Flag,         // "TRUE" or "FALSE"
    Count,        // decimal digits, 0 or more
    Decimal,      // digits with at most one "." as the decimal point, no exponent
    Millimetres,  // a length in millimetres with at most one decimal, either sign ("-1.5")
    Points,       // a length in points above 0 with at most two decimals ("252", "243.5")
    IsoDate,      // "YYYY-MM-DD"
    CheckNumbers, // ascending check numbers and ranges ("1001-1045,1047")
    Choice,       // one of a few names (a paper, a check position)
    FileName,     // a plain file name in the data folder
    CheckItem,    // "Text;LEFT;BOTTOM;POINTS;FAMILY;TEXT" or "Address;LEFT;BOTTOM;POINTS;FAMILY"
};

// One key of the settings file that Fernvale itself added: its section and key as the file
// spells them (matched without regard to ASCII letter case), its form, and what an absent or
// unreadable value counts as, written as the file would hold it (empty: the key holds no value
// until the user gives one).
struct SettingKey {
    std::string_view section;
    std::string_view key;
    SettingForm form;
    std::string_view fallback;
    // The key is a prefix that the file numbers from 1 up ("Item1", "Item2", ...).
    bool numbered = false;
};

// A section that appears once for each thing the user names, "<prefix><name>"; its keys are
// listed with the prefix as their section.
inline constexpr std::string_view kStatementMappingPrefix = "Statement Mapping ";

// Every key of Fernvale's own sections. The older installations' window sections ("Form1",
// "Form4") keep their own table beside the window fields they fill (core/upkeep/WindowSettings).
namespace setting {

// The register.
inline constexpr SettingKey kNumberInSequence{"Register", "NumberInSequence", SettingForm::Flag, "TRUE"};
inline constexpr SettingKey kAccountNumber{"Register", "AccountNumber", SettingForm::Text, ""};
inline constexpr SettingKey kPositivePaySent{"Register", "PositivePaySent", SettingForm::CheckNumbers, ""};
inline constexpr SettingKey kPositivePayFrom{"Register", "PositivePayFrom", SettingForm::IsoDate, ""};
inline constexpr SettingKey kPositivePayTo{"Register", "PositivePayTo", SettingForm::IsoDate, ""};

// The Export and Positive pay dialogs' last choices.
inline constexpr SettingKey kExportFile{"Export", "File", SettingForm::Text, ""};
inline constexpr SettingKey kExportIncludesArchive{"Export", "IncludeArchive", SettingForm::Flag, "FALSE"};
inline constexpr SettingKey kExportForSpreadsheets{"Export", "ForSpreadsheets", SettingForm::Flag, "TRUE"};
inline constexpr SettingKey kPositivePayFile{"Export", "PositivePayFile", SettingForm::Text, ""};

// Where each window's last print went: a printer's queue or a PDF file, never both.
inline constexpr SettingKey kCheckFormPrinter{"Printers", "CheckFormPrinter", SettingForm::Text, ""};
inline constexpr SettingKey kCheckFormPrintFile{"Printers", "CheckFormFile", SettingForm::Text, ""};
inline constexpr SettingKey kLegendPrinter{"Printers", "LegendPrinter", SettingForm::Text, ""};
inline constexpr SettingKey kLegendPrintFile{"Printers", "LegendFile", SettingForm::Text, ""};
inline constexpr SettingKey kArchivePrinter{"Printers", "ArchivePrinter", SettingForm::Text, ""};
inline constexpr SettingKey kArchivePrintFile{"Printers", "ArchiveFile", SettingForm::Text, ""};
inline constexpr SettingKey kEnvelopePrinter{"Printers", "EnvelopePrinter", SettingForm::Text, ""};
inline constexpr SettingKey kEnvelopePrintFile{"Printers", "EnvelopeFile", SettingForm::Text, ""};

// Where a check lands on the sheet.
inline constexpr SettingKey kOffsetX{"Printing", "OffsetXmm", SettingForm::Millimetres, "0"};
inline constexpr SettingKey kOffsetY{"Printing", "OffsetYmm", SettingForm::Millimetres, "0"};
inline constexpr SettingKey kPaper{"Printing", "Paper", SettingForm::Choice, "Letter"};
inline constexpr SettingKey kCheckPosition{"Printing", "CheckPosition", SettingForm::Choice, "Top"};
// Absent: the check position's own distance from one check to the next.
inline constexpr SettingKey kCheckPitch{"Printing", "CheckPitchPt", SettingForm::Points, ""};

// The picture of the user's own check under the layout editor; never printed.
inline constexpr SettingKey kCheckPictureFile{"CheckPicture", "File", SettingForm::FileName, ""};
inline constexpr SettingKey kCheckPictureScaleX{"CheckPicture", "MillimetresPerPixelX", SettingForm::Decimal, ""};
inline constexpr SettingKey kCheckPictureScaleY{"CheckPicture", "MillimetresPerPixelY", SettingForm::Decimal, ""};
inline constexpr SettingKey kCheckPictureTopMargin{"CheckPicture", "TopMarginMm", SettingForm::Millimetres, "0"};

// The text that, after the user's passphrase, makes the signature file's key. Its fallback is
// the text older installations built in, so that their signature files keep opening.
inline constexpr SettingKey kSignatureKeySuffix{"Signature", "KeySuffix", SettingForm::Text, "4&QX)9!HM#P+~ZRT$="};

// The texts and the payee's address that a check paper places besides the eight fields, one
// numbered key each.
inline constexpr SettingKey kCheckItem{"CheckItems", "Item", SettingForm::CheckItem, "", true};

// A statement mapping: how the columns of one bank's CSV statements read.
inline constexpr SettingKey kMappingHeaderLines{kStatementMappingPrefix, "HeaderLines", SettingForm::Count, "1"};
inline constexpr SettingKey kMappingDateFormat{kStatementMappingPrefix, "DateFormat", SettingForm::Text, "MM/DD/YYYY"};
inline constexpr SettingKey kMappingDateColumn{kStatementMappingPrefix, "DateColumn", SettingForm::Text, ""};
inline constexpr SettingKey kMappingAmountColumn{kStatementMappingPrefix, "AmountColumn", SettingForm::Text, ""};
inline constexpr SettingKey kMappingDebitColumn{kStatementMappingPrefix, "DebitColumn", SettingForm::Text, ""};
inline constexpr SettingKey kMappingCreditColumn{kStatementMappingPrefix, "CreditColumn", SettingForm::Text, ""};
inline constexpr SettingKey kMappingCheckNumberColumn{kStatementMappingPrefix, "CheckNumberColumn", SettingForm::Text,
                                                      ""};
inline constexpr SettingKey kMappingDescriptionColumn{kStatementMappingPrefix, "DescriptionColumn", SettingForm::Text,
                                                      ""};
inline constexpr SettingKey kMappingBalanceColumn{kStatementMappingPrefix, "BalanceColumn", SettingForm::Text, ""};

} // namespace setting

// The table of every key above, in the order they are declared.
inline constexpr std::array kSettingKeys{
    setting::kNumberInSequence,
    setting::kAccountNumber,
    setting::kPositivePaySent,
    setting::kPositivePayFrom,
    setting::kPositivePayTo,
    setting::kExportFile,
    setting::kExportIncludesArchive,
    setting::kExportForSpreadsheets,
    setting::kPositivePayFile,
    setting::kCheckFormPrinter,
    setting::kCheckFormPrintFile,
    setting::kLegendPrinter,
    setting::kLegendPrintFile,
    setting::kArchivePrinter,
    setting::kArchivePrintFile,
    setting::kEnvelopePrinter,
    setting::kEnvelopePrintFile,
    setting::kOffsetX,
    setting::kOffsetY,
    setting::kPaper,
    setting::kCheckPosition,
    setting::kCheckPitch,
    setting::kCheckPictureFile,
    setting::kCheckPictureScaleX,
    setting::kCheckPictureScaleY,
    setting::kCheckPictureTopMargin,
    setting::kSignatureKeySuffix,
    setting::kCheckItem,
    setting::kMappingHeaderLines,
    setting::kMappingDateFormat,
    setting::kMappingDateColumn,
    setting::kMappingAmountColumn,
    setting::kMappingDebitColumn,
    setting::kMappingCreditColumn,
    setting::kMappingCheckNumberColumn,
    setting::kMappingDescriptionColumn,
    setting::kMappingBalanceColumn,
};

// The fallback of a flag: on when it is "TRUE".
constexpr bool isOnFallback(const SettingKey& key) {
    return key.fallback == "TRUE";
}

// The fallback of a count; 0 when it holds no digits.
constexpr int countFallback(const SettingKey& key) {
    int value = 0;
    for (const char c : key.fallback)
        if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0');
    return value;
}

// The registered key of that section and name (ASCII letter case ignored, a statement mapping's
// section by its prefix, a numbered key by its prefix and number), or nothing.
const SettingKey* findSettingKey(std::string_view section, std::string_view key);

namespace detail {
constexpr bool eachKeyOnce(std::span<const SettingKey> keys) {
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = i + 1; j < keys.size(); ++j)
            if (equalIgnoringAsciiCase(keys[i].section, keys[j].section) &&
                equalIgnoringAsciiCase(keys[i].key, keys[j].key))
                return false;
    return true;
}
} // namespace detail

static_assert(detail::eachKeyOnce(kSettingKeys), "a settings key is registered twice");

} // namespace fernvale
