// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/print/CheckReport.h"

#include <QWidget>
#include <array>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;

namespace fernvale {

// The check form's picture of the check, shared by print mode and the layout editor: the white
// band with one band item per check field (the page engine's report that Print prints) and the
// eight yellow field boxes over it. Its origin is the band's, so a box's position is its field's
// position in prefs.dat, and each band item stands where its field's box stands.
class CheckBandView : public QWidget {
    Q_OBJECT
public:
    explicit CheckBandView(QWidget* parent = nullptr);

    QWidget* band() const { return m_band; }
    QLabel* item(CheckFieldId field) const { return m_items[index(field)]; }
    QLineEdit* box(CheckFieldId field) const { return m_boxes[index(field)]; }
    // The field whose box the object is, or nothing.
    std::optional<CheckFieldId> fieldOfBox(const QObject* object) const;
    CheckReport& report() { return m_report; }
    const CheckReport& report() const { return m_report; }

    // Puts every box at its place and its band item with it.
    void placeBoxes(const std::array<FieldBox, kCheckFieldCount>& boxes);
    std::array<FieldBox, kCheckFieldCount> boxPlaces() const;
    // Moves the boxes of all fields but `except` by the distance, hidden ones too, so a box shown
    // later is already in its shifted place; every band item follows its box.
    void moveBoxes(QPoint by, std::optional<CheckFieldId> except = std::nullopt);
    // The written amount length: the width of the written amount's box and of its band item.
    void setWrittenAmountLength(int pixels);
    // Shows or hides a field's box and its band item together (the option switches).
    void setFieldShown(CheckFieldId field, bool shown);

    // The layout editor's look: the boxes (the signature marker's included) show the field names
    // in the box fonts, and the band items take the same names and fonts. The check number box
    // keeps its visibility: the window shows it as "Print Check No" says.
    void showFieldNames();
    // After the layout editor: the check texts' boxes and items take the check font, the
    // verification box and item the verification font.
    void useCheckFont(const FontSpec& checkFont);
    // Print mode: the band shows the composed check as it prints and every box is hidden; the
    // boxes of the date, payee, amounts and memo hold their texts.
    void showCheck(const ComposedCheck& check, const CheckFormSettings& settings, const FontSpec& checkFont,
                   const std::string& verification);
    // The verification pattern, which the verification box and item show until a check's
    // verification text replaces it.
    void showPattern(const std::string& pattern);
    // A loaded signature replaces the placeholder: the item shows it at its own size.
    void loadSignature(Bitmap picture);
    // Drops a loaded signature: the item shows the placeholder again.
    void unloadSignature();

    // A band item takes its box's position (and the written amount's its width).
    void bindItem(CheckFieldId field);
    void bindAllItems();
    void refreshAllItems();

private:
    static std::size_t index(CheckFieldId field) { return static_cast<std::size_t>(field); }
    // The item on screen shows what the report holds for it.
    void refreshItem(CheckFieldId field);

    CheckReport m_report;
    QWidget* m_band{nullptr};
    std::array<QLabel*, kCheckFieldCount> m_items{};
    std::array<QLineEdit*, kCheckFieldCount> m_boxes{};
};

} // namespace fernvale
