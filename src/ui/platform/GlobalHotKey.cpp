// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/GlobalHotKey.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QShortcut>
#include <QWidget>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace fernvale {
namespace {

constexpr xcb_keysym_t kKeysymT = 0x0074; // XK_t
constexpr uint16_t kLockMask = XCB_MOD_MASK_LOCK;
// These grabs and their release take Num Lock to be the second modifier bit.
constexpr uint16_t kNumLockMask = XCB_MOD_MASK_2;
// Caps Lock and Num Lock change the modifier state, so the grab covers each combination.
constexpr uint16_t kLockVariants[] = {0, kLockMask, kNumLockMask, kLockMask | kNumLockMask};

xcb_connection_t* x11Connection() {
    // Null without an application object or off X11, which sends every caller to the fallback
    // path.
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // The first screen's root window; 0 when the setup lists no screens.
    return it.rem ? it.data->root : 0;
}

} // namespace

GlobalHotKey::GlobalHotKey(QWidget* window, bool systemWide) : QObject(window) {
    // Skipped when not system-wide or without an X connection, leaving m_grabbed false so the
    // shortcut below is made.
    if (xcb_connection_t* connection = systemWide ? x11Connection() : nullptr) {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
        // Only the first keycode that produces the keysym is grabbed; the returned list ends with
        // XCB_NO_SYMBOL, so an empty list starts with that marker.
        xcb_keycode_t* codes = symbols ? xcb_key_symbols_get_keycode(symbols, kKeysymT) : nullptr;
        if (codes && codes[0] != XCB_NO_SYMBOL) {
            m_keycode = codes[0];
            const xcb_window_t root = rootWindow(connection);
            bool ok = true;
            // All four lock combinations are requested and each is checked; one refusal marks the
            // whole grab failed.
            for (uint16_t locks : kLockVariants) {
                auto cookie = xcb_grab_key_checked(connection, 1, root, XCB_MOD_MASK_CONTROL | locks, m_keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
                if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
                    free(error); // another program holds Ctrl+T
                    ok = false;
                }
            }
            m_grabbed = ok;
            // On failure the variants that did succeed are released, since ungrab drops all four
            // for the keycode already stored.
            if (ok)
                QCoreApplication::instance()->installNativeEventFilter(this);
            else
                ungrab();
        }
        // Freed whether or not a grab happened; free on null does nothing.
        free(codes);
        if (symbols)
            xcb_key_symbols_free(symbols);
    }
    // Either the grab or the application shortcut delivers activated, not both.
    if (!m_grabbed) {
        m_shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), window);
        // ApplicationShortcut makes Ctrl+T work in any of the application's windows, not only the
        // one passed.
        m_shortcut->setContext(Qt::ApplicationShortcut);
        connect(m_shortcut, &QShortcut::activated, this, &GlobalHotKey::activated);
    }
}

GlobalHotKey::~GlobalHotKey() {
    if (m_grabbed) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        ungrab();
    }
}

void GlobalHotKey::ungrab() {
    xcb_connection_t* connection = x11Connection();
    // A zero keycode means no grab was tried, so there is nothing to release.
    if (!connection || !m_keycode)
        return;
    const xcb_window_t root = rootWindow(connection);
    for (uint16_t locks : kLockVariants)
        xcb_ungrab_key(connection, m_keycode, root, XCB_MOD_MASK_CONTROL | locks);
    // The ungrab requests are buffered; flushing sends them to the server without waiting for
    // later traffic.
    xcb_flush(connection);
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit of response_type marks events sent by another client; masking it lets those
    // count as key presses too.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    auto* press = static_cast<xcb_key_press_event_t*>(message);
    // Any state with Control set matches, so Ctrl+Shift+T fires as well; returning true keeps the
    // press from reaching Qt.
    if (press->detail == m_keycode && (press->state & XCB_MOD_MASK_CONTROL)) {
        emit activated();
        return true;
    }
    return false;
}

} // namespace fernvale
