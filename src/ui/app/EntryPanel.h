// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/platform/LocaleFormat.h"

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QCalendarWidget;
class QComboBox;
class QDate;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace fernvale {

class PayeeEntryModel;

// The main window's left column: the check's entry boxes (amount, payee, memo, check number and
// date), Print and Envelope, and the calendar that sets the date. It owns the payee list's model
// and the payee/memo split: a payee picked from the list or typed with a ";" is split into the
// payee and memo boxes one tick later.
class EntryPanel : public QWidget {
    Q_OBJECT
public:
    explicit EntryPanel(const LocaleFormat& locale, QWidget* parent = nullptr);

    // The check's entries as the boxes hold them now.
    CheckEntry entry() const;

    // The payee list's entries ("name" or "name;memo"); the payee and memo boxes show their
    // placeholders again.
    void setPayeeEntries(const std::vector<std::string>& entries);
    // The payee, memo and check number boxes show their placeholders.
    void resetEntries();
    // Amount, payee and memo empty, as after a printed check.
    void clearEntries();
    // The test check of the hot key: amount 1.00, payee "Test company", memo "Test memo", check
    // number "123", and the focus on the calendar.
    void fillTestCheck();
    // Selects the day in the calendar and writes it into the date box.
    void showDate(const QDate& date);
    // Writes the calendar's day into the date box again.
    void writeDateBox();

    // The boxes themselves, for the window's focus and activation handling and its settings.
    QLineEdit* amountBox() const { return m_amount; }
    QComboBox* payeeBox() const { return m_payee; }
    QLineEdit* memoBox() const { return m_memo; }
    QLineEdit* checkNumberBox() const { return m_checkNumber; }
    QLineEdit* dateBox() const { return m_dateText; }
    QCalendarWidget* calendar() const { return m_calendar; }
    QPushButton* printButton() const { return m_printButton; }
    QPushButton* envelopeButton() const { return m_envelopeButton; }
    // The panel behind the boxes (not the calendar).
    QWidget* boxArea() const { return m_boxArea; }

signals:
    void printRequested();
    void envelopeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void payeeEdited(const QString& text);
    // The typed payee's limit; a longer name picked from the list is kept whole.
    void setPayeeText(const QString& text);
    void splitPayeeMemo();
    void amountFocusChanged(bool focusIn, Qt::FocusReason reason);
    // The amount box at the given width, its right edge and the caption's end in place.
    void placeAmountBox(int width);
    void fitAmountBox();

    LocaleFormat m_locale;
    std::optional<int> m_pickedPayee; // the list entry picked, until its split
    QWidget* m_boxArea = nullptr;
    QLabel* m_amountCaption = nullptr;
    QLineEdit* m_amount = nullptr;
    QComboBox* m_payee = nullptr;
    PayeeEntryModel* m_payeeEntries = nullptr;
    QLineEdit* m_memo = nullptr;
    QLineEdit* m_checkNumber = nullptr;
    QLineEdit* m_dateText = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_envelopeButton = nullptr;
    QTimer* m_splitTimer = nullptr;
};

} // namespace fernvale
