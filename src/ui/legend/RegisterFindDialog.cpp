// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/legend/RegisterFindDialog.h"

#include "core/legend/CheckNumbers.h"
#include "core/legend/LegendBalance.h"
#include "qt/platform/QtText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fernvale {

namespace {

// Two boxes side by side, "from" and "to".
QWidget* rangeRow(QWidget* parent, QLineEdit* from, QLineEdit* to) {
    // Both boxes are reparented into the row, and each gets stretch 1 so they share its width
    // equally. The zero margins keep the row lined up with the single boxes in the form.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(from, 1);
    layout->addWidget(new QLabel(QStringLiteral("to"), row));
    layout->addWidget(to, 1);
    return row;
}

// Trimming means " 12 " reads like "12" and a box holding only spaces counts as empty.
std::string boxText(const QLineEdit* box) {
    return fromQt(box->text().trimmed());
}

// Empty or unreadable text gives nullopt, which leaves this end of the range open. Only the parsed
// check number's value is kept.
std::optional<std::uint64_t> readNumber(const QLineEdit* box) {
    const auto number = readCheckNumber(boxText(box));
    return number ? std::optional<std::uint64_t>(number->value) : std::nullopt;
}

// Returns the size of the amount. An amount read as negative is negated, so "-150" and "150" give
// the same Cents and the sign never narrows the search.
std::optional<Cents> readAmount(const QLineEdit* box, const LocaleFormat& locale) {
    auto amount = readLegendAmount(boxText(box), locale);
    if (!amount)
        return std::nullopt;
    // A size: "-150" finds what "150" finds.
    return Cents{amount->value < 0 ? -amount->value : amount->value};
}

} // namespace

