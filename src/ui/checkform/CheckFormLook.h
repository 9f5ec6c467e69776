// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/Colours.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace fernvale {

// The check form window's colours and the few kinds of control its panels are made of, shared by
// the band view, print mode, the layout editor and the preferences panel.
namespace CheckFormLook {

inline const QColor& kBackground = Colours::kEntry;
inline const QColor kPrintedBackground(224, 200, 120);
inline const QColor& kPanel = Colours::kPanel;
inline const QColor kSample(224, 208, 168);
inline const QColor& kNavy = Colours::kNavy;
inline const QColor kYellow(255, 255, 0);
inline const QColor kRed(255, 0, 0);

// A font of the window's 96-pixels-per-inch layout, for what stands on the check; the controls
// keep the desktop's font.
QFont screenFont(const char* family, int points);
void setBackground(QWidget* widget, const QColor& color);
// The text colour of an enabled control; a disabled one keeps the style's grey.
void setTextColor(QWidget* widget, const QColor& color);

// A flat button filling a panel of the editor's colour, as the check form's buttons look. The
// panel is the button's parent; show and hide the panel. The caption's accessible name is the
// caption unless `accessibleName` says more.
QPushButton* panelButton(QWidget* parent, const QString& caption, const QRect& panelGeometry,
                         const QColor& captionColor, const QString& accessibleName = {});
// The size of a button that shows `caption` in the widget's font, and at least `least`.
QSize buttonSizeFor(const QWidget* widget, const QString& caption, QSize least);
QLabel* navyLabel(QWidget* parent, const QString& text, int x, int y);
QCheckBox* navyCheckBox(QWidget* parent, const QString& text, int x, int y);

} // namespace CheckFormLook

} // namespace fernvale
