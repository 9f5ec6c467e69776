// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/upkeep/PrinterChoices.h"

#include "core/legend/ExportSettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace fernvale;

// Each window keeps its own choice; a printer after a file (and the reverse) leaves one key, and
// the rest of the file stays as it was.
TEST(PrinterChoices, EachWindowKeepsItsLastPrinterOrFile) {
    // Each test writes into its own temporary folder, so the settings file starts from nothing.
    test::TempFolder folder;
    const auto file = folder / "Fernvale.ini";
    // A file with another section already in it. Saving must add the printer keys without touching
    // [Main].
    folder.write("Fernvale.ini", "[Main]\r\nLeft=10\r\n");
    // Nothing has been saved for this window yet, so no choice comes back.
    EXPECT_FALSE(loadPrinterChoice(file, kCheckFormPrinter));

    ASSERT_TRUE(savePrinterChoice(file, kCheckFormPrinter, PrinterChoice{"Office", ""}));
    // The path holds UTF-8 bytes, and it must read back byte for byte.
    ASSERT_TRUE(savePrinterChoice(file, kLegendPrinter, PrinterChoice{"", "/home/ann/legend \xC3\xA9t\xC3\xA9.pdf"}));
    EXPECT_EQ(loadPrinterChoice(file, kCheckFormPrinter), (PrinterChoice{"Office", ""}));
    EXPECT_EQ(loadPrinterChoice(file, kLegendPrinter), (PrinterChoice{"", "/home/ann/legend \xC3\xA9t\xC3\xA9.pdf"}));
    EXPECT_FALSE(loadPrinterChoice(file, kEnvelopePrinter));

    // Switching this window from a printer to a file removes its printer key and appends the file
    // key. That is why CheckFormFile ends up after LegendFile, and why [Printers] follows [Main]
    // after a blank line.
    ASSERT_TRUE(savePrinterChoice(file, kCheckFormPrinter, PrinterChoice{"", "/tmp/check.pdf"}));
    EXPECT_EQ(folder.read("Fernvale.ini"), "[Main]\r\nLeft=10\r\n\r\n[Printers]\r\n"
                                           "LegendFile=/home/ann/legend \xC3\xA9t\xC3\xA9.pdf\r\n"
                                           "CheckFormFile=/tmp/check.pdf\r\n");

    // Neither or both, or a line break, is no choice: refused, nothing written.
    const std::string before = folder.read("Fernvale.ini");
    EXPECT_FALSE(savePrinterChoice(file, kCheckFormPrinter, PrinterChoice{}));
    EXPECT_FALSE(savePrinterChoice(file, kCheckFormPrinter, PrinterChoice{"Office", "/tmp/x.pdf"}));
    EXPECT_FALSE(savePrinterChoice(file, kCheckFormPrinter, PrinterChoice{"", "/tmp/a\r\nEvil=1"}));
    EXPECT_EQ(folder.read("Fernvale.ini"), before);
    // A file holding both keys (edited by hand) gives no choice rather than a guess.
    folder.write("Fernvale.ini", "[Printers]\r\nEnvelopePrinter=A\r\nEnvelopeFile=/tmp/b.pdf\r\n");
    EXPECT_FALSE(loadPrinterChoice(file, kEnvelopePrinter));
}

TEST(ExportSettings, TheDialogsChoicesReadBackAndOnlyTheSetOnesAreWritten) {
    test::TempFolder folder;
    const auto file = folder / "Fernvale.ini";
    // A missing file is no error; it loads as default settings with nothing set.
    auto loaded = loadExportSettings(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, ExportSettings{});

    ExportSettings exportChoice;
    exportChoice.exportFile = "/home/ann/register.csv";
    exportChoice.includeArchive = true;
    exportChoice.forSpreadsheets = false;
    ASSERT_TRUE(saveExportSettings(file, exportChoice));
    // Only the Positive Pay file is set here. Saving it must leave the export dialog's earlier
    // keys in place, which the reads below check.
    ExportSettings payChoice;
    payChoice.positivePayFile = "/home/ann/issue.csv";
    ASSERT_TRUE(saveExportSettings(file, payChoice));
    loaded = loadExportSettings(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->exportFile, exportChoice.exportFile);
    EXPECT_EQ(loaded->includeArchive, std::optional<bool>(true));
    EXPECT_EQ(loaded->forSpreadsheets, std::optional<bool>(false));
    EXPECT_EQ(loaded->positivePayFile, payChoice.positivePayFile);

    ExportSettings broken;
    // A line break in a value is refused, and the file stays as it was.
    broken.exportFile = "a\nb";
    const std::string before = folder.read("Fernvale.ini");
    EXPECT_FALSE(saveExportSettings(file, broken));
    EXPECT_EQ(folder.read("Fernvale.ini"), before);
}
