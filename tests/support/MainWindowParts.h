// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/MainWindowParts.h"
#include "ui/app/MainWindow.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QtGlobal>
#include <filesystem>
#include <optional>
#include <string>

namespace fernvale::test {

// What a window test's main window starts from: its data folder, 7 March 2026 as today, a stored
// passphrase ("secret words") and every font installed. Tests change what they are about.
inline MainWindowContext windowContext(const std::filesystem::path& folder) {
    MainWindowContext context;
    context.folder = folder;
    context.today = [] { return Date{2026, 3, 7}; };
    context.storedPassphrase = [] { return std::optional<std::string>("secret words"); };
    context.findFont = [](const std::string& name) { return std::optional<std::string>(name); };
    return context;
}

// The main window's controls, found by their object names as a user's tools find them by their
// accessible names. The window's own controls are searched for under its central widget and its
// menu bar, so a dialog it owns (the check form, the envelope window) never answers for them. A
// missing control ends the test at once: every test after it would fail for that reason.
template <class Control> Control* windowPart(const QObject* under, const char* name) {
    Control* found = under ? under->findChild<Control*>(QLatin1String(name)) : nullptr;
    if (!found)
        qFatal("The main window has no %s", name);
    return found;
}

inline QLineEdit* amountBox(const MainWindow& window) {
    return windowPart<QLineEdit>(window.centralWidget(), "amountEdit");
}
inline QComboBox* payeeBox(const MainWindow& window) {
    return windowPart<QComboBox>(window.centralWidget(), "payeeCombo");
}
inline QLineEdit* memoBox(const MainWindow& window) {
    return windowPart<QLineEdit>(window.centralWidget(), "memoEdit");
}
inline QLineEdit* checkNumberBox(const MainWindow& window) {
    return windowPart<QLineEdit>(window.centralWidget(), "checkNumberEdit");
}
inline QLineEdit* dateBox(const MainWindow& window) {
    return windowPart<QLineEdit>(window.centralWidget(), "dateEdit");
}
inline QCalendarWidget* checkCalendar(const MainWindow& window) {
    return windowPart<QCalendarWidget>(window.centralWidget(), "checkCalendar");
}
inline QPushButton* envelopeButton(const MainWindow& window) {
    return windowPart<QPushButton>(window.centralWidget(), "envelopeButton");
}
inline QTableView* legendView(const MainWindow& window) {
    return windowPart<QTableView>(window.centralWidget(), "legendView");
}
inline QAction* includeMemoAction(const MainWindow& window) {
    return windowPart<QAction>(window.menuBar(), "includeMemoAction");
}
inline QAction* includeMd5Action(const MainWindow& window) {
    return windowPart<QAction>(window.menuBar(), "includeMd5Action");
}
inline QAction* stayOnTopAction(const MainWindow& window) {
    return windowPart<QAction>(window.menuBar(), "stayOnTopAction");
}
inline QAction* convertAction(const MainWindow& window) {
    return windowPart<QAction>(window.menuBar(), "convertAction");
}
inline QAction* numberInSequenceAction(const MainWindow& window) {
    return windowPart<QAction>(window.menuBar(), "numberInSequenceAction");
}
inline QAction* helpAction(const MainWindow& window) {
    return windowPart<QAction>(window.menuBar(), "xpHelpAction");
}

} // namespace fernvale::test
