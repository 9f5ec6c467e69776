#pragma once

#include "check/CheckComposer.h"
#include "prefs/CheckFormSettings.h"
#include "print/TAlReport.h"

#include <string>

namespace fernvale {

// The check form's report AlReport1: Letter, portrait, no margins, and one detail band
// (tAlBandEnvelope, 996 by 438 pixels at the window's origin) holding the band items AlLabel0 to
// AlLabel5, AlImage6 and AlLabel7 in field order. Band item k stands where field box k stands.
class CheckReport {
public:
    static constexpr int kBandWidth = 996;
    static constexpr int kBandHeight = 438;
    static constexpr int kSignatureWidth = 91;
    static constexpr int kSignatureHeight = 31;

    CheckReport();
    CheckReport(const CheckReport&) = delete;
    CheckReport& operator=(const CheckReport&) = delete;

    TAlReport& report() { return m_report; }
    const TAlReport& report() const { return m_report; }
    tAlBand& band() { return *m_band; }
    // The text item of a field; the signature field has none.
    TAlLabel& label(CheckFieldId field);
    const TAlLabel& label(CheckFieldId field) const;
    tAlImage& signature() { return *m_signature; }
    const tAlImage& signature() const { return *m_signature; }
    tAlControl& item(CheckFieldId field);

    // Places band item k at box k: text items at the box's left and top, the signature picture
    // immediately right of its marker box; the written amount item also takes box 4's width.
    void bindToBox(CheckFieldId field, const FieldBox& box);
    void bindToBoxes(const std::array<FieldBox, kCheckFieldCount>& boxes);

    // The font of the verification text, which keeps it in every mode.
    static PrintFont verificationFont();

private:
    TAlReport m_report;
    tAlBand* m_band{nullptr};
    std::array<TAlLabel*, kCheckFieldCount> m_labels{};
    tAlImage* m_signature{nullptr};
};

// Puts a composed check on the band the way print mode shows it: positions from the settings,
// the texts (the written amount as fitted), checkFont on items 0 to 5, and each item shown or
// hidden by the options. The verification text is used only when that switch is on.
void fillCheckForPrint(CheckReport& check, const CheckFormSettings& settings, const FontSpec& checkFont,
                       const ComposedCheck& composed, const std::string& verificationText);

} // namespace fernvale
