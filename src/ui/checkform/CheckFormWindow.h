#pragma once

#include "check/CheckComposer.h"
#include "prefs/CheckFormSettings.h"

#include <QWidget>
#include <array>

class QLabel;

namespace fernvale {

// "Print Draft": the check form. The white band shows each check text at its aligned place,
// at the printed scale; the preference lines set the positions, fonts and options.
class CheckFormWindow : public QWidget {
    Q_OBJECT
public:
    // lines: the program's preference lines, applied now (line 17 gets the installed spelling).
    CheckFormWindow(PreferenceLines& lines, const FontLookup& findFont, QWidget* parent = nullptr);

    const CheckFormSettings& settings() const { return m_settings; }
    // The font of the check texts: line 17 at the size box's size.
    FontSpec checkFont() const { return checkTextFont(m_lines, m_settings); }

    // Puts a composed check into the band items and shows the window without blocking.
    void showComposed(const ComposedCheck& check);

    QLabel* item(CheckFieldId field) const { return m_items[std::size_t(field)]; }

private:
    void placeItems();

    PreferenceLines& m_lines;
    CheckFormSettings m_settings;
    QWidget* m_band;
    std::array<QLabel*, kCheckFieldCount> m_items{};
};

} // namespace fernvale
