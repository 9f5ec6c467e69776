// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/reconcile/CsvStatement.h"

#include <QDialog>
#include <filesystem>

class QLineEdit;
class QSpinBox;

namespace fernvale {

// Where one bank's CSV statements keep their columns, asked once and kept in Fernvale.ini as its
// own section. OK saves the mapping; one the settings file refuses (no name, no date column, no
// amount or debit and credit) is warned of and the dialog stays open.
class StatementMappingDialog : public QDialog {
    Q_OBJECT
public:
    StatementMappingDialog(std::filesystem::path settingsFile, const StatementMapping& mapping,
                           QWidget* parent = nullptr);

    // The mapping as the boxes hold it.
    StatementMapping mapping() const;

private:
    void accept() override;

    std::filesystem::path m_settingsFile;
    QLineEdit* m_name = nullptr;
    QSpinBox* m_headerLines = nullptr;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_dateFormat = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_debit = nullptr;
    QLineEdit* m_credit = nullptr;
    QLineEdit* m_checkNumber = nullptr;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_balance = nullptr;
};

} // namespace fernvale
