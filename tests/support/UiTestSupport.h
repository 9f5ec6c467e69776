#pragma once

#include "ui/platform/DesktopPointer.h"
#include "ui/widgets/Messages.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>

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
class RecordingMessages {
public:
    RecordingMessages() {
        Messages::setHandler([this](Messages::Kind kind, const QString& text) {
            shown.append({kind, text});
            return answer;
        });
    }
    ~RecordingMessages() { Messages::setHandler({}); }
    QStringList texts() const {
        QStringList list;
        for (const auto& m : shown)
            list << m.second;
        return list;
    }
    QList<QPair<Messages::Kind, QString>> shown;
    bool answer = true;
};

} // namespace fernvale::test
