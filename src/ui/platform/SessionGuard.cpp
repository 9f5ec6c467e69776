// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/SessionGuard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace fernvale {
namespace {

// One pair shared by every guard: [0] is read by the event loop, [1] written by the handler; -1
// until first made.
int g_signalPipe[2] = {-1, -1};

// A signal handler may only do async-signal-safe work: it writes one byte, and the event loop
// does the rest.
void onUnixSignal(int signal) {
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

SessionGuard::SessionGuard(std::function<void()> save, QObject* parent) : QObject(parent), m_save(std::move(save)) {
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The commit request only saves; unlike a signal it does not end the program.
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { m_save(); });
    }
    // The socket pair is made once per process; if that fails the guard still saves on commit
    // requests but installs no signal handler.
    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionGuard::onSignal);
    struct sigaction action {};
    action.sa_handler = onUnixSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

// With the default actions back, a signal after destruction ends the program at once, without
// saving.
SessionGuard::~SessionGuard() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
}

void SessionGuard::onSignal() {
    char byte = 0;
    // One byte arrives per signal; a failed read does nothing.
    if (::read(g_signalPipe[0], &byte, 1) != 1)
        return;
    m_save();
    // Leaving the event loop lets the normal shutdown run after the save.
    QCoreApplication::quit();
}

} // namespace fernvale
