// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/upkeep/ConversionWindow.h"

#include "core/upkeep/InstallationTakeOver.h"
#include "qt/platform/QtText.h"
#include "ui/widgets/Messages.h"
#include "ui/widgets/ScreenFitting.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace fernvale {

QStringList ConversionWindow::noteLines() {
    return {
        QStringLiteral("This routine will attempt to convert your former check alignments file"),
        QStringLiteral("to this installation of Fernvale.  If the check form is corrupted"),
        QStringLiteral("after this operation, reinstall the new program again and manually"),
        QStringLiteral("adjust the check form.  This routine will also copy all your former"),
        QStringLiteral("Fernvale files to the new folder."),
        QStringLiteral("Search for the folder containing your previous old installation of"),
        QStringLiteral("Fernvale with the file manager provided below. Once the folder"),
        QStringLiteral("is found, double click on the folder to be sure that it is highlighted."),
        QStringLiteral("Then click the 'Convert' button below.  Your new prefs.dat file will"),
        QStringLiteral("be modified with your current check alignment parameters."),
        QStringLiteral("Click close."),
    };
}

ConversionWindow::ConversionWindow(ConversionHost host, QWidget* parent) : QDialog(parent), m_host(std::move(host)) {
    setObjectName(QStringLiteral("conversionWindow"));
    setWindowTitle(QStringLiteral("Convert Check Files"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The desktop's own text size, not the main window's small fixed-layout font.
    setFont(QApplication::font());

    m_note = new QLabel(noteLines().join(QLatin1Char('\n')), this);
    m_note->setObjectName(QStringLiteral("conversionNote"));
    m_note->setAccessibleName(QStringLiteral("Note"));
    m_note->setTextFormat(Qt::PlainText);

    m_tree = new FolderTree(m_host.treeTops, this);
    m_tree->setObjectName(QStringLiteral("folderTree"));
    m_tree->setAccessibleName(QStringLiteral("Folders"));
    m_tree->setMinimumHeight(240);
    connect(m_tree, &FolderTree::folderChosen, this, &ConversionWindow::folderChosen);

    m_system = new QPushButton(QStringLiteral("Sys"), this);
    m_system->setObjectName(QStringLiteral("systemButton"));
    m_system->setAccessibleName(QStringLiteral("Sys"));
    m_system->setToolTip(QStringLiteral("Select My Computer"));
    connect(m_system, &QPushButton::clicked, this, [this] {
        m_tree->selectRoot();
        m_tree->setFocus();
    });

    m_convert = new QPushButton(QStringLiteral("Convert"), this);
    m_convert->setObjectName(QStringLiteral("convertButton"));
    m_convert->setAccessibleName(QStringLiteral("Convert"));
    m_convert->setEnabled(false);
    connect(m_convert, &QPushButton::clicked, this, &ConversionWindow::convert);

    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setAccessibleName(QStringLiteral("Close"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // Enter in the folder tree chooses a folder; it must not press a button as well.
    for (QPushButton* button : {m_system, m_convert, m_close}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_system);
    buttons->addStretch(1);
    buttons->addWidget(m_convert);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_note);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    scrollWhenScreenIsSmall(*this, buttons);
    setTabOrder(m_tree, m_system);
    setTabOrder(m_system, m_convert);
    setTabOrder(m_convert, m_close);
}

void ConversionWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Opens centred on the desktop.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->virtualGeometry();
        QRect frame = frameGeometry();
        frame.moveCenter(desktop.center());
        move(frame.topLeft());
    }
    m_tree->setFocus();
}

void ConversionWindow::folderChosen(const std::optional<std::filesystem::path>& folder) {
    // A folder is worth converting from when it holds a prefs.dat; choosing another one later
    // decides again, a mere single click on another folder does not.
    m_convert->setEnabled(folder && holdsPreferencesFile(*folder));
}

void ConversionWindow::convert() {
    // Convert works on the folder selected now, which need not be the one that enabled it.
    TakeOverPlaces places;
    places.oldFolder = m_tree->selectedFolder().value_or(std::filesystem::path());
    places.installationFolder = m_host.installationFolder;
    const TakeOverReport report = takeOverInstallation(places);

    if (!report.hasChangedInstallation()) {
        // Refused, or prefs.dat could not be read, converted or written: nothing changed.
        Messages::warning(this, QString::fromStdString(takeOverWarning(report)));
        return;
    }
    if (report.hasFailedFiles()) {
        // The take-over went ahead; the files it could not take over stay as they were, and the
        // user should know which.
        QStringList lines{QStringLiteral("Some files were not taken over:")};
        const std::vector<std::string> described = describeTakeOver(report); // prefs.dat first
        for (std::size_t i = 0; i < report.files.size() && i + 1 < described.size(); ++i) {
            const auto outcome = report.files[i].outcome;
            if (outcome == FileTakeOverOutcome::ReadFailed || outcome == FileTakeOverOutcome::PartnerNotTakenOver)
                lines << toQt(described[i + 1]);
        }
        Messages::warning(this, lines.join(QLatin1Char('\n')));
    }
    Messages::warning(this, QString::fromStdString(takeOverWarning(report)));
    accept();
    if (m_host.endRun)
        m_host.endRun();
}

} // namespace fernvale
