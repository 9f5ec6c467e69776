#include "ui/legend/TextPrinting.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPrintDialog>

namespace fernvale {
namespace {

TextPrinting::DialogHandler& dialogHandler() {
    static TextPrinting::DialogHandler handler;
    return handler;
}

constexpr int kSizes[3] = {8, 10, 12};

} // namespace

TextPrinting::TextPrinting() = default;

TextPrinting& TextPrinting::shared() {
    static TextPrinting printing;
    return printing;
}

void TextPrinting::setDialogHandler(DialogHandler handler) {
    dialogHandler() = std::move(handler);
}

bool TextPrinting::showDialog(QWidget* parent) {
    if (dialogHandler())
        return dialogHandler()(*m_printer);
    QPrintDialog dialog(&m_printer.get(), parent);
    return dialog.exec() == QDialog::Accepted;
}

Status TextPrinting::print(const std::vector<std::string>& lines) {
    return printTextLines(*m_printer, m_font, lines);
}

PrintFontMenu::PrintFontMenu(QMenu* menu, const QStringList& sizeCaptions, const QString& boldCaption) : QObject(menu) {
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        QAction* action = menu->addAction(sizeCaptions.value(i));
        action->setCheckable(true);
        action->setChecked(i == 0);
        group->addAction(action);
        const int size = kSizes[i];
        connect(action, &QAction::triggered, this, [size] { TextPrinting::shared().font().pointSize = size; });
        m_sizes[i] = action;
    }
    m_bold = menu->addAction(boldCaption);
    m_bold->setCheckable(true);
    connect(m_bold, &QAction::toggled, this, [](bool on) { TextPrinting::shared().font().bold = on; });
}

} // namespace fernvale
