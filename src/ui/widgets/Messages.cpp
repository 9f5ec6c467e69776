#include "ui/widgets/Messages.h"

#include "ui/platform/DesktopPointer.h"

#include <QApplication>
#include <QMessageBox>

namespace fernvale {
namespace {

Messages::Handler& handler() {
    static Messages::Handler h;
    return h;
}

} // namespace

void Messages::setHandler(Handler h) {
    handler() = std::move(h);
}

bool Messages::dispatch(Kind kind, const QString& text, const std::function<bool()>& show) {
    if (handler())
        return handler()(kind, text);
    return show();
}

void Messages::plain(QWidget* parent, const QString& text) {
    dispatch(Kind::Plain, text, [&] {
        QMessageBox::information(parent, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
        return true;
    });
}

void Messages::warning(QWidget* parent, const QString& text, QPoint offsetFromCentre) {
    DesktopPointer& pointer = DesktopPointer::instance();
    pointer.moveTo(pointer.desktopCentre() + offsetFromCentre);
    dispatch(Kind::Warning, text, [&] {
        QMessageBox::warning(parent, QStringLiteral("Warning"), text, QMessageBox::Ok);
        return true;
    });
}

void Messages::warning(QWidget* parent, const QString& text) {
    dispatch(Kind::Warning, text, [&] {
        QMessageBox::warning(parent, QStringLiteral("Warning"), text, QMessageBox::Ok);
        return true;
    });
}

bool Messages::confirm(QWidget* parent, const QString& text) {
    return dispatch(Kind::Confirmation, text, [&] {
        return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                     QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Yes;
    });
}

} // namespace fernvale
