// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/legend/ArchiveWindow.h"

#include "core/legend/Archive.h"
#include "core/legend/LegendMessages.h"
#include "core/legend/LegendPrintout.h"
#include "qt/platform/QtText.h"
#include "ui/legend/TextPrinting.h"
#include "ui/platform/DesktopPointer.h"
#include "ui/widgets/Messages.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>

namespace fernvale {
namespace {

// A fixed-pitch font, so the archive's columns line up, at the desktop's size.
QFont archiveFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    const QFont desktop = QApplication::font();
    if (desktop.pointSizeF() > 0)
        font.setPointSizeF(std::max(8.0, desktop.pointSizeF()));
    else
        font.setPixelSize(desktop.pixelSize());
    return font;
}

void movePointer(const LegendMessage& message) {
    if (message.pointer) {
        DesktopPointer& pointer = DesktopPointer::instance();
        pointer.moveTo(pointer.desktopCentre() + QPoint(message.pointer->dx, message.pointer->dy));
    }
}

} // namespace

ArchiveWindow::ArchiveWindow(std::filesystem::path folder, QWidget* parent)
    : QDialog(parent), m_folder(std::move(folder)) {
    setObjectName(QStringLiteral("archiveWindow"));
    setWindowTitle(QStringLiteral("Archive"));
    // A fixed size and no title-bar buttons: OK closes the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(640, 460);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("archiveText"));
    m_text->setGeometry(8, 8, 624, 404);
    m_text->setAccessibleName(QStringLiteral("Archived lines"));
    m_text->setFont(archiveFont());
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setWordWrapMode(QTextOption::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_modified = true; });

    m_sort = new QPushButton(QStringLiteral("Sort"), this);
    m_sort->setObjectName(QStringLiteral("sortButton"));
    m_print = new QPushButton(QStringLiteral("Print"), this);
    m_print->setObjectName(QStringLiteral("printButton"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    int x = 8;
    for (QPushButton* button : {m_sort, m_print, m_ok, m_save}) {
        button->setGeometry(x, 422, 90, 28);
        button->setAutoDefault(false);
        x += 100;
    }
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
}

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
    if (raw.isEmpty())
        return out;
    qsizetype start = 0;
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
    if (!reload())
        return QDialog::Rejected;
    const QRect desktop = DesktopPointer::instance().desktopRect();
    move(desktop.center() - QPoint(width() / 2, height() / 2));
    return QDialog::exec();
}

void ArchiveWindow::sort() {
    setLines(sortArchiveLines(lines()));
    m_modified = true;
}

void ArchiveWindow::print() {
    TextPrinting& printing = TextPrinting::shared();
    if (!printing.showDialog(this))
        return;
    printing.printOrWarn(this, archivePrintoutLines(lines()));
}

void ArchiveWindow::save() {
    const LegendMessage message = legendmsg::confirmArchiveSave();
    movePointer(message);
    if (!Messages::confirm(this, QString::fromStdString(message.text)))
        return;
    if (saveArchive(m_folder, lines()))
        m_modified = false;
}

void ArchiveWindow::ok() {
    if (m_modified)
        save();
    accept();
}

void ArchiveWindow::reject() {
    ok();
}

} // namespace fernvale
