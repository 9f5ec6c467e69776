// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/platform/LocaleFormat.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;

namespace fernvale {

// "Export": the register as a CSV file for a spreadsheet or as a QIF file for a personal-finance
// program, the legend alone or with the archive. Asks only; the legend's commands write.
class RegisterExportDialog : public QDialog {
    Q_OBJECT
public:
    enum class Format { Csv, Qif };

    // The dialog opens with the file, the archive choice and the form the user chose last.
    RegisterExportDialog(const QString& file, bool includeArchive, bool forSpreadsheets, QWidget* parent = nullptr);

    Format format() const;
    bool includesArchive() const;
    // A CSV file for a spreadsheet (byte order mark, formulas neutralised) rather than for a
    // program (the bytes as they are); a QIF file is always for a program.
    bool forSpreadsheets() const;
    QString filePath() const;

    QComboBox* formatBox() const { return m_format; }
    QComboBox* purposeBox() const { return m_purpose; }
    QCheckBox* archiveBox() const { return m_archive; }
    QLineEdit* fileBox() const { return m_file; }

private:
    void followFormat();
    void chooseFile();
    void accept() override;

    QComboBox* m_format = nullptr;
    QComboBox* m_purpose = nullptr;
    QCheckBox* m_archive = nullptr;
    QLineEdit* m_file = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

// "Positive pay": the account number, the issue dates and the file of a positive pay issue file
// for the bank. Asks only; the legend's commands write.
class PositivePayDialog : public QDialog {
    Q_OBJECT
public:
    // The dates offered are those of the checks not yet sent (unsentCheckDates).
    PositivePayDialog(const QString& account, const Date& from, const Date& to, const QString& file,
                      QWidget* parent = nullptr);

    QString account() const;
    Date from() const;
    Date to() const;
    bool withHeader() const;
    QString filePath() const;

    QLineEdit* accountBox() const { return m_account; }
    QDateEdit* fromBox() const { return m_from; }
    QDateEdit* toBox() const { return m_to; }
    QCheckBox* headerBox() const { return m_header; }
    QLineEdit* fileBox() const { return m_file; }

private:
    void chooseFile();
    void accept() override;

    QLineEdit* m_account = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QCheckBox* m_header = nullptr;
    QLineEdit* m_file = nullptr;
};

// "Report": the days of a register report, this month so far unless the user picks others.
class ReportDialog : public QDialog {
    Q_OBJECT
public:
    ReportDialog(const Date& today, QWidget* parent = nullptr);

    Date from() const;
    Date to() const;

private:
    void accept() override;

    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
};

} // namespace fernvale
