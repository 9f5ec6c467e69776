// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/CheckRecorder.h"
#include "core/platform/LocaleFormat.h"

#include <QDialog>
#include <QString>
#include <optional>

class QDateEdit;
class QLineEdit;
class QRadioButton;

namespace fernvale {

// "Reprint…": how a spoiled check is printed again. Either nothing usable came out, and it prints
// again as the same check, or the check is spoiled, and it is voided and printed under a new
// number. Asks only; the main window composes and prints.
class ReprintDialog : public QDialog {
    Q_OBJECT
public:
    // `summary` names the check; `nextNumber` is offered for a spoiled one; `date` is the check's.
    ReprintDialog(const QString& summary, const QString& nextNumber, const Date& date, QWidget* parent = nullptr);

    ReprintKind kind() const;
    // The number a spoiled check prints under; nothing for the same check.
    std::optional<QString> newNumber() const;
    Date date() const;

private:
    void accept() override;

    QRadioButton* m_same = nullptr;
    QRadioButton* m_spoiled = nullptr;
    QLineEdit* m_number = nullptr;
    QDateEdit* m_date = nullptr;
};

} // namespace fernvale
