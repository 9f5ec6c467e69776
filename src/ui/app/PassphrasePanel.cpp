// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/PassphrasePanel.h"

#include "core/check/Verification.h"
#include "core/store/Base32.h"
#include "core/text/Cp1252.h"
#include "qt/platform/QtText.h"
#include "ui/widgets/Messages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace fernvale {

namespace {

const QPoint kWarningOffset(10, 35);
constexpr int kEntryLeft = 341;
constexpr int kEntryTop = 257;
constexpr int kEntryWidth = 186; // centred on the 868-pixel window, like the label and button
constexpr int kButtonBelowCentre = 84;
constexpr int kBoxGap = 6;

} // namespace

PassphrasePanel::PassphrasePanel(StoreFunction store, QWidget* parent) : QWidget(parent), m_store(std::move(store)) {
    setObjectName(QStringLiteral("passphrasePanel"));

    m_label = new QLabel(labelText(), this);
    m_label->setObjectName(QStringLiteral("passphraseLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->adjustSize();

    m_entry = new QLineEdit(this);
    m_entry->setObjectName(QStringLiteral("passphraseEdit"));
    // A secret: masked while typed, kept out of the clipboard and of input-method history.
    m_entry->setEchoMode(QLineEdit::Password);
    m_entry->setGeometry(kEntryLeft, kEntryTop, kEntryWidth, 21);
    m_entry->setAccessibleName(QStringLiteral("Passphrase"));
    m_entry->setAccessibleDescription(QStringLiteral("5 to 16 characters and/or numbers"));
    connect(m_entry, &QLineEdit::returnPressed, this, [this] {
        if (m_confirm->text().isEmpty())
            m_confirm->setFocus(Qt::TabFocusReason);
        else
            accept();
    });

    m_confirm = new QLineEdit(this);
    m_confirm->setObjectName(QStringLiteral("passphraseConfirmEdit"));
    m_confirm->setEchoMode(QLineEdit::Password);
    m_confirm->setGeometry(kEntryLeft, kEntryTop + 21 + kBoxGap, kEntryWidth, 21);
    m_confirm->setAccessibleName(QStringLiteral("Confirm passphrase"));
    m_confirm->setAccessibleDescription(QStringLiteral("The same passphrase again"));
    connect(m_confirm, &QLineEdit::returnPressed, this, &PassphrasePanel::accept);
    m_confirmLabel = new QLabel(QStringLiteral("Confirm"), this);
    m_confirmLabel->setObjectName(QStringLiteral("passphraseConfirmLabel"));
    m_confirmLabel->setBuddy(m_confirm);
    m_confirmLabel->adjustSize();

    m_show = new QCheckBox(QStringLiteral("Show"), this);
    m_show->setObjectName(QStringLiteral("passphraseShowBox"));
    m_show->setFocusPolicy(Qt::NoFocus);
    m_show->setAccessibleName(QStringLiteral("Show passphrase"));
    m_show->adjustSize();
    connect(m_show, &QCheckBox::toggled, this, [this](bool shown) {
        for (QLineEdit* box : {m_entry, m_confirm})
            box->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("passphraseOkButton"));
    m_ok->resize(75, 25);
    m_ok->setAccessibleName(QStringLiteral("Store passphrase"));
    connect(m_ok, &QPushButton::clicked, this, &PassphrasePanel::accept);
}

QString PassphrasePanel::labelText() {
    return QStringList{
        QStringLiteral("Enter a one time passphrase that will be used to create an MD5"),
        QStringLiteral("hash Check Verification number to be printed (optional) on each"),
        QStringLiteral("check, to verify that a check was printed with your program. This"),
        QStringLiteral("passphrase should be remembered and different from the Signature"),
        QStringLiteral("password that may be created and continuously used later."),
        QStringLiteral(" "),
        QString(21, QLatin1Char(' ')) + QStringLiteral("5 to 16 characters and/or numbers"),
    }
        .join(QLatin1Char('\n'));
}

void PassphrasePanel::clearBoxes() {
    m_entry->clear();
    m_confirm->clear();
}

void PassphrasePanel::placeControls(int windowWidth) {
    m_label->adjustSize();
    m_label->move(windowWidth / 2 - m_label->width() / 2, height() / 2 - m_label->height() / 2);
    // The entry and the button keep their design places unless a large desktop font makes the
    // label reach down to them.
    const int entryTop = std::max(kEntryTop, m_label->geometry().bottom() + 6);
    m_entry->move(kEntryLeft, entryTop);
    m_show->move(m_entry->geometry().right() + 6, entryTop + (m_entry->height() - m_show->height()) / 2);
    const int confirmTop = m_entry->geometry().bottom() + 1 + kBoxGap;
    m_confirm->move(kEntryLeft, confirmTop);
    m_confirmLabel->adjustSize();
    m_confirmLabel->move(kEntryLeft - kBoxGap - m_confirmLabel->width(),
                         confirmTop + (m_confirm->height() - m_confirmLabel->height()) / 2);
    m_ok->move(width() / 2 - m_ok->width() / 2,
               std::max(height() / 2 - m_ok->height() / 2 + kButtonBelowCentre, m_confirm->geometry().bottom() + 10));
}

void PassphrasePanel::accept() {
    // The passphrase is kept, and hashed, as code page 1252 bytes: a character without such a byte
    // would be stored as "?", and every passphrase of such characters would give one number.
    if (!fitsCp1252(m_entry->text().toStdString())) {
        Messages::warning(this, QString::fromLatin1(kPassphraseCharactersWarning), kWarningOffset);
        return;
    }
    const std::string trimmed = trimPassphraseText(fromQt(m_entry->text()));
    m_entry->setText(toQt(trimmed));
    auto passphrase = trimPassphrase(trimmed);
    if (!passphrase) {
        Messages::warning(this, QString::fromLatin1(kPassphraseWarning), kWarningOffset);
        return;
    }
    // Compared as it would be stored, so blanks around either copy do not count.
    if (trimPassphraseText(fromQt(m_confirm->text())) != trimmed) {
        // Neither box shows which copy is wrong: both start again.
        clearBoxes();
        m_entry->setFocus(Qt::OtherFocusReason);
        Messages::warning(this,
                          QStringLiteral("The two passphrases are not the same. Type the passphrase in both boxes "
                                         "again; nothing was stored."),
                          kWarningOffset);
        return;
    }
    const Status status =
        m_store ? m_store(base32Encode(*passphrase)) : Status(makeError(ErrorCode::Unavailable, "no store"));
    if (!status) {
        Messages::warning(this, QStringLiteral("The passphrase could not be stored in the program."), kWarningOffset);
        return;
    }
    // The boxes never keep the secret, not even encoded: nothing else may save it.
    clearBoxes();
    hide();
    emit stored();
}

} // namespace fernvale
