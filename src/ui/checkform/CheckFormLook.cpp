// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checkform/CheckFormLook.h"

#include "qt/platform/QtTextMeasurer.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace fernvale::CheckFormLook {

QFont screenFont(const char* family, int points) {
    // Goes through layoutFont, the same path the check band uses for its box fonts.
    return layoutFont(FontSpec{family, points});
}

void setBackground(QWidget* widget, const QColor& color) {
    // Without auto-fill the Window colour set below is not painted for a child widget.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    // The Button role is set too, so a button painted with the palette takes the same colour.
    palette.setColor(QPalette::Button, color);
    widget->setPalette(palette);
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    // A disabled control keeps the style's grey text, so it shows that it cannot be used.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::ButtonText, color);
        palette.setColor(group, QPalette::Text, color);
    }
    widget->setPalette(palette);
}

QPushButton* panelButton(QWidget* parent, const QString& caption, const QRect& panelGeometry,
                         const QColor& captionColor, const QString& accessibleName) {
    // The plain panel widget behind the flat button supplies the kPanel background. The button
    // fills it exactly.
    auto* panel = new QWidget(parent);
    panel->setGeometry(panelGeometry);
    setBackground(panel, kPanel);
    auto* button = new QPushButton(caption, panel);
    button->setGeometry(0, 0, panelGeometry.width(), panelGeometry.height());
    button->setFlat(true);
    // An empty accessible name falls back to the caption.
    button->setAccessibleName(accessibleName.isEmpty() ? caption : accessibleName);
    button->setFocusPolicy(Qt::NoFocus);
    setBackground(button, kPanel);
    setTextColor(button, captionColor);
    return button;
}

QSize buttonSizeFor(const QWidget* widget, const QString& caption, QSize least) {
    const QFontMetrics metrics(widget->font());
    // The caption plus 12 pixels across and 6 pixels down, but never below least in either
    // direction. For example, a 50-pixel caption in a 16-pixel font gives 62 × 22.
    return least.expandedTo(QSize(metrics.horizontalAdvance(caption) + 12, metrics.height() + 6));
}

QLabel* navyLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    setTextColor(label, kNavy);
    label->move(x, y);
    // The label is sized to its text after the move, keeping its position.
    label->adjustSize();
    return label;
}

QCheckBox* navyCheckBox(QWidget* parent, const QString& text, int x, int y) {
    auto* box = new QCheckBox(text, parent);
    setTextColor(box, kNavy);
    box->move(x, y);
    box->adjustSize();
    return box;
}

} // namespace fernvale::CheckFormLook
