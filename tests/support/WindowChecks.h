// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

namespace fernvale::test {

// Checks that every window should pass, for the window tests: names a screen reader can say,
// text no smaller than the desktop's, and a window that fits the screen.

// How a widget is found again in a failure message: its class and object name, or its text.
inline QString describeWidget(const QWidget* widget) {
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text().left(30);
    return QStringLiteral("%1 '%2' %3")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text);
}

// Qt's own parts of a composite control (a calendar's navigation buttons, a combo box's line
// edit, a view's scroll bars) are named by the control they belong to.
inline bool isPartOfAControl(const QWidget* widget, const QWidget* root) {
    if (widget->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<const QScrollBar*>(widget))
        return true;
    for (const QWidget* up = widget->parentWidget(); up && up != root->parentWidget(); up = up->parentWidget())
        if (qobject_cast<const QCalendarWidget*>(up) || qobject_cast<const QComboBox*>(up) ||
            qobject_cast<const QAbstractScrollArea*>(up) || up->objectName().startsWith(QLatin1String("qt_")))
            return true;
    return false;
}

inline bool isControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSlider*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QCalendarWidget*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

// The controls below root (shown or not) that have no accessible name of their own; widgets
// below any of `skip` are left out.
inline QStringList controlsWithoutAccessibleName(const QWidget* root, const QList<const QWidget*>& skip = {}) {
    QStringList unnamed;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!isControl(widget) || isPartOfAControl(widget, root))
            continue;
        bool skipped = false;
        for (const QWidget* each : skip)
            skipped = skipped || each == widget || each->isAncestorOf(widget);
        if (!skipped && widget->accessibleName().trimmed().isEmpty())
            unnamed << describeWidget(widget);
    }
    return unnamed;
}

// The visible widgets below root that show text smaller than the desktop's font; widgets below
// any of `skip` (a picture of the check at its printed size) are left out.
inline QStringList widgetsWithSmallText(const QWidget* root, const QList<const QWidget*>& skip = {}) {
    const int desktop = QFontInfo(QApplication::font()).pixelSize();
    QStringList small;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root) || !(isControl(widget) || qobject_cast<const QLabel*>(widget)))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->text().isEmpty())
            continue; // a picture
        bool skipped = false;
        for (const QWidget* each : skip)
            skipped = skipped || each == widget || each->isAncestorOf(widget);
        if (!skipped && QFontInfo(widget->font()).pixelSize() < desktop)
            small << QStringLiteral("%1: %2 px < %3 px")
                         .arg(describeWidget(widget))
                         .arg(QFontInfo(widget->font()).pixelSize())
                         .arg(desktop);
    }
    return small;
}

// Whether the window, with its frame, lies whole on the screen's available area.
inline bool fitsScreen(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry().contains(window->frameGeometry());
}

} // namespace fernvale::test
