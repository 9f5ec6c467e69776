// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QShortcut;
class QWidget;

namespace fernvale {

// Ctrl+T for the whole desktop while Fernvale runs: a key grab on the X11 root window, so it
// works while another program has the focus. Without an X display (Wayland without XWayland,
// offscreen), when another program holds the key, or when not asked to be system-wide (tests on a
// shared display), it is a shortcut of the application's own windows.
class GlobalHotKey : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // window: the window that owns the fallback shortcut.
    GlobalHotKey(QWidget* window, bool systemWide);
    ~GlobalHotKey() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void activated();

private:
    void ungrab();

    bool m_grabbed = false;
    unsigned char m_keycode = 0;
    QShortcut* m_shortcut = nullptr;
};

} // namespace fernvale
