// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/envelope/AddressListWindow.h"

#include "core/envelope/AddressFiles.h"
#include "core/envelope/EnvelopeAddressBook.h"
#include "qt/platform/QtText.h"
#include "ui/envelope/TextBoxLines.h"
#include "ui/platform/DesktopPointer.h"
#include "ui/widgets/Messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fernvale {

// The window is built once and then reused. Each exec() loads addr.dat again.
AddressListWindow::AddressListWindow(EnvelopeAddressBook& book, std::filesystem::path folder, QWidget* parent)
    // No title-bar buttons: the window is left with OK or Cancel only.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_book(book),
      m_folder(std::move(folder)) {
    setObjectName(QStringLiteral("addressListWindow"));
    setWindowTitle(QStringLiteral("Address List"));
    setModal(true);

    auto* note = new QLabel(QStringLiteral("Address lines are separated by  placing a $ at the beginning\n"
                                           "of the first line of the address."),
                            this);
    note->setObjectName(QStringLiteral("addressListNote"));

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("addressListText"));
    m_text->setAccessibleName(QStringLiteral("Addresses"));
    // No wrapping and scroll bars that are always on keep each address line on one visible row.
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont large = m_text->font();
    large.setPointSize(14);
    m_text->setFont(large);
    m_text->setMinimumSize(420, 300);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setAccessibleName(QStringLiteral("OK"));
    // Neither button is a default, so Return in the text box adds a line rather than pressing OK.
    m_ok->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &AddressListWindow::onOk);
    // Cancel goes straight to reject, and nothing is written.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
    // SetFixedSize gives the window its layout's size and prevents resizing.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// A failed read keeps the error and leaves the box's old text in place. A successful read clears
// the error and shows the file's lines.
void AddressListWindow::reload() {
    auto lines = loadAddressFile(m_folder, kAddressListFile);
    if (!lines) {
        m_unreadable = lines.error().detail;
        return;
    }
    m_unreadable.reset();
    showTextBoxLines(*m_text, *lines);
}

int AddressListWindow::exec() {
    reload();
    adjustSize();
    // The window is centred on the desktop: a centre of (960, 540) and a size of 440×400 place its
    // corner at (740, 340).
    const QPoint centre = DesktopPointer::instance().desktopCentre();
    move(centre.x() - width() / 2, centre.y() - height() / 2);
    m_text->setFocus();
    if (m_unreadable)
        Messages::warning(this, QStringLiteral("%1 could not be read (%2); OK leaves it as it is.")
                                    .arg(QString::fromLatin1(kAddressListFile), toQt(*m_unreadable)));
    return QDialog::exec();
}

void AddressListWindow::onOk() {
    // While the file is unreadable, OK refuses to write and keeps the window open, so only Cancel
    // leaves.
    if (m_unreadable) {
        Messages::warning(this, QStringLiteral("%1 could not be read (%2), so it is left as it is.")
                                    .arg(QString::fromLatin1(kAddressListFile), toQt(*m_unreadable)));
        return;
    }
    // The book writes the typed lines and takes them as its list. Only then does accept() make
    // exec() return Accepted, which the envelope window uses to reload its list.
    if (Status saved = m_book.replaceAddressList(textBoxLines(*m_text)); !saved) {
        // The window stays open with the text as typed, so nothing is lost.
        Messages::warning(this, QStringLiteral("The address list could not be saved in %1: %2\n"
                                               "Your changes are still here; try OK again or Cancel.")
                                    .arg(QString::fromLatin1(kAddressListFile), toQt(saved.error().detail)));
        return;
    }
    accept();
}

} // namespace fernvale
