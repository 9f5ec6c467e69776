// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace fernvale {

// Saves what must survive when the user's logon ends: the session manager's commit request,
// and SIGTERM or SIGHUP (sent at logout or by a service manager), each run the save handler;
// the signals then end the program cleanly through the event loop.
class SessionGuard : public QObject {
    Q_OBJECT
public:
    explicit SessionGuard(std::function<void()> save, QObject* parent = nullptr);
    ~SessionGuard() override;

private:
    void onSignal();

    std::function<void()> m_save;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace fernvale
