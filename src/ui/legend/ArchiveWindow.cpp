// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/legend/ArchiveWindow.h"

#include "core/legend/Archive.h"
#include "core/legend/LegendMessages.h"
#include "core/legend/LegendPrintout.h"
#include "core/legend/RegisterSearch.h"
#include "core/settings/ProfileFile.h"
#include "core/upkeep/PrinterChoices.h"
#include "qt/platform/QtText.h"
#include "ui/legend/RegisterFindDialog.h"
#include "ui/legend/TextPrinting.h"
#include "ui/platform/DesktopPointer.h"
#include "ui/widgets/Messages.h"
#include "ui/widgets/ScreenFitting.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace fernvale {
namespace {

// A fixed-pitch font, so the archive's columns line up, at the desktop's size.
QFont archiveFont() {
    // Courier New with the TypeWriter style hint, so Qt falls back to another fixed-pitch family
    // where Courier New is missing.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // A desktop font set in pixels reports a point size of -1, so its pixel size is copied
    // instead. A point size is raised to at least 8: a 7-point desktop gives 8, a 10-point one
    // stays 10.
    const QFont desktop = QApplication::font();
    if (desktop.pointSizeF() > 0)
        font.setPointSizeF(std::max(8.0, desktop.pointSizeF()));
    else
        font.setPixelSize(desktop.pixelSize());
    return font;
}

// Moves the mouse pointer to the desktop centre plus the message's dx and dy offsets; a message
// without a pointer leaves it where it is.
void movePointer(const LegendMessage& message) {
    if (message.pointer) {
        DesktopPointer& pointer = DesktopPointer::instance();
        pointer.moveTo(pointer.desktopCentre() + QPoint(message.pointer->dx, message.pointer->dy));
    }
}

} // namespace

// Builds the text area, the button row and the print font menu; the archive itself is read only
// when exec calls reload.
ArchiveWindow::ArchiveWindow(std::filesystem::path folder, QWidget* parent)
    : QDialog(parent), m_folder(std::move(folder)) {
    setObjectName(QStringLiteral("archiveWindow"));
    setWindowTitle(QStringLiteral("Archive"));
    // No title-bar buttons: OK closes the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("archiveText"));
    m_text->setAccessibleName(QStringLiteral("Archived lines"));
    m_text->setFont(archiveFont());
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setWordWrapMode(QTextOption::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setContextMenuPolicy(Qt::CustomContextMenu);
    // Every text change sets the flag, including the ones setPlainText and clear make while
    // loading, so reload has to reset it afterwards.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_modified = true; });

    m_sort = new QPushButton(QStringLiteral("Sort"), this);
    m_sort->setObjectName(QStringLiteral("sortButton"));
    m_print = new QPushButton(QStringLiteral("Print"), this);
    m_print->setObjectName(QStringLiteral("printButton"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    // The text above a row of buttons, 640 by 460 pixels as designed; smaller only where the
    // screen is (a large scale on a small screen), the text then showing less.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // Each button is 90 by 28 and none becomes an auto-default button that Enter could press.
    for (QPushButton* button : {m_sort, m_print, m_ok, m_save}) {
        button->setFixedSize(90, 28);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 10);
    layout->setSpacing(10);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
    resize(640, 460);
    // resize asks for the designed size first, so keepOnScreen only shrinks the window where the
    // screen is smaller.
    keepOnScreen(*this);
    connect(m_sort, &QPushButton::clicked, this, &ArchiveWindow::sort);
    connect(m_print, &QPushButton::clicked, this, &ArchiveWindow::print);
    connect(m_ok, &QPushButton::clicked, this, &ArchiveWindow::ok);
    connect(m_save, &QPushButton::clicked, this, &ArchiveWindow::save);

    m_sort->setAccessibleName(QStringLiteral("Sort archive"));
    m_print->setAccessibleName(QStringLiteral("Print archive"));
    m_ok->setAccessibleName(QStringLiteral("OK"));
    m_save->setAccessibleName(QStringLiteral("Save archive"));

    m_fontMenu = new QMenu(this);
    m_fontMenu->setObjectName(QStringLiteral("printFontMenu"));
    // The menu offers three print font sizes and a bold choice; the right clicks below only pop it
    // up at the click point.
    m_fontItems = new PrintFontMenu(m_fontMenu,
                                    {QStringLiteral("Print font size 8"), QStringLiteral("Print font size 10"),
                                     QStringLiteral("Print font size 12")},
                                    QStringLiteral("Bold font"));
    // A right click on the text area or on "Print" opens the print font menu.
    connect(m_text, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_fontMenu->popup(m_text->viewport()->mapToGlobal(at)); });
    m_print->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_print, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_fontMenu->popup(m_print->mapToGlobal(at)); });

    // The platform's Find keys open the search dialog.
    auto* findShortcut = new QShortcut(QKeySequence::Find, this);
    connect(findShortcut, &QShortcut::activated, this, &ArchiveWindow::find);
}

// Copies the values. The find dialog takes the locale only once, when it is created, but
// applyFilter always reads the current copies.
void ArchiveWindow::setSearchSettings(const LocaleFormat& locale, const LegendSwitches& switches) {
    m_locale = locale;
    m_switches = switches;
}

void ArchiveWindow::find() {
    // The dialog and its three connections are made once. After that, any filter edit, closing the
    // dialog or editing the text re-runs the marking.
    if (!m_find) {
        m_find = new RegisterFindDialog(m_locale, false, this);
        connect(m_find, &RegisterFindDialog::filterChanged, this, &ArchiveWindow::applyFilter);
        connect(m_find, &QDialog::finished, this, &ArchiveWindow::applyFilter);
        connect(m_text, &QPlainTextEdit::textChanged, this, &ArchiveWindow::applyFilter);
    }
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
    applyFilter();
}

