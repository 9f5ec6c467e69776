// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/envelope/TextBoxLines.h"

#include "core/envelope/AddressFiles.h"
#include "qt/platform/QtText.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace fernvale {

std::vector<std::string> textBoxLines(const QPlainTextEdit& box) {
    // The raw text keeps what plain text would change (a no-break space stays one); paragraphs
    // are separated by U+2029.
    QString raw = box.document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    raw.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return splitBoxText(fromQt(raw));
}

void showTextBoxLines(QPlainTextEdit& box, const std::vector<std::string>& lines) {
    box.setPlainText(toQt(joinBoxLines(lines)));
}

} // namespace fernvale
