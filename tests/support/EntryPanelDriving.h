// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/MainWindowParts.h"
#include "ui/app/MainWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTest>

namespace fernvale::test {

// Types a payee over whatever the main window's payee box holds, as a user does (select all,
// erase, type), and checks that the box then holds exactly it and the memo box its placeholder.
// A payee with ";" is split a tick later; this waits for that. False when the box disagrees.
inline bool enterPayee(MainWindow& window, const QString& payee) {
    QLineEdit* box = test::payeeBox(window)->lineEdit();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, payee);
    // Inline completion may have offered a longer name after what was typed.
    if (box->hasSelectedText())
        QTest::keyClick(box, Qt::Key_Delete);
    if (payee.contains(QLatin1Char(';')))
        return QTest::qWaitFor([&] { return box->text() == payee.left(payee.indexOf(QLatin1Char(';'))); });
    return box->text() == payee && test::memoBox(window)->text() == QLatin1String("Memo");
}

} // namespace fernvale::test
