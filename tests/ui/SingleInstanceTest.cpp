// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/SingleInstance.h"

#include "support/TempFolder.h"

#include <QtTest>
#include <atomic>
#include <thread>

using namespace fernvale;

namespace {

// Asks from another thread, as a second program would, while this thread's event loop lets the
// running one answer. 1 shown, 0 nobody there, -1 still asking.
class SecondStart {
public:
    explicit SecondStart(const std::filesystem::path& folder)
        : m_thread([this, folder] { m_answer = SingleInstance(folder).askRunningToShow() ? 1 : 0; }) {}
    ~SecondStart() { m_thread.join(); }
    int answer() const { return m_answer; }

private:
    std::atomic<int> m_answer{-1};
    std::thread m_thread;
};

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void aSecondStartForTheFolderShowsTheRunningWindow() {
        test::TempFolder folder;
        test::TempFolder other;
        SingleInstance running(folder.path());
        int shown = 0;
        QVERIFY(running.listen([&shown] { ++shown; }));

        {
            SecondStart second(folder.path());
            QTRY_COMPARE(second.answer(), 1);
        }
        QCOMPARE(shown, 1);
        // Another spelling of the same folder meets the same window.
        {
            SecondStart second(folder.path() / "." / "");
            QTRY_COMPARE(second.answer(), 1);
        }
        QCOMPARE(shown, 2);
        // Another folder has a window of its own.
        {
            SecondStart second(other.path());
            QTRY_COMPARE(second.answer(), 0);
        }
        QCOMPARE(shown, 2);

        // Handing over to a restarted program: nobody answers meanwhile, then the window again.
        running.stopListening();
        {
            SecondStart second(folder.path());
            QTRY_COMPARE(second.answer(), 0);
        }
        QVERIFY(running.resumeListening());
        {
            SecondStart second(folder.path());
            QTRY_COMPARE(second.answer(), 1);
        }
        QCOMPARE(shown, 3);
    }

    void aSocketLeftByAKilledRunIsTakenOver() {
        test::TempFolder folder;
        SingleInstance killed(folder.path());
        // A file where the socket would be, as a killed run leaves it: nobody answers there.
        const QString socketFile = QDir::temp().filePath(killed.serverName());
        QFile stale(socketFile);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        SingleInstance running(folder.path());
        QVERIFY(!running.askRunningToShow());
        int shown = 0;
        QVERIFY(running.listen([&shown] { ++shown; }));
        SecondStart second(folder.path());
        QTRY_COMPARE(second.answer(), 1);
        QCOMPARE(shown, 1);
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
