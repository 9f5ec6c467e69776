// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/legend/RegisterFileDialogs.h"

#include "core/legend/PositivePay.h"
#include "qt/platform/QtDate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace fernvale {

namespace {

// A file box and its "Browse…" button in one row of a form.
QWidget* fileRow(QWidget* parent, QLineEdit*& box, const QString& name, const std::function<void()>& browse) {
    // `box` is an out-parameter: it receives the new line edit so the dialog's own member points
    // at it. The row is used as the connection's context, so the browse callback is dropped
    // together with the row.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    // Zero margins keep the box aligned with the other fields of the form.
    layout->setContentsMargins(0, 0, 0, 0);
    box = new QLineEdit(row);
    box->setObjectName(QStringLiteral("fileEdit"));
    box->setAccessibleName(name);
    box->setMinimumWidth(320);
    auto* button = new QPushButton(QStringLiteral("Browse…"), row);
    button->setObjectName(QStringLiteral("browseButton"));
    button->setAccessibleName(QStringLiteral("Choose the file"));
    // Not auto-default, so Enter in the file box reaches the dialog's default OK button instead of
    // reopening the file dialog.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, row, browse);
    layout->addWidget(box, 1);
    layout->addWidget(button);
    return row;
}

// A form label whose mnemonic moves the focus to its field.
QLabel* buddyLabel(QWidget* parent, const QString& text, QWidget* field) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    return label;
}

// OK gets the given text and is made the default button, so Enter submits. The boxes are wired to
// the virtual accept() and reject(), so each dialog's own accept() override with its checks runs.
QDialogButtonBox* okCancel(QDialog* dialog, const QString& okText) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(okText);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Returns an empty text when the user cancels the save dialog.
QString saveFileName(QWidget* parent, const QString& caption, const QString& current, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, current, filter);
}

// A path the user typed: a leading "~/" stands for the home folder, as in a file manager.
QString expandedPath(const QString& typed) {
    // The text is trimmed first. Only "~/" is expanded, with mid(1) keeping the slash: "~/out.csv"
    // with home "/home/u" becomes "/home/u/out.csv". A bare "~" or "~name" stays as typed.
    QString path = typed.trimmed();
    if (path.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

} // namespace

// ----- Export -----

RegisterExportDialog::RegisterExportDialog(const QString& file, bool includeArchive, bool forSpreadsheets,
                                           QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("registerExportDialog"));
    setWindowTitle(QStringLiteral("Export"));
    setModal(true);

    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("exportFormatCombo"));
    m_format->setAccessibleName(QStringLiteral("Format"));
    // The order matters: format() reads index 1 as QIF and every other index as CSV.
    m_format->addItem(QStringLiteral("CSV (spreadsheet)"));
    m_format->addItem(QStringLiteral("QIF (personal-finance program)"));
    m_purpose = new QComboBox(this);
    m_purpose->setObjectName(QStringLiteral("exportPurposeCombo"));
    m_purpose->setAccessibleName(QStringLiteral("For"));
    m_purpose->addItem(QStringLiteral("Spreadsheets (UTF-8 marked as such, no formulas)"));
    m_purpose->addItem(QStringLiteral("Programs (UTF-8, every field exactly as written)"));
    // Index 0 is the spreadsheet purpose; forSpreadsheets() depends on this order.
    m_purpose->setCurrentIndex(forSpreadsheets ? 0 : 1);
    m_archive = new QCheckBox(QStringLiteral("Include the archive"), this);
    m_archive->setObjectName(QStringLiteral("includeArchiveCheck"));
    m_archive->setAccessibleName(QStringLiteral("Include the archive"));
    m_archive->setChecked(includeArchive);

    auto* form = new QFormLayout;
    form->addRow(buddyLabel(this, QStringLiteral("&Format:"), m_format), m_format);
    form->addRow(buddyLabel(this, QStringLiteral("F&or:"), m_purpose), m_purpose);
    form->addRow(QString(), m_archive);
    QWidget* fileBox = fileRow(this, m_file, QStringLiteral("File"), [this] { chooseFile(); });
    form->addRow(buddyLabel(this, QStringLiteral("F&ile:"), m_file), fileBox);
    // A starting name ending in .qif (any case) selects QIF. This runs before currentIndexChanged
    // is connected, so followFormat leaves the given name alone here.
    m_file->setText(file);
    if (QFileInfo(file).suffix().toLower() == QLatin1String("qif"))
        m_format->setCurrentIndex(1);
    // The purpose only applies to CSV, so it is greyed out for QIF.
    m_purpose->setEnabled(format() == Format::Csv);

    m_buttons = okCancel(this, QStringLiteral("Export"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buttons);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_format, &QComboBox::currentIndexChanged, this, [this] { followFormat(); });
}

RegisterExportDialog::Format RegisterExportDialog::format() const {
    return m_format->currentIndex() == 1 ? Format::Qif : Format::Csv;
}

bool RegisterExportDialog::includesArchive() const {
    return m_archive->isChecked();
}

// QIF is never for spreadsheets, whatever the greyed-out purpose box still shows.
bool RegisterExportDialog::forSpreadsheets() const {
    return format() == Format::Csv && m_purpose->currentIndex() == 0;
}

// This is the path the caller writes to: trimmed, with "~/" expanded.
QString RegisterExportDialog::filePath() const {
    return expandedPath(m_file->text());
}

