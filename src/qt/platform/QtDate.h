// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/platform/LocaleFormat.h"

#include <QDate>

namespace fernvale {

// The one place where Fernvale's calendar dates meet Qt's. A date Qt holds as invalid comes back
// as year, month and day 0, which no check date reads as.
inline QDate toQDate(const Date& date) {
    return QDate(date.year, date.month, date.day);
}

inline Date fromQDate(const QDate& date) {
    return Date{date.year(), date.month(), date.day()};
}

} // namespace fernvale
