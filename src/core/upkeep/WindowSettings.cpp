// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/upkeep/WindowSettings.h"

#include <array>
#include <string_view>
#include <type_traits>

namespace fernvale {
namespace {

using Form = StoredValueForm;
using Main = MainWindowSettings;
using Envelope = EnvelopeWindowSettings;
using Placement = WindowPlacement;

// The one table between Fernvale.ini and the windows' settings. A key is a control's name, a
// full stop and the property's name, as older installations wrote them; "Maximized" is
// Fernvale's own addition.
constexpr std::array kStoredWindowKeys = std::to_array<StoredWindowKey>({
    {"Form1", "Top", Form::Position, &Placement::top},
    {"Form1", "Left", Form::Position, &Placement::left},
    {"Form1", "Width", Form::Size, &Placement::width},
    {"Form1", "Height", Form::Size, &Placement::height},
    {"Form1", "Maximized", Form::Flag, &Placement::isMaximized},
    {"Form1", "ComboBox1.Text", Form::Text, &Main::payeeText},
    {"Form1", "CurrencyEdit1.Text", Form::Text, &Main::amountText},
    {"Form1", "Edit1.Text", Form::Text, &Main::memoText},
    {"Form1", "Edit2.Text", Form::Text, &Main::dateText},
    {"Form1", "Edit3.Text", Form::Text, &Main::checkNumberText},
    {"Form1", "ChkForm1.Checked", Form::Flag, &Main::formItemChecked},
    {"Form1", "Company1.Checked", Form::Flag, &Main::companyItemChecked},
    {"Form1", "Prefs1.Checked", Form::Flag, &Main::prefsItemChecked},
    {"Form1", "Help1.Checked", Form::Flag, &Main::helpItemChecked},
    {"Form1", "OT1.Checked", Form::Flag, &Main::stayOnTopItemChecked},
    {"Form1", "Includeacc1.Checked", Form::Flag, &Main::includeMemoInLegend},
    {"Form1", "IncludeMD5inlegend1.Checked", Form::Flag, &Main::includeMd5InLegend},
    {"Form1", "Convertalignmentparameters1.Checked", Form::Flag, &Main::convertAlignmentItemChecked},
    {"Form1", "XPHelpfile1.Checked", Form::Flag, &Main::xpHelpItemChecked},
    {"Form1", "AddL2.Checked", Form::Flag, &Main::addLineItemChecked},
    {"Form1", "AddDL1.Checked", Form::Flag, &Main::addDepositLineItemChecked},
    {"Form1", "AddwithdrawallineL1.Checked", Form::Flag, &Main::addWithdrawalLineItemChecked},
    {"Form1", "InsertalineL1.Checked", Form::Flag, &Main::insertLineItemChecked},
    {"Form1", "DeleteL1.Checked", Form::Flag, &Main::deleteHighlightedLineItemChecked},
    {"Form1", "ClrL1.Checked", Form::Flag, &Main::deleteBlankLinesItemChecked},
    {"Form1", "CptToClipL1.Checked", Form::Flag, &Main::copyFocusedItemChecked},
    {"Form1", "PastToClpL1.Checked", Form::Flag, &Main::pasteFocusedItemChecked},
    {"Form1", "PDateL1.Checked", Form::Flag, &Main::pasteDateItemChecked},
    {"Form1", "PrintfontsizeL1.Checked", Form::Flag, &Main::printFontSizeItemChecked},
    {"Form1", "N8L1.Checked", Form::Flag, &Main::printFontSize8},
    {"Form1", "N10L1.Checked", Form::Flag, &Main::printFontSize10},
    {"Form1", "N12L1.Checked", Form::Flag, &Main::printFontSize12},
    {"Form1", "BoldfontL1.Checked", Form::Flag, &Main::printBoldFont},

    {"Form4", "Top", Form::Position, &Placement::top},
    {"Form4", "Left", Form::Position, &Placement::left},
    {"Form4", "Width", Form::Size, &Placement::width},
    {"Form4", "Height", Form::Size, &Placement::height},
    {"Form4", "Maximized", Form::Flag, &Placement::isMaximized},
    {"Form4", "ComboBox1.Text", Form::Text, &Envelope::addressListText},
    {"Form4", "CheckBox1.Checked", Form::Flag, &Envelope::printSendToAddress},
    {"Form4", "CheckBox2.Checked", Form::Flag, &Envelope::printReturnAddress},
    {"Form4", "CheckBox3.Checked", Form::Flag, &Envelope::printLandscape},
    {"Form4", "RadioButton1.Checked", Form::Flag, &Envelope::largeEnvelope},
    {"Form4", "RadioButton2.Checked", Form::Flag, &Envelope::smallEnvelope},
    {"Form4", "umNumberEdit1.Text", Form::Digits, &Envelope::largeEnvelopeCentreText},
    {"Form4", "umNumberEdit2.Text", Form::Digits, &Envelope::smallEnvelopeCentreText},
    {"Form4", "Updateaddresses1.Checked", Form::Flag, &Envelope::updateAddressesItemChecked},
});

// Each entry's field must belong to its section's window and suit its value form.
constexpr bool isConsistent(const StoredWindowKey& entry) {
    const std::string_view section = entry.section;
    const bool isMain = section == kMainWindowSection;
    const bool isEnvelope = section == kEnvelopeWindowSection;
    // The index follows the order of StoredWindowKey::Field's alternatives. 0 and 1 are placement
    // int and bool, 2 and 3 are main window text and flag, 4 and 5 are envelope text and flag.
    // Reordering that variant means renumbering these cases.
    switch (entry.field.index()) {
    case 0:
        // Placement fields fit either section. Their int fields take only Position or Size, so a
        // Flag or Text form on Top or Width is rejected.
        return (isMain || isEnvelope) && (entry.form == Form::Position || entry.form == Form::Size);
    case 1:
        return (isMain || isEnvelope) && entry.form == Form::Flag;
    case 2:
        return isMain && entry.form == Form::Text;
    case 3:
        return isMain && entry.form == Form::Flag;
    case 4:
        // Digits is accepted only for envelope texts; the main window's texts must be plain Text.
        return isEnvelope && (entry.form == Form::Text || entry.form == Form::Digits);
    case 5:
        return isEnvelope && entry.form == Form::Flag;
    // Six alternatives exist, so this case is reached only if the variant grows without this
    // switch.
    default:
        return false;
    }
}

// Evaluated at compile time through the static_assert below. A row such as {"Form4",
// "ComboBox1.Text", Form::Text, &Main::payeeText} stops the build instead of writing into the
// wrong window.
constexpr bool isConsistent(std::span<const StoredWindowKey> table) {
    for (const auto& entry : table)
        if (!isConsistent(entry))
            return false;
    return true;
}
static_assert(isConsistent(kStoredWindowKeys), "a stored key's field does not fit its section or value form");

// These keys are never read; storeSettings only removes them from their section.
constexpr std::array kRetiredWindowKeys = std::to_array<RetiredWindowKey>({
    {"Form1", "Edit4.Text"},
});

// An empty text is not digits, so readValue treats "" in a Digits key as absent. Any byte outside
// '0' to '9', including a sign or a decimal point, also fails.
bool isDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Declared only. The specialisations below cover int, bool and std::string, the value types of
// Field's optionals, so loadSettings always finds one.
template <class Value> std::optional<Value> readValue(const ProfileFile& profile, const StoredWindowKey& entry);

template <> std::optional<int> readValue<int>(const ProfileFile& profile, const StoredWindowKey& entry) {
    // A missing or unconvertible key comes back empty and passes through. For example, Top=0 reads
    // as absent, Left=-20 is kept for a Position, and Width=-5 or Width=0 reads as absent for a
    // Size.
    const auto value = profile.integer(entry.section, entry.key);
    // A stored 0 leaves the design value in place, as older installations read their files: a
    // window saved at the screen's left or top edge reopens at its design place.
    if (value && (*value == 0 || (entry.form == Form::Size && *value < 0)))
        return std::nullopt;
    return value;
}

template <> std::optional<bool> readValue<bool>(const ProfileFile& profile, const StoredWindowKey& entry) {
    return profile.boolean(entry.section, entry.key);
}

template <>
std::optional<std::string> readValue<std::string>(const ProfileFile& profile, const StoredWindowKey& entry) {
    // Empty text reads as absent for both forms. A Digits key holding "12a" also reads as absent,
    // while "12" is kept.
    auto value = profile.text(entry.section, entry.key);
    if (!value || value->empty() || (entry.form == Form::Digits && !isDigits(*value)))
        return std::nullopt;
    return value;
}

void writeValue(ProfileFile& profile, const StoredWindowKey& entry, const std::optional<int>& value) {
    // Size writes only values above 0, mirroring readValue. A Position writes any value, 0
    // included, which then reads back as absent.
    if (value && (entry.form != Form::Size || *value > 0))
        (void)profile.setInteger(entry.section, entry.key, *value); // the table's names are valid ones
}

void writeValue(ProfileFile& profile, const StoredWindowKey& entry, const std::optional<bool>& value) {
    if (value)
        (void)profile.setBoolean(entry.section, entry.key, *value); // the table's names are valid ones
}

void writeValue(ProfileFile& profile, const StoredWindowKey& entry, const std::optional<std::string>& value) {
    // A Digits value with any non-digit, such as "4.5", is skipped here. Every other value is
    // handed to setText.
    if (value && (entry.form != Form::Digits || isDigits(*value) || value->empty()))
        (void)profile.setText(entry.section, entry.key, *value); // refusals skip this value alone
}

// The member pointer's class tells which window a field belongs to; placement fields belong to
// whichever window's section the entry names.
template <class Settings, class Visit>
void visitField(Settings& settings, const StoredWindowKey::Field& field, Visit&& visit) {
    // Each alternative is tried against Settings& (which is const when storing), then against
    // WindowPlacement&. A pointer into the other window's class matches neither branch and is
    // ignored. Table rows never reach that case, because callers filter by section and
    // isConsistent ties sections to classes.
    std::visit(
        [&](auto pointer) {
            using Pointer = decltype(pointer);
            if constexpr (std::is_invocable_v<Pointer, Settings&>)
                visit(settings.*pointer);
            else if constexpr (std::is_invocable_v<Pointer, WindowPlacement&>)
                visit(settings.placement.*pointer);
        },
        field);
}

// Starts from empty fields, so a field with no row in this section stays empty. For each matching
// row, the field's optional value_type picks the readValue specialisation, and the field is
// overwritten whether or not a value was found.
template <class Settings> Settings loadSettings(const ProfileFile& profile, std::string_view section) {
    Settings settings;
    for (const auto& entry : kStoredWindowKeys) {
        if (section != entry.section)
            continue;
        visitField(settings, entry.field, [&](auto& field) {
            using Value = typename std::remove_reference_t<decltype(field)>::value_type;
            field = readValue<Value>(profile, entry);
        });
    }
    return settings;
}

// Rows are written in table order, then the section's retired keys are removed. Storing Form1
// therefore always drops Edit4.Text, even when no field holds a value.
template <class Settings> void storeSettings(const Settings& settings, ProfileFile& profile, std::string_view section) {
    for (const auto& entry : kStoredWindowKeys)
        if (section == entry.section)
            visitField(settings, entry.field, [&](const auto& field) { writeValue(profile, entry, field); });
    for (const auto& retired : kRetiredWindowKeys)
        if (section == retired.section)
            profile.remove(retired.section, retired.key);
}

} // namespace

// The tables are static constexpr arrays, so the spans stay valid for the program's whole run.
std::span<const StoredWindowKey> storedWindowKeys() {
    return kStoredWindowKeys;
}

std::span<const RetiredWindowKey> retiredWindowKeys() {
    return kRetiredWindowKeys;
}

// The section name must be the one that belongs to the settings type. Otherwise only the placement
// rows of the named section would apply.
MainWindowSettings loadMainWindowSettings(const ProfileFile& profile) {
    return loadSettings<MainWindowSettings>(profile, kMainWindowSection);
}

EnvelopeWindowSettings loadEnvelopeWindowSettings(const ProfileFile& profile) {
    return loadSettings<EnvelopeWindowSettings>(profile, kEnvelopeWindowSection);
}

void storeMainWindowSettings(const MainWindowSettings& settings, ProfileFile& profile) {
    storeSettings(settings, profile, kMainWindowSection);
}

void storeEnvelopeWindowSettings(const EnvelopeWindowSettings& settings, ProfileFile& profile) {
    storeSettings(settings, profile, kEnvelopeWindowSection);
}

} // namespace fernvale
