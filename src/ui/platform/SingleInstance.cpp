// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace fernvale {
namespace {

constexpr int kAnswerMs = 2000;
const QByteArray kShowRequest = QByteArrayLiteral("show\n");

// The folder as the file system names it, so that two spellings of one folder meet.
QString folderKey(const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
    return QString::fromStdString((ec ? folder : canonical).string());
}

} // namespace

SingleInstance::SingleInstance(const std::filesystem::path& folder, QObject* parent) : QObject(parent) {
    const QByteArray digest =
        QCryptographicHash::hash(folderKey(folder).toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    m_name = QStringLiteral("fernvale-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::askRunningToShow() {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kAnswerMs))
        return false;
    socket.write(kShowRequest);
    socket.waitForBytesWritten(kAnswerMs);
    // The answer tells that a window took the request, not a socket a killed run left behind.
    return socket.waitForReadyRead(kAnswerMs) && socket.readAll().startsWith("ok");
}

bool SingleInstance::listen(std::function<void()> show) {
    m_show = std::move(show);
    if (m_server)
        return resumeListening();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!resumeListening())
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (!client->readAll().startsWith(kShowRequest.trimmed()))
                    return;
                client->write("ok\n");
                client->flush();
                if (m_show)
                    m_show();
            });
        }
    });
    return true;
}

bool SingleInstance::resumeListening() {
    if (!m_server)
        return false;
    if (m_server->isListening() || m_server->listen(m_name))
        return true;
    // A socket that a killed run left behind: nobody answered on it.
    QLocalServer::removeServer(m_name);
    return m_server->listen(m_name);
}

void SingleInstance::stopListening() {
    if (m_server)
        m_server->close();
}

} // namespace fernvale
