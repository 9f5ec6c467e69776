// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/EntryPanel.h"

#include "qt/platform/QtDate.h"
#include "qt/platform/QtText.h"
#include "ui/app/PayeeBox.h"
#include "ui/app/PayeeEntryModel.h"
#include "ui/widgets/AmountBox.h"
#include "ui/widgets/Colours.h"
#include "ui/widgets/Cp1252Input.h"

#include <QCalendarWidget>
#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace fernvale {
namespace {

// The boxes span these x positions; the amount box stands at their right end.
constexpr int kEntryBoxesLeft = 7;
constexpr int kEntryBoxesRight = 169;
constexpr int kAmountDesignWidth = 57;
// A line edit's margins around its text inside the frame, and room for the caret.
constexpr int kLineEditTextMargins = 8;

} // namespace

EntryPanel::EntryPanel(const LocaleFormat& locale, QWidget* parent) : QWidget(parent), m_locale(locale) {
    setObjectName(QStringLiteral("entryColumn"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Colours::kEntry);
    setPalette(palette);

    m_boxArea = new QWidget(this);
    m_boxArea->setObjectName(QStringLiteral("entryPanel"));
    m_boxArea->setGeometry(16, 15, 177, 143);
    m_boxArea->setMouseTracking(true);

    // The caption ends just left of the amount box; it may reach into the column's margin,
    // since Linux fonts run wider than the 8-point font the panel was drawn for.
    // In the desktop's font the caption may not fit on one line left of the amount box: it then
    // wraps, upwards into the column's margin, and ends level with the box.
    m_amountCaption = new QLabel(QStringLiteral("Check Amount: (0.00):"), this);
    m_amountCaption->setObjectName(QStringLiteral("amountCaption"));
    m_amountCaption->setWordWrap(true);
    m_amountCaption->setAlignment(Qt::AlignRight | Qt::AlignBottom);

    m_amount = new AmountBox(m_locale.decimalSeparator, m_boxArea);
    m_amount->setObjectName(QStringLiteral("amountEdit"));
    placeAmountBox(kAmountDesignWidth);
    connect(m_amount, &QLineEdit::textChanged, this, &EntryPanel::fitAmountBox);
    m_amount->setAccessibleName(QStringLiteral("Check amount"));
    m_amount->setAlignment(Qt::AlignRight);
    m_amount->setMouseTracking(true);
    m_amount->installEventFilter(this);
    m_amount->setFocusPolicy(Qt::StrongFocus);

    m_payee = new PayeeBox(m_boxArea);
    m_payee->setObjectName(QStringLiteral("payeeCombo"));
    m_payee->setEditable(true);
    m_payee->setInsertPolicy(QComboBox::NoInsert);
    m_payee->lineEdit()->setMaxLength(int(kMaxPayeeLength));
    m_payee->setValidator(new Cp1252Validator(m_payee->lineEdit()));
    m_payee->setGeometry(7, 34, 162, 21);
    m_payee->setAccessibleName(QStringLiteral("Pay to"));
    m_payee->setAccessibleDescription(QStringLiteral("A payee, or a payee and a memo as name;memo"));
    // The box and its completion share one model, filled in one step however long the list is.
    // The box's size is its fixed geometry, never measured over every entry.
    m_payeeEntries = new PayeeEntryModel(m_payee);
    m_payee->setModel(m_payeeEntries);
    m_payee->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Inline completion of names only; accepting one picks its entry, default memo and all. Set
    // after the box's model, which would otherwise become the completer's.
    auto* completer = new QCompleter(m_payeeEntries, m_payee);
    completer->setCompletionRole(PayeeEntryModel::NameRole);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_payee->setCompleter(completer);
    connect(m_payee->lineEdit(), &QLineEdit::textEdited, this, &EntryPanel::payeeEdited);
    // Enter on a name of the list (a completed one, say) picks that entry.
    connect(m_payee->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (const std::optional<int> row = m_payeeEntries->findName(m_payee->currentText())) {
            m_pickedPayee = *row;
            m_splitTimer->start(1);
        }
    });
    connect(m_payee, &QComboBox::activated, this, [this](int index) {
        m_pickedPayee = index;
        m_splitTimer->start(1);
    });

    m_memo = new QLineEdit(m_boxArea);
    m_memo->setObjectName(QStringLiteral("memoEdit"));
    m_memo->setGeometry(7, 61, 162, 21);
    m_memo->setAccessibleName(QStringLiteral("Memo"));
    m_memo->setMouseTracking(true);
    m_memo->installEventFilter(this);
    m_memo->setValidator(new Cp1252Validator(m_memo));

    m_checkNumber = new QLineEdit(m_boxArea);
    m_checkNumber->setObjectName(QStringLiteral("checkNumberEdit"));
    m_checkNumber->setGeometry(7, 88, 80, 21);
    m_checkNumber->setAccessibleName(QStringLiteral("Check number"));
    m_checkNumber->installEventFilter(this);
    m_checkNumber->setValidator(new Cp1252Validator(m_checkNumber));

    m_dateText = new QLineEdit(m_boxArea);
    m_dateText->setObjectName(QStringLiteral("dateEdit"));
    m_dateText->setGeometry(89, 88, 80, 21);
    m_dateText->setReadOnly(true);
    m_dateText->setAccessibleName(QStringLiteral("Check date"));
    m_dateText->setAccessibleDescription(QStringLiteral("Pick the date in the calendar below"));
    m_dateText->installEventFilter(this);

    m_printButton = new QPushButton(QStringLiteral("Print"), m_boxArea);
    m_printButton->setObjectName(QStringLiteral("printButton"));
    m_printButton->setGeometry(6, 114, 81, 24);
    m_printButton->setAccessibleName(QStringLiteral("Print check"));
    m_printButton->setShortcut(QKeySequence::Print);
    m_printButton->setToolTip(QStringLiteral("Print the check (%1)")
                                  .arg(QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText)));
    m_printButton->setMouseTracking(true);
    connect(m_printButton, &QPushButton::clicked, this, &EntryPanel::printRequested);

    m_envelopeButton = new QPushButton(QStringLiteral("Envelope"), m_boxArea);
    m_envelopeButton->setObjectName(QStringLiteral("envelopeButton"));
    m_envelopeButton->setGeometry(89, 114, 81, 24);
    connect(m_envelopeButton, &QPushButton::clicked, this, &EntryPanel::envelopeRequested);
    m_envelopeButton->setAccessibleName(QStringLiteral("Envelope"));

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("checkCalendar"));
    m_calendar->setGeometry(4, 172, 201, 153);
    m_calendar->setAccessibleName(QStringLiteral("Check date calendar"));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this] { writeDateBox(); });
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { writeDateBox(); });

    // The payee/memo split runs one tick after a pick from the payee list or a typed ";"; the
    // first tick, a second after start, puts the memo placeholder in place.
    m_splitTimer = new QTimer(this);
    m_splitTimer->setSingleShot(true);
    connect(m_splitTimer, &QTimer::timeout, this, &EntryPanel::splitPayeeMemo);
    m_splitTimer->start(1000);
}

