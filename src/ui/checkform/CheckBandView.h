// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/print/CheckReport.h"

#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;

namespace fernvale {

// The check form's picture of the check, shared by print mode and the layout editor: the white
// band with one band item per check field (the page engine's report that Print prints) and the
// eight yellow field boxes over it. Its origin is the band's, so a box's position is its field's
// position in prefs.dat, and each band item stands where its field's box stands. The layout's
// extra items (fixed texts, the payee's address) have a yellow box each as well, whose lower-left
// corner is the item's place.
class CheckBandView : public QWidget {
    Q_OBJECT
public:
    explicit CheckBandView(QWidget* parent = nullptr);

    QWidget* band() const { return m_band; }
    QLabel* item(CheckFieldId field) const { return m_items[index(field)]; }
    QLineEdit* box(CheckFieldId field) const { return m_boxes[index(field)]; }
    // The field whose box the object is, or nothing.
    std::optional<CheckFieldId> fieldOfBox(const QObject* object) const;
    // The box (of a field or an extra item) the object is, or nullptr.
    QWidget* boxOf(QObject* object) const;
    // Every box gets the filter (the layout editor's dragging), extra items' boxes made later too.
    void setBoxFilter(QObject* filter);

    // The extra items: their boxes stand at their places, each band item with its box. The boxes
    // show while the field names do (the layout editor).
    void placeExtraItems(const CheckExtraItems& items);
    // The extra items with their boxes' places.
    CheckExtraItems extraItems() const;
    std::size_t extraItemCount() const { return m_extraItems.size(); }
    QLabel* extraBox(std::size_t index) const { return m_extraBoxes.at(index); }
    QLabel* extraItemLabel(std::size_t index) const { return m_extraLabels.at(index); }
    // The index of the extra item whose box the object is, or nothing.
    std::optional<std::size_t> extraOfBox(const QObject* object) const;
    void removeExtraItem(std::size_t index);
    CheckReport& report() { return m_report; }
    const CheckReport& report() const { return m_report; }

    // Puts every box at its place and its band item with it.
    void placeBoxes(const std::array<FieldBox, kCheckFieldCount>& boxes);
    std::array<FieldBox, kCheckFieldCount> boxPlaces() const;
    // Moves every box but `except` by the distance (the extra items' too), hidden ones as well, so
    // a box shown later is already in its shifted place; every band item follows its box.
    void moveBoxes(QPoint by, const QWidget* except = nullptr);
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
    // Print mode: the band shows the composed check as it prints (the extra items with the payee's
    // address) and every box is hidden; the boxes of the date, payee, amounts and memo hold their
    // texts.
    void showCheck(const ComposedCheck& check, const CheckFormSettings& settings, const FontSpec& checkFont,
                   const std::string& verification, const std::vector<std::string>& payeeAddress = {});
    // The verification pattern, which the verification box and item show until a check's
    // verification text replaces it.
    void showPattern(const std::string& pattern);
    // A loaded signature replaces the placeholder: the item shows it at its own size.
    void loadSignature(Bitmap picture);
    // Drops a loaded signature: the item shows the placeholder again.
    void unloadSignature();

    // A band item takes its box's position (and the written amount's its width).
    void bindItem(CheckFieldId field);
    // The same for a box of either kind.
    void bindBox(QWidget* box);
    void bindAllItems();
    void refreshAllItems();

private:
    static std::size_t index(CheckFieldId field) { return static_cast<std::size_t>(field); }
    // The item on screen shows what the report holds for it.
    void refreshItem(CheckFieldId field);
    void refreshExtraItems();
    // The extra items' band items stand where their boxes' lower-left corners are.
    void bindExtraItems(const std::vector<std::string>& payeeAddress = {});

    CheckReport m_report;
    QWidget* m_band{nullptr};
    std::array<QLabel*, kCheckFieldCount> m_items{};
    std::array<QLineEdit*, kCheckFieldCount> m_boxes{};
    CheckExtraItems m_extraItems; // their places are their boxes'
    std::vector<QLabel*> m_extraBoxes;
    std::vector<QLabel*> m_extraLabels;
    QObject* m_boxFilter{nullptr};
    bool m_namesShown{false};
};

} // namespace fernvale
