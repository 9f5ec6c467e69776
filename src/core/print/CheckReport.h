// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/print/BandedReport.h"
#include "core/print/CheckExtraItems.h"

#include <string>
#include <vector>

namespace fernvale {

// The check form's report: Letter, portrait, no margins, and one detail band (996 by 438 pixels
// at the window's origin) holding one item per check field in field order: text items, and the
// picture item for the signature. The item of a field stands where the field's box stands.
class CheckReport {
public:
    static constexpr int kBandWidth = 996;
    static constexpr int kBandHeight = 438;
    static constexpr int kSignatureWidth = 91;
    static constexpr int kSignatureHeight = 31;

    CheckReport();
    // Wipes the loaded signature's pixels before their memory is given back.
    ~CheckReport();
    CheckReport(const CheckReport&) = delete;
    CheckReport& operator=(const CheckReport&) = delete;

    BandedReport& report() { return m_report; }
    const BandedReport& report() const { return m_report; }
    ReportBand& band() { return *m_band; }
    // The text item of a field; the signature field has none.
    TextItem& label(CheckFieldId field);
    const TextItem& label(CheckFieldId field) const;
    PictureItem& signature() { return *m_signature; }
    const PictureItem& signature() const { return *m_signature; }
    BandItem& item(CheckFieldId field);

    // A loaded signature: the picture item holds it, is shown, and takes the picture's own size,
    // so it prints pixel for pixel at the screen's scale like every other item.
    void loadSignature(Bitmap picture);
    // Drops a loaded signature: the item holds the placeholder at the marker's design size again,
    // and nothing of the picture loaded before, whose pixels are wiped. Loading wipes the
    // picture it replaces in the same way.
    void unloadSignature(Bitmap placeholder);

    // Places band item k at box k: text items at the box's left and top, the signature picture
    // immediately right of its marker box; the written amount item also takes box 4's width.
    void bindToBox(CheckFieldId field, const FieldBox& box);
    void bindToBoxes(const std::array<FieldBox, kCheckFieldCount>& boxes);

    // The layout's extra items, after the fields' items: one text item each, in its own font, with
    // its lower-left corner at the item's place (keepsBottom), showing extraItemLines. An item
    // with no lines (a payee without an address) is hidden.
    void placeExtraItems(const CheckExtraItems& items, const std::vector<std::string>& payeeAddress);
    std::size_t extraItemCount() const { return m_extraCount; }
    TextItem& extraItem(std::size_t index) { return *m_extras.at(index); }
    const TextItem& extraItem(std::size_t index) const { return *m_extras.at(index); }

    // The font of the verification text, which keeps it in every mode.
    static PrintFont verificationFont();

private:
    void wipeSignature();

    BandedReport m_report;
    ReportBand* m_band{nullptr};
    std::array<TextItem*, kCheckFieldCount> m_labels{};
    PictureItem* m_signature{nullptr};
    // Text items are never taken off the band: those past m_extraCount stay hidden.
    std::vector<TextItem*> m_extras;
    std::size_t m_extraCount{0};
};

// Puts a composed check on the band the way print mode shows it: positions from the settings,
// the texts (the written amount as fitted), checkFont on items 0 to 5 (the written amount in
// the size its fitting chose), and each item shown or hidden by the options. The verification text is used only when
// that switch is on. The extra items print the fixed texts and the payee's address lines.
void fillCheckForPrint(CheckReport& check, const CheckFormSettings& settings, const FontSpec& checkFont,
                       const ComposedCheck& composed, const std::string& verificationText,
                       const CheckExtraItems& extras = {}, const std::vector<std::string>& payeeAddress = {});

} // namespace fernvale
