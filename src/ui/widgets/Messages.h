// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QString>
#include <functional>

class QWidget;

namespace fernvale {

// Fernvale's own message boxes. Tests set a handler that records each message and answers it,
// so no real dialog opens.
class Messages {
public:
    enum class Kind { Plain, Warning, Confirmation };
    // Returns true for OK or Yes. acceptButton is the caption of the button that answers true:
    // "OK", "Yes", or the name a confirmation gave its button.
    using Handler = std::function<bool(Kind kind, const QString& text, const QString& acceptButton)>;

    // The platform's plain message box: the application title as caption, one OK button.
    static void plain(QWidget* parent, const QString& text);
    // Moves the pointer to the desktop centre plus offset, then a "Warning" box with one OK.
    static void warning(QWidget* parent, const QString& text, QPoint offsetFromCentre);
    // A "Warning" box with one OK where the pointer stays where it is.
    static void warning(QWidget* parent, const QString& text);
    // Yes and Cancel; true for Yes. A non-empty acceptButton is the caption that stands instead
    // of "Yes", for a question whose Yes would not say what it does. Cancel is the default button.
    static bool confirm(QWidget* parent, const QString& text, const QString& acceptButton = {});

    static void setHandler(Handler handler);
    // The handler in place, so that a test can put it back after its own.
    static Handler currentHandler();

private:
    static bool dispatch(Kind kind, const QString& text, const QString& acceptButton,
                         const std::function<bool()>& show);
};

} // namespace fernvale