// The locale is copied into the dialog, so later changes to the caller's LocaleFormat do not reach
// it. The dialog is not modal, so the register stays usable while the boxes filter it live.
RegisterFindDialog::RegisterFindDialog(const LocaleFormat& locale, bool withHiding, QWidget* parent)
    : QDialog(parent), m_locale(locale) {
    setObjectName(QStringLiteral("registerFindDialog"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);

    m_text = addBox(QStringLiteral("Payee or memo"), QString());
    m_text->setObjectName(QStringLiteral("findTextEdit"));
    m_numberFrom = addBox(QStringLiteral("First check number"), QStringLiteral("any"));
    m_numberFrom->setObjectName(QStringLiteral("findNumberFromEdit"));
    m_numberTo = addBox(QStringLiteral("Last check number"), QStringLiteral("any"));
    m_numberTo->setObjectName(QStringLiteral("findNumberToEdit"));
    m_amountFrom = addBox(QStringLiteral("Smallest amount"), QStringLiteral("any"));
    m_amountFrom->setObjectName(QStringLiteral("findAmountFromEdit"));
    m_amountTo = addBox(QStringLiteral("Largest amount"), QStringLiteral("any"));
    m_amountTo->setObjectName(QStringLiteral("findAmountToEdit"));
    // The date hint follows the locale's separator. With '-' it reads "mm-dd-yyyy", with '/' it
    // reads "mm/dd/yyyy".
    const QString datePattern = QStringLiteral("mm%1dd%1yyyy").arg(QChar::fromLatin1(locale.dateSeparator));
    m_dateFrom = addBox(QStringLiteral("First date"), datePattern);
    m_dateFrom->setObjectName(QStringLiteral("findDateFromEdit"));
    m_dateTo = addBox(QStringLiteral("Last date"), datePattern);
    m_dateTo->setObjectName(QStringLiteral("findDateToEdit"));

    auto* form = new QFormLayout;
    auto* textLabel = new QLabel(QStringLiteral("&Payee or memo:"), this);
    textLabel->setBuddy(m_text);
    form->addRow(textLabel, m_text);
    // Each range label's buddy is its "from" box, so the mnemonic moves focus to the first end of
    // the range.
    const struct {
        const char* caption;
        QLineEdit* from;
        QLineEdit* to;
    } ranges[] = {{"Check &numbers:", m_numberFrom, m_numberTo},
                  {"&Amounts:", m_amountFrom, m_amountTo},
                  {"&Dates:", m_dateFrom, m_dateTo}};
    for (const auto& range : ranges) {
        auto* label = new QLabel(QString::fromUtf8(range.caption), this);
        label->setBuddy(range.from);
        form->addRow(label, rangeRow(this, range.from, range.to));
    }
    // Without withHiding, m_hide stays null, and hidesOthers checks for that. Toggling emits
    // filterChanged, so the window applies the change just as it does for typing.
    if (withHiding) {
        m_hide = new QCheckBox(QStringLiteral("&Hide the other rows"), this);
        m_hide->setObjectName(QStringLiteral("findHideCheck"));
        form->addRow(QString(), m_hide);
        connect(m_hide, &QCheckBox::toggled, this, &RegisterFindDialog::filterChanged);
    }
    // The label stays empty until the owning window calls setCount.
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("findCountLabel"));
    m_count->setAccessibleName(QStringLiteral("Matches"));
    form->addRow(QString(), m_count);

    // Close is the only button. It rejects the dialog, and there is no accept path.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("closeButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The dialog keeps its layout's size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Every box, including the payee text box, re-marks all the range boxes and then emits
// filterChanged on each keystroke. The marks are updated before listeners rebuild the filter from
// the same text.
QLineEdit* RegisterFindDialog::addBox(const QString& name, const QString& placeholder) {
    auto* box = new QLineEdit(this);
    box->setAccessibleName(name);
    box->setPlaceholderText(placeholder);
    box->setClearButtonEnabled(true);
    connect(box, &QLineEdit::textChanged, this, [this] {
        markUnreadable();
        emit filterChanged();
    });
    return box;
}

// A box is marked only when it holds non-blank text that does not parse, so empty boxes are never
// marked. All six range boxes are rechecked on every change, not just the one edited. The payee
// box is never marked.
void RegisterFindDialog::markUnreadable() {
    const auto mark = [](QLineEdit* box, bool reads) {
        const bool unreadable = !box->text().trimmed().isEmpty() && !reads;
        box->setStyleSheet(unreadable ? QStringLiteral("QLineEdit { background: #ffd7d7; }") : QString());
        box->setToolTip(unreadable ? QStringLiteral("Not read yet; left out of the search") : QString());
    };
    mark(m_numberFrom, readNumber(m_numberFrom).has_value());
    mark(m_numberTo, readNumber(m_numberTo).has_value());
    mark(m_amountFrom, readAmount(m_amountFrom, m_locale).has_value());
    mark(m_amountTo, readAmount(m_amountTo, m_locale).has_value());
    mark(m_dateFrom, parseLegendDate(boxText(m_dateFrom), m_locale).has_value());
    mark(m_dateTo, parseLegendDate(boxText(m_dateTo), m_locale).has_value());
}

// Builds a fresh filter from the boxes on every call. An unreadable end becomes nullopt, just like
// an empty one. For example, a half-typed date such as "12/0" leaves that end open rather than
// failing.
RegisterFilter RegisterFindDialog::filter() const {
    RegisterFilter filter;
    filter.text = boxText(m_text);
    filter.numberFrom = readNumber(m_numberFrom);
    filter.numberTo = readNumber(m_numberTo);
    filter.amountFrom = readAmount(m_amountFrom, m_locale);
    filter.amountTo = readAmount(m_amountTo, m_locale);
    filter.dateFrom = parseLegendDate(boxText(m_dateFrom), m_locale);
    filter.dateTo = parseLegendDate(boxText(m_dateTo), m_locale);
    return filter;
}

// Always false when the dialog was built without the hiding option.
bool RegisterFindDialog::hidesOthers() const {
    return m_hide && m_hide->isChecked();
}

void RegisterFindDialog::setCount(const QString& text) {
    m_count->setText(text);
}

// Returns whatever setCount last set, or an empty string before the first call.
QString RegisterFindDialog::countText() const {
    return m_count->text();
}

} // namespace fernvale