CheckEntry EntryPanel::entry() const {
    return CheckEntry{fromQt(m_amount->text()), fromQt(m_payee->currentText()), fromQt(m_memo->text()),
                      fromQt(m_checkNumber->text()), fromQDate(m_calendar->selectedDate())};
}

void EntryPanel::setPayeeEntries(const std::vector<std::string>& entries) {
    const QSignalBlocker block(m_payee);
    m_payeeEntries->setEntries(entries);
    setPayeeText(QString::fromLatin1(Placeholder::Payee));
    m_memo->setText(QString::fromLatin1(Placeholder::Memo));
}

void EntryPanel::resetEntries() {
    setPayeeText(QString::fromLatin1(Placeholder::Payee));
    m_memo->setText(QString::fromLatin1(Placeholder::Memo));
    m_checkNumber->setText(QString::fromLatin1(Placeholder::CheckNumber));
}

void EntryPanel::clearEntries() {
    m_amount->clear();
    setPayeeText(QString());
    m_memo->clear();
}

void EntryPanel::fillTestCheck() {
    m_amount->setText(QStringLiteral("1.00"));
    setPayeeText(QStringLiteral("Test company"));
    m_memo->setText(QStringLiteral("Test memo"));
    m_checkNumber->setText(QStringLiteral("123"));
    m_calendar->setFocus();
}

void EntryPanel::showDate(const QDate& date) {
    m_calendar->setSelectedDate(date);
    writeDateBox();
}

