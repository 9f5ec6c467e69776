#pragma once

#include "ui/app/MainWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTest>

namespace fernvale::test {

// Types a payee into the main window's payee box and waits for the payee/memo split that follows
// a tick later (the split always writes the memo box); false when it never came.
inline bool enterPayee(MainWindow& window, const QString& payee) {
    window.memoBox()->clear();
    window.payeeBox()->setEditText(payee);
    return QTest::qWaitFor([&window] { return !window.memoBox()->text().isEmpty(); });
}

} // namespace fernvale::test
