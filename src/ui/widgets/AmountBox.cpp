// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/AmountBox.h"

#include "core/check/AmountTyping.h"
#include "qt/platform/QtText.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolTip>

namespace fernvale {

AmountBox::AmountBox(char decimalSeparator, QWidget* parent) : QLineEdit(parent), m_separator(decimalSeparator) {
    // What a paste or any other change must leave; typed digits and separators are ruled below.
    const QString sep = QRegularExpression::escape(QString(QLatin1Char(decimalSeparator)));
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*(%1\\d{0,2})?").arg(sep)), this));
}

QString AmountBox::refusedKeyHint() {
    return QStringLiteral("An amount has at most two decimals: that key was not taken.");
}

void AmountBox::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const Qt::KeyboardModifiers chord = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (typed.size() != 1 || chord != Qt::NoModifier || isReadOnly() || typed.front().unicode() >= 0x80) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    char key = static_cast<char>(typed.front().unicode());
    // The keypad's decimal key gives the separator whatever the keyboard layout prints on it.
    if (event->modifiers().testFlag(Qt::KeypadModifier) && (key == '.' || key == ','))
        key = m_separator;

    const AmountBoxEdit before{fromQt(text()), hasSelectedText() ? selectionStart() : cursorPosition(),
                               hasSelectedText() ? static_cast<int>(selectedText().size()) : 0};
    const auto result = typeIntoAmountBox(before, key, m_separator);
    if (!result) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (result->refused) {
        QToolTip::showText(mapToGlobal(QPoint(0, height())), refusedKeyHint(), this);
        return;
    }
    const AmountBoxEdit& after = result->edit;
    if (after.text != before.text) {
        // Through insert, so that the change is an edit the user can undo.
        selectAll();
        insert(toQt(after.text));
    }
    if (after.length > 0)
        setSelection(after.start, after.length);
    else
        setCursorPosition(after.start);
}

} // namespace fernvale
