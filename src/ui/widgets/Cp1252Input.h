// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QValidator>

class QLineEdit;

namespace fernvale {

// Fernvale's files hold code page 1252 text, which has no byte for most of the world's
// characters. These inputs refuse such characters as they are typed or pasted, with a short
// hint beside the box, instead of letting them turn into "?" when the text is saved.

// The hint shown where a character was refused.
QString cp1252Hint();
// Shows the hint just below the widget (or at `at`, in the widget's coordinates).
void showCp1252Hint(QWidget* widget, QPoint at);
void showCp1252Hint(QWidget* widget);

// A line edit's validator: Invalid (the typed or pasted text is refused) when the text holds a
// character without a 1252 byte.
class Cp1252Validator : public QValidator {
public:
    explicit Cp1252Validator(QLineEdit* box);
    State validate(QString& input, int& pos) const override;

private:
    QLineEdit* m_box;
};

// Edits table cells in line edits that take only 1252 characters.
class Cp1252ItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A plain text area that takes only 1252 characters, typed, composed or pasted.
class Cp1252TextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void refuse();
};

} // namespace fernvale
