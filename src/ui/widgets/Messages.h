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
    // Returns true for OK or Yes.
    using Handler = std::function<bool(Kind kind, const QString& text)>;

    // The platform's plain message box: the application title as caption, one OK button.
    static void plain(QWidget* parent, const QString& text);
    // Moves the pointer to the desktop centre plus offset, then a "Warning" box with one OK.
    static void warning(QWidget* parent, const QString& text, QPoint offsetFromCentre);
    // Yes and Cancel; true for Yes.
    static bool confirm(QWidget* parent, const QString& text);

    static void setHandler(Handler handler);

private:
    static bool dispatch(Kind kind, const QString& text, const std::function<bool()>& show);
};

} // namespace fernvale
