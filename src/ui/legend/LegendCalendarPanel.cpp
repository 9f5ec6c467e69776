// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/legend/LegendCalendarPanel.h"

#include "qt/platform/QtDate.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace fernvale {

LegendCalendarPanel::LegendCalendarPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("legendCalendarPanel"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    setFixedSize(225, 200);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("legendCalendar"));
    m_calendar->setGeometry(6, 6, 213, 158);
    m_calendar->setAccessibleName(QStringLiteral("Legend date calendar"));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    m_current = new QPushButton(QStringLiteral("Current"), this);
    m_current->setObjectName(QStringLiteral("currentButton"));
    m_current->setGeometry(20, 169, 85, 24);
    m_current->setAccessibleName(QStringLiteral("Current date"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setGeometry(120, 169, 85, 24);
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));

    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, [this] { onPageChanged(); });
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) { onDayClicked(date); });
    connect(m_current, &QPushButton::clicked, this, [this] {
        emit currentPressed();
        if (m_state.currentClicked())
            hide();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::hide);
    // Escape is the panel's Cancel.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::hide);
    hide();
}

void LegendCalendarPanel::setDate(const Date& date) {
    m_settingDate = true;
    m_calendar->setSelectedDate(toQDate(date));
    m_settingDate = false;
}

void LegendCalendarPanel::onPageChanged() {
    if (m_settingDate)
        return;
    m_state.monthShown();
    // A day click that changed the month reports its click right after this. Navigating with
    // the arrows or the month and year pickers reports none; that click consumes the flag
    // once the event is done, so the next day click picks its date.
    m_clickSincePageChange = false;
    QTimer::singleShot(0, this, [this] {
        if (!m_clickSincePageChange)
            m_state.dayClicked();
    });
}

void LegendCalendarPanel::onDayClicked(const QDate& date) {
    m_clickSincePageChange = true;
    if (m_state.dayClicked()) {
        emit datePicked(fromQDate(date));
        hide();
    }
}

} // namespace fernvale