// Only a "csv" or "qif" ending (compared lowercase) is swapped, by cutting its length from the
// end: "Out.CSV" turned to QIF becomes "Out.qif", while "out.txt" and a name with no dot stay as
// they are.
void RegisterExportDialog::followFormat() {
    // The suggested name follows the format; a name the user gave another ending stays.
    m_purpose->setEnabled(format() == Format::Csv);
    const QString extension = format() == Format::Qif ? QStringLiteral("qif") : QStringLiteral("csv");
    const QFileInfo current(m_file->text());
    const QString suffix = current.suffix().toLower();
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("qif"))
        m_file->setText(m_file->text().left(m_file->text().size() - suffix.size()) + extension);
}

// The save dialog opens at the current path with a filter for the chosen format. On cancel, the
// typed name stays.
void RegisterExportDialog::chooseFile() {
    const QString filter =
        format() == Format::Qif ? QStringLiteral("QIF files (*.qif)") : QStringLiteral("CSV files (*.csv)");
    const QString chosen = saveFileName(this, QStringLiteral("Export"), filePath(), filter);
    if (!chosen.isEmpty())
        m_file->setText(chosen);
}

// An empty or all-blank path keeps the dialog open, with the focus on the file box.
void RegisterExportDialog::accept() {
    if (filePath().isEmpty()) {
        m_file->setFocus();
        return;
    }
    QDialog::accept();
}

// ----- Positive pay -----

PositivePayDialog::PositivePayDialog(const QString& account, const Date& from, const Date& to, const QString& file,
                                     QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("positivePayDialog"));
    setWindowTitle(QStringLiteral("Positive pay"));
    setModal(true);

    m_account = new QLineEdit(account, this);
    m_account->setObjectName(QStringLiteral("accountEdit"));
    m_account->setAccessibleName(QStringLiteral("Account number"));
    // The box refuses input longer than the positive-pay account number limit.
    m_account->setMaxLength(int(kMaxAccountNumberLength));
    m_from = new QDateEdit(toQDate(from), this);
    m_from->setObjectName(QStringLiteral("fromDateEdit"));
    m_from->setAccessibleName(QStringLiteral("First issue date"));
    m_to = new QDateEdit(toQDate(to), this);
    m_to->setObjectName(QStringLiteral("toDateEdit"));
    m_to->setAccessibleName(QStringLiteral("Last issue date"));
    // Both date boxes share a year-month-day display and a calendar popup.
    for (QDateEdit* box : {m_from, m_to}) {
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        box->setCalendarPopup(true);
    }
    // Starts unticked, so by default the file has no header line.
    m_header = new QCheckBox(QStringLiteral("First line names the columns"), this);
    m_header->setObjectName(QStringLiteral("headerCheck"));
    m_header->setAccessibleName(QStringLiteral("First line names the columns"));

    auto* form = new QFormLayout;
    form->addRow(buddyLabel(this, QStringLiteral("&Account number:"), m_account), m_account);
    form->addRow(buddyLabel(this, QStringLiteral("F&rom:"), m_from), m_from);
    form->addRow(buddyLabel(this, QStringLiteral("&To:"), m_to), m_to);
    form->addRow(QString(), m_header);
    QWidget* fileBox = fileRow(this, m_file, QStringLiteral("File"), [this] { chooseFile(); });
    form->addRow(buddyLabel(this, QStringLiteral("F&ile:"), m_file), fileBox);
    m_file->setText(file);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this, QStringLiteral("Write")));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Trimmed, so an account made only of spaces counts as empty in accept().
QString PositivePayDialog::account() const {
    return m_account->text().trimmed();
}

Date PositivePayDialog::from() const {
    return fromQDate(m_from->date());
}

Date PositivePayDialog::to() const {
    return fromQDate(m_to->date());
}

bool PositivePayDialog::withHeader() const {
    return m_header->isChecked();
}

QString PositivePayDialog::filePath() const {
    return expandedPath(m_file->text());
}

void PositivePayDialog::chooseFile() {
    const QString chosen =
        saveFileName(this, QStringLiteral("Positive pay"), filePath(), QStringLiteral("CSV files (*.csv)"));
    if (!chosen.isEmpty())
        m_file->setText(chosen);
}

// The account is checked before the file. The first empty field gets the focus and the dialog
// stays open.
void PositivePayDialog::accept() {
    if (account().isEmpty()) {
        m_account->setFocus();
        return;
    }
    if (filePath().isEmpty()) {
        m_file->setFocus();
        return;
    }
    QDialog::accept();
}

// ----- Report -----

ReportDialog::ReportDialog(const Date& today, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("reportDialog"));
    setWindowTitle(QStringLiteral("Register report"));
    setModal(true);
    // The range starts on the first day of today's month and ends today.
    const QDate day = toQDate(today);
    m_from = new QDateEdit(QDate(day.year(), day.month(), 1), this);
    m_from->setObjectName(QStringLiteral("fromDateEdit"));
    m_from->setAccessibleName(QStringLiteral("First day"));
    m_to = new QDateEdit(day, this);
    m_to->setObjectName(QStringLiteral("toDateEdit"));
    m_to->setAccessibleName(QStringLiteral("Last day"));
    for (QDateEdit* box : {m_from, m_to}) {
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        box->setCalendarPopup(true);
    }
    auto* form = new QFormLayout;
    form->addRow(buddyLabel(this, QStringLiteral("F&rom:"), m_from), m_from);
    form->addRow(buddyLabel(this, QStringLiteral("&To:"), m_to), m_to);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this, QStringLiteral("Print…")));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

Date ReportDialog::from() const {
    return fromQDate(m_from->date());
}

Date ReportDialog::to() const {
    return fromQDate(m_to->date());
}

// Equal days are accepted, which gives a one-day report; only an end before the start is refused.
void ReportDialog::accept() {
    // The days are a range, or the dialog stays open on the first day.
    if (m_to->date() < m_from->date()) {
        m_from->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace fernvale
