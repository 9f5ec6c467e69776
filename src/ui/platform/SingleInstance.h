// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>

class QLocalServer;

namespace fernvale {

// One Fernvale window per data folder: a second start for the same folder asks the running
// window to come to the front and ends, so two windows never work on one legend. fernvale-check
// is not concerned: it works beside the window. The rendezvous is a local socket named after the
// user and the folder, which only this user may connect to.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const std::filesystem::path& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when a window for the folder is running; it was asked to come to the front.
    bool askRunningToShow();
    // Answers later starts for the folder by calling `show`; false when the socket cannot be made
    // (the program then runs on, alone as far as it can tell).
    bool listen(std::function<void()> show);
    // Stops answering (before this run hands over to a restarted program), and answers again
    // (the hand-over failed).
    void stopListening();
    bool resumeListening();

    const QString& serverName() const { return m_name; }

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
    std::function<void()> m_show;
};

} // namespace fernvale
