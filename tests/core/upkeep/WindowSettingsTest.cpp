// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/upkeep/WindowSettings.h"

#include <gtest/gtest.h>
#include <set>

using namespace fernvale;

namespace {

// A settings file as an older installation wrote it: every key of both windows, each with a
// value of its own, so that a key read into the wrong field shows.
const char* const kOlderSettingsFile = "[Form1]\r\n"
                                       "Top=110\r\n"
                                       "Left=220\r\n"
                                       "Width=884\r\n"
                                       "Height=473\r\n"
                                       "ComboBox1.Text=Caf\xe9 Lumi\xe8re\r\n"
                                       "CurrencyEdit1.Text=12.34\r\n"
                                       "Edit1.Text=Lunch\r\n"
                                       "Edit2.Text=03/05/2004\r\n"
                                       "Edit3.Text=1042\r\n"
                                       "Edit4.Text=my secret phrase\r\n"
                                       "ChkForm1.Checked=TRUE\r\n"
                                       "Company1.Checked=FALSE\r\n"
                                       "Prefs1.Checked=TRUE\r\n"
                                       "Help1.Checked=FALSE\r\n"
                                       "OT1.Checked=TRUE\r\n"
                                       "Includeacc1.Checked=FALSE\r\n"
                                       "IncludeMD5inlegend1.Checked=TRUE\r\n"
                                       "Convertalignmentparameters1.Checked=FALSE\r\n"
                                       "XPHelpfile1.Checked=TRUE\r\n"
                                       "AddL2.Checked=FALSE\r\n"
                                       "AddDL1.Checked=TRUE\r\n"
                                       "AddwithdrawallineL1.Checked=FALSE\r\n"
                                       "InsertalineL1.Checked=TRUE\r\n"
                                       "DeleteL1.Checked=FALSE\r\n"
                                       "ClrL1.Checked=TRUE\r\n"
                                       "CptToClipL1.Checked=FALSE\r\n"
                                       "PastToClpL1.Checked=TRUE\r\n"
                                       "PDateL1.Checked=FALSE\r\n"
                                       "PrintfontsizeL1.Checked=TRUE\r\n"
                                       "N8L1.Checked=FALSE\r\n"
                                       "N10L1.Checked=TRUE\r\n"
                                       "N12L1.Checked=FALSE\r\n"
                                       "BoldfontL1.Checked=TRUE\r\n"
                                       "[Form4]\r\n"
                                       "Top=330\r\n"
                                       "Left=440\r\n"
                                       "Width=276\r\n"
                                       "Height=512\r\n"
                                       "ComboBox1.Text=J\xfcrgen M\xfcller\r\n"
                                       "CheckBox1.Checked=TRUE\r\n"
                                       "CheckBox2.Checked=FALSE\r\n"
                                       "CheckBox3.Checked=TRUE\r\n"
                                       "RadioButton1.Checked=FALSE\r\n"
                                       "RadioButton2.Checked=TRUE\r\n"
                                       "umNumberEdit1.Text=455\r\n"
                                       "umNumberEdit2.Text=345\r\n"
                                       "Updateaddresses1.Checked=TRUE\r\n";

// ProfileFile::parse returns an optional-like result. A failed parse is recorded as a test
// failure, and an empty ProfileFile is returned so that the test can go on to its own checks.
ProfileFile parsed(std::string_view bytes) {
    auto profile = ProfileFile::parse(bytes);
    EXPECT_TRUE(profile);
    return profile ? std::move(*profile) : ProfileFile{};
}

} // namespace

// Every value in kOlderSettingsFile differs from its neighbours, so comparing whole structs
// catches any key that is read into the wrong field.
TEST(WindowSettings, ReadsEveryKeyAnOlderInstallationWrote) {
    const ProfileFile profile = parsed(kOlderSettingsFile);

    MainWindowSettings main;
    // The placement aggregate runs left, top, width, height, maximized. Left=220 and Top=110
    // therefore land as 220, 110, and with no Maximized key the last member stays empty.
    main.placement = {220, 110, 884, 473, std::nullopt};
    main.payeeText = "Caf\xe9 Lumi\xe8re";
    main.amountText = "12.34";
    main.memoText = "Lunch";
    main.dateText = "03/05/2004";
    main.checkNumberText = "1042";
    // Menu keys map by position rather than by name. For example, ChkForm1 maps to
    // formItemChecked, OT1 to stayOnTopItemChecked, Includeacc1 to includeMemoInLegend, ClrL1 to
    // deleteBlankLinesItemChecked, and N8L1, N10L1, N12L1 to the three print font sizes.
    main.formItemChecked = true;
    main.companyItemChecked = false;
    main.prefsItemChecked = true;
    main.helpItemChecked = false;
    main.stayOnTopItemChecked = true;
    main.includeMemoInLegend = false;
    main.includeMd5InLegend = true;
    main.convertAlignmentItemChecked = false;
    main.xpHelpItemChecked = true;
    main.addLineItemChecked = false;
    main.addDepositLineItemChecked = true;
    main.addWithdrawalLineItemChecked = false;
    main.insertLineItemChecked = true;
    main.deleteHighlightedLineItemChecked = false;
    main.deleteBlankLinesItemChecked = true;
    main.copyFocusedItemChecked = false;
    main.pasteFocusedItemChecked = true;
    main.pasteDateItemChecked = false;
    main.printFontSizeItemChecked = true;
    main.printFontSize8 = false;
    main.printFontSize10 = true;
    main.printFontSize12 = false;
    main.printBoldFont = true;
    // Edit4.Text is in the file but sets none of the fields on main, so this equality also shows
    // the value lands in no field that operator== compares.
    EXPECT_EQ(loadMainWindowSettings(profile), main);

    EnvelopeWindowSettings envelope;
    // In [Form4] the keys map as follows: CheckBox1 to printSendToAddress, CheckBox2 to
    // printReturnAddress, CheckBox3 to printLandscape, RadioButton1 and RadioButton2 to the large
    // and small envelope, and umNumberEdit1 and umNumberEdit2 to their centre texts.
    envelope.placement = {440, 330, 276, 512, std::nullopt};
    envelope.addressListText = "J\xfcrgen M\xfcller";
    envelope.printSendToAddress = true;
    envelope.printReturnAddress = false;
    envelope.printLandscape = true;
    envelope.largeEnvelope = false;
    envelope.smallEnvelope = true;
    envelope.largeEnvelopeCentreText = "455";
    envelope.smallEnvelopeCentreText = "345";
    envelope.updateAddressesItemChecked = true;
    EXPECT_EQ(loadEnvelopeWindowSettings(profile), envelope);
}

