// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/RegisterSearch.h"
#include "core/platform/LocaleFormat.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace fernvale {

// "Find": the filter the legend or the archive shows, set as the user types. Payee or memo text,
// and ranges of check numbers, amounts (their size, sign ignored) and dates, each end optional. A
// box whose text does not read (yet) is left out of the filter and marked. Asks only; the
// window it belongs to shows the matches and the count.
class RegisterFindDialog : public QDialog {
    Q_OBJECT
public:
    // withHiding offers "Hide the other rows" (the legend; the archive's text dims them only).
    RegisterFindDialog(const LocaleFormat& locale, bool withHiding, QWidget* parent = nullptr);

    RegisterFilter filter() const;
    bool hidesOthers() const;
    // "3 of 12 rows match", shown under the boxes.
    void setCount(const QString& text);
    QString countText() const;

signals:
    void filterChanged();

private:
    QLineEdit* addBox(const QString& name, const QString& placeholder);
    void markUnreadable();

    LocaleFormat m_locale;
    QLineEdit* m_text = nullptr;
    QLineEdit* m_numberFrom = nullptr;
    QLineEdit* m_numberTo = nullptr;
    QLineEdit* m_amountFrom = nullptr;
    QLineEdit* m_amountTo = nullptr;
    QLineEdit* m_dateFrom = nullptr;
    QLineEdit* m_dateTo = nullptr;
    QCheckBox* m_hide = nullptr;
    QLabel* m_count = nullptr;
};

} // namespace fernvale
