// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/LegendCommands.h"
#include "core/platform/LocaleFormat.h"

#include <QFrame>

class QCalendarWidget;
class QPushButton;

namespace fernvale {

// The legend calendar: a month calendar with "Current" and "Cancel" over the legend. A day click
// picks the date unless the click changed the month (a day of the next or previous month, or
// the month arrows), as the navigation flag decides.
class LegendCalendarPanel : public QFrame {
    Q_OBJECT
public:
    explicit LegendCalendarPanel(QWidget* parent = nullptr);

    // Shows the calendar on the date without counting that as the user's navigation.
    void setDate(const Date& date);
    QCalendarWidget* calendar() const { return m_calendar; }
    QPushButton* currentButton() const { return m_current; }
    QPushButton* cancelButton() const { return m_cancel; }
    const LegendCalendarState& state() const { return m_state; }

signals:
    // The date to write into the remembered row (a day click, or "Current" with today).
    void datePicked(const fernvale::Date& date);
    // "Current" was pressed: today's date goes into the remembered row.
    void currentPressed();

private:
    void onPageChanged();
    void onDayClicked(const QDate& date);

    QCalendarWidget* m_calendar;
    QPushButton* m_current;
    QPushButton* m_cancel;
    // Qt reports no month change while the panel first shows itself (setDate is not reported),
    // so every report after start arms the flag.
    LegendCalendarState m_state{0};
    bool m_settingDate = false;
    bool m_clickSincePageChange = false;
};

} // namespace fernvale
