// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/SessionGuard.h"

#include <QtTest>
#include <csignal>

using namespace fernvale;

// Checks that SessionGuard, given a save callback, answers SIGTERM and SIGHUP by running the
// callback exactly once and ending the event loop. The signal is raised from a zero-delay timer so
// it arrives only after exec() has started, and a five-second failsafe quits the loop and flags a
// timeout if the guard does not.
class SessionGuardTest : public QObject {
    Q_OBJECT
private slots:
    void terminationSavesAndEndsTheEventLoop_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void terminationSavesAndEndsTheEventLoop() {
        QFETCH(int, signal);
        int saves = 0;
        SessionGuard guard([&saves] { ++saves; });
        QTimer::singleShot(0, [signal] { ::raise(signal); });
        QTimer failsafe;
        failsafe.setSingleShot(true);
        bool timedOut = false;
        QObject::connect(&failsafe, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::quit();
        });
        failsafe.start(5000);
        QCoreApplication::exec();
        QVERIFY(!timedOut);
        QCOMPARE(saves, 1);
    }
};

QTEST_MAIN(SessionGuardTest)
#include "SessionGuardTest.moc"