// storedWindowKeys is the table of section and key pairs that the store functions write, in order.
// A duplicate makes insert's second member false, and Edit4.Text must appear in no section.
TEST(WindowSettings, TheTableNamesEachKeyOnceAndNeverThePassphrase) {
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& entry : storedWindowKeys()) {
        SCOPED_TRACE(std::string(entry.section) + "/" + entry.key);
        // The check compares section and key as exact strings, so two entries that differ only in
        // case would both pass here.
        EXPECT_TRUE(seen.insert({entry.section, entry.key}).second);
        EXPECT_NE(std::string(entry.key), "Edit4.Text");
    }
}

// Only fields that hold a value are written, and keys follow the table's order rather than the
// order of the struct. Top comes before Left even though the placement gives left first.
TEST(WindowSettings, WritesIntoAnEmptyFileInTableOrder) {
    MainWindowSettings main;
    // Left is 0 and top is -20. A 0 is written as it stands, even though loading a stored 0 gives
    // back the design place.
    main.placement = {0, -20, 884, 473, false};
    main.memoText = "Rent";
    // An empty amount writes no CurrencyEdit1.Text key, as the expected text shows.
    main.amountText = "";
    main.includeMemoInLegend = true;
    main.printFontSize12 = false;
    EnvelopeWindowSettings envelope;
    // Maximized is written as TRUE or FALSE, in upper case, because that is the only spelling the
    // loader accepts.
    envelope.placement = {440, 330, 276, 512, true};
    envelope.smallEnvelope = true;
    envelope.smallEnvelopeCentreText = "338";

    // Starting from an empty ProfileFile, each store appends its own section, and serialize puts a
    // blank line between the two new sections.
    ProfileFile profile;
    storeMainWindowSettings(main, profile);
    storeEnvelopeWindowSettings(envelope, profile);
    EXPECT_EQ(profile.serialize(), "[Form1]\r\n"
                                   "Top=-20\r\n"
                                   "Left=0\r\n"
                                   "Width=884\r\n"
                                   "Height=473\r\n"
                                   "Maximized=FALSE\r\n"
                                   "Edit1.Text=Rent\r\n"
                                   "Includeacc1.Checked=TRUE\r\n"
                                   "N12L1.Checked=FALSE\r\n"
                                   "\r\n"
                                   "[Form4]\r\n"
                                   "Top=330\r\n"
                                   "Left=440\r\n"
                                   "Width=276\r\n"
                                   "Height=512\r\n"
                                   "Maximized=TRUE\r\n"
                                   "RadioButton2.Checked=TRUE\r\n"
                                   "umNumberEdit2.Text=338\r\n");
}

// Storing into a parsed file updates known keys in place and keeps unknown keys and other
// sections. It removes Form1's passphrase key even when it is written as edit4.text, while the
// Edit4.Text under [Printing] stays.
TEST(WindowSettings, SavingKeepsOtherSettingsAndDropsThePassphrase) {
    ProfileFile profile = parsed("[Form1]\r\n"
                                 "Top=1\r\n"
                                 "Edit1.Text=Old memo\r\n"
                                 "edit4.text=my secret phrase\r\n"
                                 "Unknown.Checked=TRUE\r\n"
                                 "[Printing]\r\n"
                                 "Paper=A4\r\n"
                                 "Edit4.Text=not the passphrase box\r\n");
    MainWindowSettings main;
    main.placement.top = 2;
    main.memoText = ""; // an empty box keeps the stored memo
    storeMainWindowSettings(main, profile);
    // The parsed file had no blank line before [Printing], and none is added, so the layout of
    // existing text is kept.
    EXPECT_EQ(profile.serialize(), "[Form1]\r\n"
                                   "Top=2\r\n"
                                   "Edit1.Text=Old memo\r\n"
                                   "Unknown.Checked=TRUE\r\n"
                                   "[Printing]\r\n"
                                   "Paper=A4\r\n"
                                   "Edit4.Text=not the passphrase box\r\n");
    // The memo that was left in the file still loads back as the window's memo.
    EXPECT_EQ(loadMainWindowSettings(profile).memoText, "Old memo");
}

