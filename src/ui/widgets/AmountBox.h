// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace fernvale {

// The check amount box: digits, one decimal separator and at most two decimals (a leading "-"
// is let through for Print to refuse). A typed digit or separator goes through the amount's own
// typing rule, so a click that left the caret inside "0.00" cannot turn "42.50" into 42500.00;
// a key that rule refuses says why in a hint below the box instead of vanishing unseen.
class AmountBox : public QLineEdit {
    Q_OBJECT

public:
    AmountBox(char decimalSeparator, QWidget* parent);

    // The hint shown below the box when a digit or separator is refused.
    static QString refusedKeyHint();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    char m_separator;
};

} // namespace fernvale
