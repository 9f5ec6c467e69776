// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/platform/QtText.h"

#include "core/text/Cp1252.h"

namespace fernvale {

// Both directions pass through UTF-8: code page 1252 to UTF-8 to QString here, and the reverse in
// fromQt.
QString toQt(std::string_view cp1252) {
    return QString::fromStdString(cp1252ToUtf8(cp1252));
}

std::string fromQt(const QString& text) {
    return utf8ToCp1252(text.toStdString());
}

} // namespace fernvale
