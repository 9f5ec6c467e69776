#include "ui/legend/PayeeListWindow.h"

#include "core/legend/PayeeList.h"
#include "ui/platform/DesktopPointer.h"
#include "ui/platform/QtText.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace fernvale {

PayeeListWindow::PayeeListWindow(std::filesystem::path folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_folder(std::move(folder)) {
    setObjectName(QStringLiteral("payeeListWindow"));
    setWindowTitle(QStringLiteral("Add Company"));
    setModal(true);
    setFixedSize(360, 300);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("payeeListText"));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setGeometry(8, 8, 344, 248);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setGeometry(96, 264, 75, 25);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setGeometry(188, 264, 75, 25);
    connect(ok, &QPushButton::clicked, this, &PayeeListWindow::onOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PayeeListWindow::reload() {
    auto loaded = loadPayeeList(m_folder);
    if (!loaded)
        return;
    QStringList lines;
    for (const auto& entry : *loaded)
        lines << toQt(entry);
    m_text->setPlainText(lines.join(QLatin1Char('\n')));
}

std::vector<std::string> PayeeListWindow::entries() const {
    QStringList lines = m_text->toPlainText().split(QLatin1Char('\n'));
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
    return QDialog::exec();
}

void PayeeListWindow::onOk() {
    const auto list = entries();
    if (!savePayeeList(m_folder, list))
        return; // the old com.dat stays; nothing else changes
    emit saved(list);
    accept();
}

} // namespace fernvale
