// SPDX-License-Identifier: GPL-3.0-or-later
// The fair floor of start-up: a plain Qt Widgets main window with the kinds of widget Fernvale's
// main window shows (a menu bar with menus, line edits, an editable combo box, labels, push
// buttons, a calendar, and a table view of 21 rows under its column titles), of the given size,
// from the start of the process to its first frame on the screen. It loads the fonts, the style
// and the calendar that any such window needs, and nothing of Fernvale: no data files, no
// settings. Reports "shown-ns N" (CLOCK_MONOTONIC) on file descriptor 3 and exits, measured as
// bench_main_window_startup and bench_bare_window measure.
//
//   bench_floor_window WIDTH HEIGHT
#include "FirstFrame.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QWindow>
#include <cstdlib>

namespace {

constexpr int kRows = 21; // the legend a new installation starts with
constexpr int kColumns = 5;

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(argc > 2 ? std::atoi(argv[1]) : 640, argc > 2 ? std::atoi(argv[2]) : 480);

    QMenuBar* bar = window.menuBar();
    bar->addAction(QStringLiteral("Form"));
    bar->addAction(QStringLiteral("Company"));
    QMenu* prefs = bar->addMenu(QStringLiteral("Prefs"));
    for (const char* item : {"Include memo", "Include MD5", "Number in sequence"})
        prefs->addAction(QString::fromLatin1(item))->setCheckable(true);
    bar->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("Help"));
    bar->addAction(QStringLiteral("NoTop"));

    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* caption = new QLabel(QStringLiteral("Amount:"), central);
    caption->setGeometry(10, 10, 60, 21);
    auto* amount = new QLineEdit(QStringLiteral("0.00"), central);
    amount->setGeometry(100, 10, 60, 21);
    auto* payee = new QComboBox(central);
    payee->setEditable(true);
    payee->setGeometry(10, 40, 160, 21);
    payee->setEditText(QStringLiteral("Payee"));
    auto* print = new QPushButton(QStringLiteral("Print"), central);
    print->setGeometry(10, 70, 80, 24);
    auto* calendar = new QCalendarWidget(central);
    calendar->setGeometry(4, 100, 201, 153);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);

    auto* model = new QStandardItemModel(kRows, kColumns, &window);
    model->setHorizontalHeaderLabels({QStringLiteral("No"), QStringLiteral("Date"), QStringLiteral("Amount"),
                                      QStringLiteral("Transaction"), QStringLiteral("X")});
    auto* table = new QTableView(central);
    table->setModel(model);
    table->setGeometry(215, 5, 648, 330);
    table->verticalHeader()->hide();
    table->verticalHeader()->setMinimumSectionSize(16);
    table->verticalHeader()->setDefaultSectionSize(16);

    fernvale::bench::FirstFrame firstFrame;
    window.winId(); // creates the native window, so that its expose events can be watched
    window.windowHandle()->installEventFilter(&firstFrame);
    window.show();
    return QApplication::exec();
}
