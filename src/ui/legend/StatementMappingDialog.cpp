// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/legend/StatementMappingDialog.h"

#include "qt/platform/QtText.h"
#include "ui/widgets/Messages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace fernvale {

namespace {

// Builds a labelled box that starts with the mapping's current value. The label is the box's buddy
// for its mnemonic. The accessible name is the label without '&' and ':', so "&Date column:"
// becomes "Date column".
QLineEdit* addBox(QWidget* parent, QFormLayout* form, const QString& label, const QString& name,
                  const std::string& value, const QString& placeholder = {}) {
    auto* box = new QLineEdit(toQt(value), parent);
    box->setObjectName(name);
    box->setPlaceholderText(placeholder);
    auto* title = new QLabel(label, parent);
    title->setBuddy(box);
    box->setAccessibleName(QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    form->addRow(title, box);
    return box;
}

} // namespace

// The settings file path is kept for accept, which saves there. Each box starts from the mapping
// passed in, so editing an existing mapping shows its current values.
StatementMappingDialog::StatementMappingDialog(std::filesystem::path settingsFile, const StatementMapping& mapping,
                                               QWidget* parent)
    : QDialog(parent), m_settingsFile(std::move(settingsFile)) {
    setObjectName(QStringLiteral("statementMappingDialog"));
    setWindowTitle(QStringLiteral("CSV Statement Mapping"));
    auto* form = new QFormLayout;
    // Shared hint for the boxes that name a column by title or number.
    const QString column = QStringLiteral("column title or number");
    m_name = addBox(this, form, QStringLiteral("&Bank:"), QStringLiteral("nameEdit"), mapping.name);
    m_headerLines = new QSpinBox(this);
    m_headerLines->setObjectName(QStringLiteral("headerLinesBox"));
    // QSpinBox clamps a stored header count outside 0..20 to the nearest bound, for example 25
    // shows as 20.
    m_headerLines->setRange(0, 20);
    m_headerLines->setValue(mapping.headerLines);
    m_headerLines->setAccessibleName(QStringLiteral("Lines before the transactions"));
    auto* headerLabel = new QLabel(QStringLiteral("&Lines before the transactions:"), this);
    headerLabel->setBuddy(m_headerLines);
    form->addRow(headerLabel, m_headerLines);
    m_date = addBox(this, form, QStringLiteral("&Date column:"), QStringLiteral("dateColumnEdit"), mapping.dateColumn,
                    column);
    m_dateFormat = addBox(this, form, QStringLiteral("Date &format:"), QStringLiteral("dateFormatEdit"),
                          mapping.dateFormat, QStringLiteral("MM/DD/YYYY"));
    // The amount box takes one signed column. The hint points the user to the debit and credit
    // boxes as the alternative.
    m_amount = addBox(this, form, QStringLiteral("&Amount column:"), QStringLiteral("amountColumnEdit"),
                      mapping.amountColumn, QStringLiteral("money out negative; or debit and credit"));
    m_debit = addBox(this, form, QStringLiteral("D&ebit column:"), QStringLiteral("debitColumnEdit"),
                     mapping.debitColumn, column);
    m_credit = addBox(this, form, QStringLiteral("&Credit column:"), QStringLiteral("creditColumnEdit"),
                      mapping.creditColumn, column);
    m_checkNumber = addBox(this, form, QStringLiteral("Check &number column:"), QStringLiteral("checkNumberColumnEdit"),
                           mapping.checkNumberColumn, column);
    m_description = addBox(this, form, QStringLiteral("Descri&ption column:"), QStringLiteral("descriptionColumnEdit"),
                           mapping.descriptionColumn, column);
    m_balance = addBox(this, form, QStringLiteral("Ba&lance column:"), QStringLiteral("balanceColumnEdit"),
                       mapping.balanceColumn, QStringLiteral("optional: the running balance"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK is relabelled "Save" because accept writes the settings file before closing.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Save"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Reads the boxes afresh, trimming each. Blank boxes stay empty strings, except the date format.
StatementMapping StatementMappingDialog::mapping() const {
    StatementMapping mapping;
    mapping.name = fromQt(m_name->text().trimmed());
    mapping.headerLines = m_headerLines->value();
    mapping.dateColumn = fromQt(m_date->text().trimmed());
    mapping.dateFormat = fromQt(m_dateFormat->text().trimmed());
    // A cleared date format falls back to a default-constructed StatementMapping's format, so a
    // blank format is never saved.
    if (mapping.dateFormat.empty())
        mapping.dateFormat = StatementMapping{}.dateFormat;
    mapping.amountColumn = fromQt(m_amount->text().trimmed());
    mapping.debitColumn = fromQt(m_debit->text().trimmed());
    mapping.creditColumn = fromQt(m_credit->text().trimmed());
    mapping.checkNumberColumn = fromQt(m_checkNumber->text().trimmed());
    mapping.descriptionColumn = fromQt(m_description->text().trimmed());
    mapping.balanceColumn = fromQt(m_balance->text().trimmed());
    return mapping;
}

// The save comes first. Only a successful save closes the dialog. A refused or failed save shows a
// warning and returns with the user's entries intact. A caller reading mapping() after exec gets
// what was saved.
void StatementMappingDialog::accept() {
    if (Status saved = saveStatementMapping(m_settingsFile, mapping()); !saved) {
        // The error detail is put into the sentence before its closing period.
        Messages::warning(this, QStringLiteral("The mapping was not saved: %1.").arg(toQt(saved.error().detail)));
        return;
    }
    QDialog::accept();
}

} // namespace fernvale