// Section and key names match in any case ([form1], top, LEFT), but values must convert exactly.
// Lowercase "true", "yes" and "1" are not booleans, "12a" and "-5" are not centre values, and a
// width of 0 or a height of -5 is rejected.
TEST(WindowSettings, ValuesThatDoNotConvertKeepTheDesignValue) {
    const ProfileFile profile = parsed("[form1]\r\n"
                                       "top=abc\r\n"
                                       "LEFT=0\r\n"
                                       "Width=0\r\n"
                                       "Height=-5\r\n"
                                       "Maximized=yes\r\n"
                                       "Includeacc1.Checked=true\r\n"
                                       "IncludeMD5inlegend1.Checked=FALSE\r\n"
                                       "Edit1.Text=\r\n"
                                       "[Form4]\r\n"
                                       "umNumberEdit1.Text=12a\r\n"
                                       "umNumberEdit2.Text=-5\r\n"
                                       "CheckBox3.Checked=1\r\n");
    const MainWindowSettings main = loadMainWindowSettings(profile);
    EXPECT_EQ(main.placement.top, std::nullopt);
    EXPECT_EQ(main.placement.left, std::nullopt); // a stored 0 leaves the design left
    EXPECT_EQ(main.placement.width, std::nullopt);
    EXPECT_EQ(main.placement.height, std::nullopt);
    EXPECT_EQ(main.placement.isMaximized, std::nullopt);
    EXPECT_EQ(main.includeMemoInLegend, std::nullopt);
    EXPECT_EQ(main.includeMd5InLegend, false);
    // An empty Edit1.Text loads as no memo rather than an empty one.
    EXPECT_EQ(main.memoText, std::nullopt);
    const EnvelopeWindowSettings envelope = loadEnvelopeWindowSettings(profile);
    EXPECT_EQ(envelope.largeEnvelopeCentreText, std::nullopt);
    EXPECT_EQ(envelope.smallEnvelopeCentreText, std::nullopt);
    EXPECT_EQ(envelope.printLandscape, std::nullopt);

    // A file with no keys gives every field empty, equal to a default-constructed struct.
    EXPECT_EQ(loadMainWindowSettings(ProfileFile{}), MainWindowSettings{});
    EXPECT_EQ(loadEnvelopeWindowSettings(ProfileFile{}), EnvelopeWindowSettings{});
}

// A stored 0 leaves the design place, as older installations read it; any other position,
// negative ones on a screen left of or above the first, is restored.
TEST(WindowSettings, APositionOfZeroLeavesTheDesignPlace) {
    // Negative positions are kept, so Top=-20 is restored. Only an exact 0 falls back to the
    // design place, separately for top and for left.
    const ProfileFile profile = parsed("[Form1]\r\nTop=-20\r\nLeft=0\r\n[Form4]\r\nTop=0\r\nLeft=7\r\n");
    const MainWindowSettings main = loadMainWindowSettings(profile);
    EXPECT_EQ(main.placement.top, -20);
    EXPECT_EQ(main.placement.left, std::nullopt);
    const EnvelopeWindowSettings envelope = loadEnvelopeWindowSettings(profile);
    EXPECT_EQ(envelope.placement.top, std::nullopt);
    EXPECT_EQ(envelope.placement.left, 7);
}

// A value that cannot be stored is skipped on its own, while the rest of the same call is still
// written. A memo holding "\r\n" leaves "Old memo", and "4x0" leaves 460 in place.
TEST(WindowSettings, AValueThatCannotBeStoredIsSkippedAlone) {
    ProfileFile profile = parsed("[Form1]\r\nEdit1.Text=Old memo\r\n[Form4]\r\numNumberEdit1.Text=460\r\n");
    MainWindowSettings main;
    main.memoText = "two\r\nlines";
    main.checkNumberText = "1043";
    storeMainWindowSettings(main, profile);
    EnvelopeWindowSettings envelope;
    envelope.largeEnvelopeCentreText = "4x0";
    envelope.printLandscape = false;
    storeEnvelopeWindowSettings(envelope, profile);
    // Edit3.Text and CheckBox3.Checked were not in the file, so each is appended at the end of its
    // own section.
    EXPECT_EQ(profile.serialize(), "[Form1]\r\n"
                                   "Edit1.Text=Old memo\r\n"
                                   "Edit3.Text=1043\r\n"
                                   "[Form4]\r\n"
                                   "umNumberEdit1.Text=460\r\n"
                                   "CheckBox3.Checked=FALSE\r\n");
}