void EntryPanel::writeDateBox() {
    m_dateText->setText(toQt(formatFixedDate(m_locale, fromQDate(m_calendar->selectedDate()))));
}

void EntryPanel::setPayeeText(const QString& text) {
    QLineEdit* box = m_payee->lineEdit();
    box->setMaxLength(std::max(int(kMaxPayeeLength), int(text.size())));
    // Setting the payee text here is no change of the user's, so it starts no split.
    const QSignalBlocker block(m_payee);
    m_payee->setEditText(text);
}

void EntryPanel::payeeEdited(const QString& text) {
    // A long name picked from the list is kept whole; what the user types keeps to the limit.
    if (text.size() <= int(kMaxPayeeLength))
        m_payee->lineEdit()->setMaxLength(int(kMaxPayeeLength));
    m_pickedPayee.reset();
    if (text.contains(QLatin1Char(';')))
        m_splitTimer->start(1);
    else
        m_memo->setText(QString::fromLatin1(Placeholder::Memo));
}

void EntryPanel::splitPayeeMemo() {
    if (m_pickedPayee) {
        // The whole list entry, not the box's text, which the typed payee's limit may have cut.
        const int row = *m_pickedPayee;
        m_pickedPayee.reset();
        if (row < 0 || row >= m_payee->count())
            return;
        const PayeeMemo split = fernvale::splitPayeeMemo(fromQt(m_payee->itemText(row)));
        setPayeeText(toQt(split.payee));
        m_memo->setText(toQt(split.memo));
        m_payee->lineEdit()->selectAll();
        return;
    }
    const QString typed = m_payee->currentText();
    if (!typed.contains(QLatin1Char(';'))) {
        m_memo->setText(QString::fromLatin1(Placeholder::Memo));
        return;
    }
    const PayeeMemo split = fernvale::splitPayeeMemo(fromQt(typed));
    setPayeeText(toQt(split.payee));
    m_memo->setText(toQt(split.memo));
    // What follows the typed ";" is the memo: the keys after it go on into the memo box.
    if (m_payee->lineEdit()->hasFocus()) {
        m_memo->setFocus(Qt::OtherFocusReason);
        m_memo->end(false);
    }
}

void EntryPanel::placeAmountBox(int width) {
    // The box keeps its right edge, level with the boxes below it, and the caption ends just
    // left of it.
    const int left = kEntryBoxesRight - width;
    m_amount->setGeometry(left, 8, width, 21);
    m_amountCaption->setGeometry(2, 15 + 8 + 21 - 40, 16 + left - 2 - 4, 40);
}

void EntryPanel::fitAmountBox() {
    // A long amount is shown whole: the box widens leftwards as far as the boxes below it reach.
    const int chrome = m_amount->width() - m_amount->contentsRect().width() + kLineEditTextMargins;
    const int needed = m_amount->fontMetrics().horizontalAdvance(m_amount->text()) + chrome;
    const int widest = kEntryBoxesRight - kEntryBoxesLeft;
    const int width = std::clamp(needed, kAmountDesignWidth, widest);
    if (width != m_amount->width())
        placeAmountBox(width);
}

bool EntryPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_amount && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        amountFocusChanged(event->type() == QEvent::FocusIn, static_cast<QFocusEvent*>(event)->reason());
    if (event->type() == QEvent::MouseButtonRelease && (watched == m_memo || watched == m_checkNumber))
        static_cast<QLineEdit*>(watched)->selectAll();
    if (event->type() == QEvent::MouseButtonPress && watched == m_dateText) {
        // The date is picked in the calendar; a click on its box goes there.
        m_calendar->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void EntryPanel::amountFocusChanged(bool focusIn, Qt::FocusReason reason) {
    // A menu or tooltip popping up takes the focus for a moment; that is neither.
    if (reason == Qt::PopupFocusReason)
        return;
    if (focusIn) {
        // After the click that gave the focus has placed the cursor: the whole amount is
        // selected, so typed digits replace "0.00" rather than landing inside it.
        QTimer::singleShot(0, m_amount, [this] {
            if (m_amount->hasFocus())
                m_amount->selectAll();
        });
        return;
    }
    if (const auto shown = formatAmountBoxText(fromQt(m_amount->text()), m_locale.decimalSeparator))
        m_amount->setText(toQt(*shown));
}

} // namespace fernvale
