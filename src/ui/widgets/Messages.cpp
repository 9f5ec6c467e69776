// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/Messages.h"

#include "ui/platform/DesktopPointer.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace fernvale {
namespace {

// The handler lives in a function-local static, so it exists on first use whatever the order of
// static initialisation; it stays empty until setHandler is called, and while it is empty every
// message opens a real dialog.
Messages::Handler& handler() {
    static Messages::Handler h;
    return h;
}

} // namespace

// Returns the handler by value, so a test can keep the old one, install its own and later pass the
// kept one back to setHandler.
Messages::Handler Messages::currentHandler() {
    return handler();
}

void Messages::setHandler(Handler h) {
    handler() = std::move(h);
}

// A set handler answers in place of the dialog: show is never called then, and the handler's
// result is returned. Without one, the result of show is returned.
bool Messages::dispatch(Kind kind, const QString& text, const QString& acceptButton,
                        const std::function<bool()>& show) {
    if (handler())
        return handler()(kind, text, acceptButton);
    return show();
}

void Messages::plain(QWidget* parent, const QString& text) {
    dispatch(Kind::Plain, text, QStringLiteral("OK"), [&] {
        QMessageBox::information(parent, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
        return true;
    });
}

// The pointer is moved before dispatch, so it moves even when a test handler answers and no box
// opens.
void Messages::warning(QWidget* parent, const QString& text, QPoint offsetFromCentre) {
    DesktopPointer& pointer = DesktopPointer::instance();
    pointer.moveTo(pointer.desktopCentre() + offsetFromCentre);
    dispatch(Kind::Warning, text, QStringLiteral("OK"), [&] {
        QMessageBox::warning(parent, QStringLiteral("Warning"), text, QMessageBox::Ok);
        return true;
    });
}

void Messages::warning(QWidget* parent, const QString& text) {
    dispatch(Kind::Warning, text, QStringLiteral("OK"), [&] {
        QMessageBox::warning(parent, QStringLiteral("Warning"), text, QMessageBox::Ok);
        return true;
    });
}

bool Messages::confirm(QWidget* parent, const QString& text, const QString& acceptButton) {
    if (acceptButton.isEmpty()) {
        // An empty acceptButton reaches a handler as "Yes", the caption of the button that answers
        // true here.
        return dispatch(Kind::Confirmation, text, QStringLiteral("Yes"), [&] {
            return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                         QMessageBox::Yes | QMessageBox::Cancel,
                                         QMessageBox::Cancel) == QMessageBox::Yes;
        });
    }
    // Builds its own box so the accept button can carry the given caption. The object name lets a
    // widget test find that button. Cancel is both the default and the Escape button, and only a
    // click on the accept button returns true, so closing the box in any other way answers false.
    return dispatch(Kind::Confirmation, text, acceptButton, [&] {
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                        parent);
        QPushButton* accept = box.addButton(acceptButton, QMessageBox::AcceptRole);
        accept->setObjectName(QStringLiteral("acceptButton"));
        QPushButton* cancel = box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        box.exec();
        return box.clickedButton() == accept;
    });
}

} // namespace fernvale
