// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace fernvale {

// The one place where Fernvale's single-byte (code page 1252) texts meet Qt's strings.
QString toQt(std::string_view cp1252);
std::string fromQt(const QString& text);

} // namespace fernvale
