// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/platform/DesktopPointer.h"
#include "ui/widgets/Messages.h"

#include <QApplication>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <functional>

namespace fernvale::test {

// Records where the pointer was sent instead of moving it; the desktop is 1920 by 1080.
class RecordingPointer : public DesktopPointer {
public:
    RecordingPointer() { DesktopPointer::setInstance(this); }
    ~RecordingPointer() override { DesktopPointer::setInstance(nullptr); }
    void moveTo(QPoint p) override { moves.append(p); }
    QRect desktopRect() const override { return QRect(0, 0, 1920, 1080); }
    QList<QPoint> moves;
};

// Answers every message box at once and keeps its text; `answer` is the reply to confirmations.
// The handler before it comes back when it ends, so a test's own recorder may live inside a
// fixture's.
class RecordingMessages {
public:
    RecordingMessages() : m_previous(Messages::currentHandler()) {
        Messages::setHandler([this](Messages::Kind kind, const QString& text, const QString& acceptButton) {
            shown.append({kind, text});
            lastAcceptButton = acceptButton;
            return answer;
        });
    }
    ~RecordingMessages() { Messages::setHandler(m_previous); }
    RecordingMessages(const RecordingMessages&) = delete;
    RecordingMessages& operator=(const RecordingMessages&) = delete;
    QStringList texts() const {
        QStringList list;
        for (const auto& m : shown)
            list << m.second;
        return list;
    }
    QList<QPair<Messages::Kind, QString>> shown;
    // The caption of the last message's button that answers true ("OK", "Yes", "Delete").
    QString lastAcceptButton;
    bool answer = true;

private:
    Messages::Handler m_previous;
};

// Runs drive on the modal dialog of type D as soon as it shows, from inside its event loop.
template <class D> void whenShown(std::function<void(D&)> drive) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, drive] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            drive(*dialog);
        }
    });
    timer->start();
}

} // namespace fernvale::test
