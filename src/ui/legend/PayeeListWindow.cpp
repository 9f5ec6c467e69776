// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/legend/PayeeListWindow.h"

#include "core/legend/PayeeList.h"
#include "qt/platform/QtText.h"
#include "ui/platform/DesktopPointer.h"
#include "ui/widgets/Cp1252Input.h"
#include "ui/widgets/Messages.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

namespace fernvale {

PayeeListWindow::PayeeListWindow(std::filesystem::path folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_folder(std::move(folder)) {
    setObjectName(QStringLiteral("payeeListWindow"));
    setWindowTitle(QStringLiteral("Add Company"));
    setModal(true);
    setFixedSize(360, 300);
    m_text = new Cp1252TextEdit(this);
    m_text->setObjectName(QStringLiteral("payeeListText"));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setGeometry(8, 8, 344, 248);
    m_text->setAccessibleName(QStringLiteral("Payees"));
    m_text->setAccessibleDescription(QStringLiteral("One payee a line, or a payee and its memo as name;memo"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setGeometry(96, 264, 75, 25);
    ok->setAccessibleName(QStringLiteral("OK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setGeometry(188, 264, 75, 25);
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    connect(ok, &QPushButton::clicked, this, &PayeeListWindow::onOk);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_modified = true; });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PayeeListWindow::reload() {
    auto loaded = loadPayeeList(m_folder);
    if (!loaded) {
        m_fileState = loaded.error().code == ErrorCode::FileNotFound ? FileState::Missing : FileState::Unreadable;
        m_fileError = loaded.error().detail;
        return;
    }
    m_fileState = FileState::Loaded;
    QStringList lines;
    for (const auto& entry : *loaded)
        lines << toQt(entry);
    m_text->setPlainText(lines.join(QLatin1Char('\n')));
    m_modified = false;
}

std::vector<std::string> PayeeListWindow::entries() const {
    // The raw text keeps what plain text would change (a no-break space stays one); blocks are
    // separated by U+2029.
    const QString raw = m_text->document()->toRawText();
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= raw.size(); ++i) {
        if (i == raw.size() || raw[i] == QChar::ParagraphSeparator || raw[i] == QChar::LineSeparator ||
            raw[i] == QLatin1Char('\n')) {
            lines << raw.mid(start, i - start);
            start = i + 1;
        }
    }
    // A final line end closes the last entry rather than starting an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    std::vector<std::string> result;
    result.reserve(std::size_t(lines.size()));
    for (const QString& line : lines)
        result.push_back(fromQt(line));
    return result;
}

int PayeeListWindow::exec() {
    reload();
    const QPoint centre = DesktopPointer::instance().desktopCentre();
    move(centre.x() - width() / 2, centre.y() - height() / 2);
    // The dialog would give the focus back to the button that closed it last time, where typing
    // goes nowhere and Enter presses OK: every opening starts in the text area instead.
    m_text->setFocus(Qt::OtherFocusReason);
    return QDialog::exec();
}

void PayeeListWindow::onOk() {
    if (m_fileState == FileState::Unreadable) {
        Messages::warning(this, QStringLiteral("com.dat could not be read (%1), so it is left as it is.")
                                    .arg(QString::fromStdString(m_fileError)));
        return;
    }
    const auto list = entries();
    // Unedited text is what com.dat holds: the file stays byte for byte as it was.
    if ((m_modified || m_fileState == FileState::Missing) && !savePayeeList(m_folder, list))
        return; // the old com.dat stays; nothing else changes
    emit saved(list);
    accept();
}

} // namespace fernvale
