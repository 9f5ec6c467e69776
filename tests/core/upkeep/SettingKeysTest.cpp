// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingKeys.h"

#include "core/legend/ExportSettings.h"
#include "core/legend/PositivePay.h"
#include "core/legend/RegisterSettings.h"
#include "core/print/CheckExtraItems.h"
#include "core/print/CheckPicture.h"
#include "core/print/PrintPlacement.h"
#include "core/reconcile/CsvStatement.h"
#include "core/settings/ProfileFile.h"
#include "core/signature/SignatureKey.h"
#include "core/signature/SignatureSettings.h"
#include "core/upkeep/PrinterChoices.h"
#include "core/upkeep/WindowSettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>

using namespace fernvale;

namespace {

using SectionKey = std::pair<std::string, std::string>;

// The sections and keys of a settings file as its text has them, read here on their own rather
// than through the file class under test.
std::set<SectionKey> keysIn(const std::string& text) {
    std::set<SectionKey> keys;
    std::string section;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 2;
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            section = line.substr(1, line.size() - 2);
        else if (const std::size_t equals = line.find('='); equals != std::string::npos)
            keys.emplace(section, line.substr(0, equals));
    }
    return keys;
}

} // namespace

// Each of Fernvale's own settings, saved with values that are not the defaults, writes only keys
// that the registry lists; and each key the registry lists is written by one of them, so the table
// holds no key that nothing uses. The older installations' window keys are a table of their own
// that shares no key with the registry.
TEST(SettingKeys, TheRegistryListsExactlyTheKeysFernvaleWrites) {
    test::TempFolder folder;
    const auto file = folder / "Fernvale.ini";
    std::set<SectionKey> written;
    const auto collect = [&] {
        const auto now = keysIn(folder.read("Fernvale.ini"));
        written.insert(now.begin(), now.end());
    };

    ASSERT_TRUE(saveRegisterSettings(file, RegisterSettings{false, "123456789"}));
    ASSERT_TRUE(saveExportSettings(file, ExportSettings{"/home/ann/register.csv", true, false, "/home/ann/pay.csv"}));
    const std::uint64_t numbers[] = {1001, 1002, 1005};
    ASSERT_TRUE(recordPositivePaySent(file, "123456789", Date{2026, 1, 1}, Date{2026, 1, 31}, numbers));
    collect();
    for (const PrinterChoiceKeys& window : {kCheckFormPrinter, kLegendPrinter, kArchivePrinter, kEnvelopePrinter}) {
        ASSERT_TRUE(savePrinterChoice(file, window, PrinterChoice{"Office", ""}));
        collect();
        ASSERT_TRUE(savePrinterChoice(file, window, PrinterChoice{"", "/tmp/out.pdf"}));
        collect();
    }
    ASSERT_TRUE(writePrintPlacement(file, PrintPlacement{15, -5, PaperSize::A4, CheckPosition::Bottom, 25200}));
    ASSERT_TRUE(writeCheckPictureSettings(file, CheckPictureSettings{"checkpicture.png", PictureScale{0.1, 0.1}, 50}));
    CheckExtraItem text;
    text.text = "VOID AFTER 90 DAYS";
    CheckExtraItem address;
    address.kind = ExtraItemKind::PayeeAddress;
    ASSERT_TRUE(writeCheckExtraItems(file, CheckExtraItems{text, address}));
    StatementMapping mapping;
    mapping.name = "First Bank";
    mapping.headerLines = 2;
    mapping.dateColumn = "Date";
    mapping.dateFormat = "YYYY-MM-DD";
    mapping.debitColumn = "Debit";
    mapping.creditColumn = "Credit";
    mapping.checkNumberColumn = "Check";
    mapping.descriptionColumn = "Description";
    mapping.balanceColumn = "Balance";
    ASSERT_TRUE(saveStatementMapping(file, mapping));
    collect();
    mapping.name = "Second Bank";
    mapping.debitColumn.clear();
    mapping.creditColumn.clear();
    mapping.amountColumn = "Amount";
    ASSERT_TRUE(saveStatementMapping(file, mapping));
    // The key suffix is only ever written by hand; the file as a user would write it.
    folder.write("Fernvale.ini", folder.read("Fernvale.ini") + "[Signature]\r\nKeySuffix=my own\r\n");
    collect();
    const auto profile = ProfileFile::load(file);
    ASSERT_TRUE(profile);
    EXPECT_EQ(signatureKeySuffix(*profile), "my own");

    for (const auto& [section, key] : written)
        EXPECT_NE(findSettingKey(section, key), nullptr) << "[" << section << "] " << key << " is not registered";
    for (const SettingKey& entry : kSettingKeys) {
        bool seen = false;
        for (const auto& [section, key] : written)
            seen = seen || findSettingKey(section, key) == &entry;
        EXPECT_TRUE(seen) << "[" << entry.section << "] " << entry.key << " is registered but never written";
    }
    for (const StoredWindowKey& windowKey : storedWindowKeys())
        EXPECT_EQ(findSettingKey(windowKey.section, windowKey.key), nullptr)
            << windowKey.section << " " << windowKey.key;
}

// A file that holds each key's fallback reads as an empty file does, so the registry says what
// the code does when a key is missing.
TEST(SettingKeys, AFileHoldingTheFallbacksReadsAsAnEmptyOne) {
    test::TempFolder folder;
    const auto empty = folder / "empty.ini";
    const auto fallbacks = folder / "Fernvale.ini";
    std::string text;
    std::string section;
    for (const SettingKey& entry : kSettingKeys) {
        if (entry.fallback.empty())
            continue;
        const std::string entrySection =
            entry.section == kStatementMappingPrefix ? std::string(entry.section) + "Bank" : std::string(entry.section);
        if (entrySection != section) {
            section = entrySection;
            text += "[" + section + "]\r\n";
        }
        text += std::string(entry.key) + "=" + std::string(entry.fallback) + "\r\n";
    }
    // The picture's margin only counts beside a picture.
    text += "[CheckPicture]\r\nFile=checkpicture.png\r\nMillimetresPerPixelX=0.1\r\nMillimetresPerPixelY=0.1\r\n";
    folder.write("Fernvale.ini", text);
    folder.write("empty.ini", "[CheckPicture]\r\nFile=checkpicture.png\r\nMillimetresPerPixelX=0.1\r\n"
                              "MillimetresPerPixelY=0.1\r\n");

    EXPECT_EQ(loadRegisterSettings(fallbacks).value(), loadRegisterSettings(empty).value());
    EXPECT_EQ(readPrintPlacement(fallbacks).value(), readPrintPlacement(empty).value());
    EXPECT_EQ(readCheckPictureSettings(fallbacks).value(), readCheckPictureSettings(empty).value());
    EXPECT_EQ(loadSignatureKeySuffix(folder.path()).value(), std::string(kDefaultSignatureKeySuffix));
    const auto mappings = loadStatementMappings(fallbacks).value();
    ASSERT_EQ(mappings.size(), 1U);
    StatementMapping fresh;
    fresh.name = "Bank";
    EXPECT_EQ(mappings.front(), fresh);
    // The export dialog applies its flags' fallbacks itself.
    const auto exported = loadExportSettings(fallbacks).value();
    EXPECT_EQ(exported.includeArchive, isOnFallback(setting::kExportIncludesArchive));
    EXPECT_EQ(exported.forSpreadsheets, isOnFallback(setting::kExportForSpreadsheets));
}