void ArchiveWindow::applyFilter() {
    if (!m_find)
        return;
    QList<QTextEdit::ExtraSelection> marks;
    const RegisterFilter filter = m_find->filter();
    // When Find is hidden (closing it emits finished) or the filter is empty, all marks and the
    // count are cleared.
    if (!m_find->isVisible() || filter.isEmpty()) {
        m_text->setExtraSelections(marks);
        m_find->setCount(QString());
        return;
    }
    QTextCharFormat found;
    found.setBackground(QColor(214, 232, 255));
    found.setProperty(QTextFormat::FullWidthSelection, true);
    QTextCharFormat other;
    other.setForeground(QColor(165, 165, 165));
    other.setProperty(QTextFormat::FullWidthSelection, true);
    std::size_t lines = 0;
    std::size_t matching = 0;
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
        const std::string line = fromQt(block.text());
        // Empty or all-space lines are neither counted nor marked.
        if (line.find_first_not_of(' ') == std::string::npos)
            continue;
        ++lines;
        // Each line is matched as an archive entry, using its block number as its index.
        const bool matches =
            matchesFilter(archiveEntry(line, std::size_t(block.blockNumber())), filter, m_switches, m_locale);
        matching += matches ? 1 : 0;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        mark.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        mark.format = matches ? found : other;
        marks.append(mark);
    }
    m_text->setExtraSelections(marks);
    // With 5 lines, 1 of them blank, and 2 matches, this reads "2 of 4 lines match"; a single
    // match uses the singular wording.
    m_find->setCount(matching == 1 ? QStringLiteral("1 of %1 lines matches").arg(lines)
                                   : QStringLiteral("%1 of %2 lines match").arg(matching).arg(lines));
}

// Joins the lines with '\n' and no final line end, so lines() returns the same vector. The reserve
// estimate counts each line's size plus one for its separator.
void ArchiveWindow::setLines(const std::vector<std::string>& lines) {
    QString text;
    std::size_t total = 0;
    for (const auto& line : lines)
        total += line.size() + 1;
    text.reserve(qsizetype(total));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += toQt(lines[i]);
    }
    m_text->setPlainText(text);
}

std::vector<std::string> ArchiveWindow::lines() const {
    // The raw text keeps what plain text would change (a no-break space stays one); blocks
    // are separated by U+2029.
    const QString raw = m_text->document()->toRawText();
    std::vector<std::string> out;
    // An empty text gives no lines at all. A trailing separator does give a final empty line:
    // "a\nb" gives {"a","b"}, while "a\n" gives {"a",""}.
    if (raw.isEmpty())
        return out;
    qsizetype start = 0;
    // Running i up to raw.size() treats the end of the text as one more separator, so the last
    // line is pushed too.
    for (qsizetype i = 0; i <= raw.size(); ++i) {
        if (i == raw.size() || raw[i] == QChar::ParagraphSeparator || raw[i] == QChar::LineSeparator ||
            raw[i] == QLatin1Char('\n')) {
            out.push_back(fromQt(raw.mid(start, i - start)));
            start = i + 1;
        }
    }
    return out;
}

Status ArchiveWindow::reload() {
    // The text is cleared first, so a failed load leaves the area empty rather than showing stale
    // lines. Both paths reset the flag that clear and setLines have just set.
    m_text->clear();
    auto lines = loadArchive(m_folder);
    if (!lines) {
        m_modified = false;
        return lines.error();
    }
    setLines(*lines);
    m_modified = false;
    return Ok{};
}

int ArchiveWindow::exec() {
    // If the archive cannot be read, exec returns Rejected without ever showing the window.
    if (!reload())
        return QDialog::Rejected;
    const QRect desktop = DesktopPointer::instance().desktopRect();
    // The window is centred on the desktop rectangle that DesktopPointer reports.
    move(desktop.center() - QPoint(width() / 2, height() / 2));
    return QDialog::exec();
}

void ArchiveWindow::sort() {
    // Sorts the lines exactly as lines() reads them and marks the text changed, so OK then offers
    // to save.
    setLines(sortArchiveLines(lines()));
    m_modified = true;
}

void ArchiveWindow::print() {
    TextPrinting& printing = TextPrinting::shared();
    // Nothing is printed when the print dialog is cancelled; the dialog works with the printer
    // choice that kArchivePrinter names in the settings file.
    if (!printing.showDialog(this, m_folder / kSettingsFile, kArchivePrinter))
        return;
    // An archived check carries its verification number at the end of a long line; the printout
    // keeps each line whole on paper.
    printing.printOrWarn(this, archivePrintoutLines(lines()), true);
}

void ArchiveWindow::save() {
    // Before asking, the pointer is moved to where the confirmation message places it.
    const LegendMessage message = legendmsg::confirmArchiveSave();
    movePointer(message);
    if (!Messages::confirm(this, QString::fromStdString(message.text)))
        return;
    // The flag is cleared only after a confirmed, successful save. Declining or a failed write
    // leaves the text counted as changed.
    if (saveArchive(m_folder, lines()))
        m_modified = false;
}

void ArchiveWindow::ok() {
    // A changed text goes through save and its confirmation. The window then closes whether or not
    // anything was written.
    if (m_modified)
        save();
    accept();
}

void ArchiveWindow::reject() {
    // Escape and the close box take the same path as OK, including its save offer.
    ok();
}

} // namespace fernvale
