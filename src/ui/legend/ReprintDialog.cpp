// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/legend/ReprintDialog.h"

#include "qt/platform/QtDate.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace fernvale {

// "Same check" starts selected. The number box is disabled until "spoiled" is chosen, and the two
// radio buttons are exclusive because they share this dialog as parent.
ReprintDialog::ReprintDialog(const QString& summary, const QString& nextNumber, const Date& date, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("reprintDialog"));
    setWindowTitle(QStringLiteral("Reprint"));
    setModal(true);

    auto* about = new QLabel(summary, this);
    about->setObjectName(QStringLiteral("reprintSummary"));
    about->setWordWrap(true);
    m_same = new QRadioButton(QStringLiteral("&Nothing usable came out: print it again as the same check"), this);
    m_same->setObjectName(QStringLiteral("reprintSameOption"));
    m_same->setChecked(true);
    m_spoiled = new QRadioButton(QStringLiteral("The check is &spoiled: void it and print it as number"), this);
    m_spoiled->setObjectName(QStringLiteral("reprintSpoiledOption"));
    m_number = new QLineEdit(nextNumber, this);
    m_number->setObjectName(QStringLiteral("reprintNumberBox"));
    m_number->setAccessibleName(QStringLiteral("New check number"));
    // The validator allows only 1 to 12 digits. The box can still be left empty while editing,
    // which is why accept checks for that.
    m_number->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,12}")), m_number));
    // Starts disabled to match the initial "same check" choice; the toggled connection below
    // enables it.
    m_number->setEnabled(false);
    m_date = new QDateEdit(toQDate(date), this);
    m_date->setObjectName(QStringLiteral("reprintDateBox"));
    m_date->setAccessibleName(QStringLiteral("Date on the check"));
    m_date->setCalendarPopup(true);
    // The date always displays as month/day/year, whatever the locale.
    m_date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    // toggled fires with the new state on both checking and unchecking. The box is enabled when
    // "spoiled" is picked and disabled again when "same" is picked.
    connect(m_spoiled, &QRadioButton::toggled, m_number, &QWidget::setEnabled);

    auto* spoiledRow = new QHBoxLayout;
    spoiledRow->addWidget(m_spoiled);
    spoiledRow->addWidget(m_number);
    auto* form = new QFormLayout;
    auto* dateLabel = new QLabel(QStringLiteral("&Date on the check:"), this);
    dateLabel->setBuddy(m_date);
    form->addRow(dateLabel, m_date);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Print…"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(m_same);
    layout->addLayout(spoiledRow);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

ReprintKind ReprintDialog::kind() const {
    // Only the spoiled button is consulted; since the two buttons are exclusive, unchecked means
    // "same check".
    return m_spoiled->isChecked() ? ReprintKind::Renumbered : ReprintKind::SameCheck;
}

// The number is returned as typed, digits only and with any leading zeros kept.
std::optional<QString> ReprintDialog::newNumber() const {
    if (kind() == ReprintKind::SameCheck)
        return std::nullopt;
    return m_number->text();
}

Date ReprintDialog::date() const {
    const QDate date = m_date->date();
    return fromQDate(date);
}

// Returning without calling QDialog::accept keeps the dialog open with focus on the empty number
// box.
void ReprintDialog::accept() {
    // A spoiled check needs the number it prints under.
    if (kind() == ReprintKind::Renumbered && m_number->text().isEmpty()) {
        m_number->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace fernvale
