// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/Cp1252Input.h"

#include "core/text/Cp1252.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QToolTip>

namespace fernvale {
namespace {

// toStdString yields UTF-8, so fitsCp1252 judges the UTF-8 bytes of the text, not Qt's UTF-16
// units.
bool fits(const QString& text) {
    return fitsCp1252(text.toStdString());
}

} // namespace

QString cp1252Hint() {
    return QStringLiteral("Only Western European characters (code page 1252) can be stored here.");
}

void showCp1252Hint(QWidget* widget, QPoint at) {
    QToolTip::showText(widget->mapToGlobal(at), cp1252Hint(), widget);
}

void showCp1252Hint(QWidget* widget) {
    showCp1252Hint(widget, QPoint(0, widget->height()));
}

Cp1252Validator::Cp1252Validator(QLineEdit* box) : QValidator(box), m_box(box) {}

// Invalid makes the line edit drop the whole change, whether a typed key or a paste, so the box
// keeps its previous text. The hint appears under the box on each refusal. The cursor position is
// not used.
QValidator::State Cp1252Validator::validate(QString& input, int&) const {
    if (fits(input))
        return Acceptable;
    showCp1252Hint(m_box);
    return Invalid;
}

QWidget* Cp1252ItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Only line-edit editors get the validator; any other editor comes back unchanged. The
    // validator is a child of the line edit and goes with it.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setValidator(new Cp1252Validator(line));
    return editor;
}

void Cp1252TextEdit::refuse() {
    // cursorRect is in viewport coordinates, so the hint lands just below the caret.
    showCp1252Hint(viewport(), cursorRect().bottomLeft());
}

void Cp1252TextEdit::keyPressEvent(QKeyEvent* event) {
    // Keys with no text, such as arrows and shortcuts, go on to the base class. A refused key is
    // accepted so it does not travel on to the parent.
    if (!event->text().isEmpty() && !fits(event->text())) {
        refuse();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void Cp1252TextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!fits(event->commitString())) {
        refuse();
        // The composition ends without inserting anything.
        QInputMethodEvent cancelled;
        QPlainTextEdit::inputMethodEvent(&cancelled);
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void Cp1252TextEdit::insertFromMimeData(const QMimeData* source) {
    // A refused paste or drop inserts nothing at all, not even its characters that fit. A source
    // without text goes to the base class.
    if (source && source->hasText() && !fits(source->text())) {
        refuse();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace fernvale
