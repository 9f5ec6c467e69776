// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/legend/TextPrinting.h"

#include "ui/widgets/Messages.h"
#include "ui/widgets/PrinterMemory.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPrintDialog>
#include <algorithm>
#include <vector>

namespace fernvale {
namespace {

// Function-local static, empty by default. While it is empty, showDialog runs a real QPrintDialog.
// setDialogHandler replaces it for every later call.
TextPrinting::DialogHandler& dialogHandler() {
    static TextPrinting::DialogHandler handler;
    return handler;
}

// Point sizes offered by the font menus, in the order of the three size items and their captions.
constexpr int kSizes[3] = {8, 10, 12};

// Menus currently alive. The constructor adds each one and the destructor removes it, so
// showSharedFont only reaches existing menus.
std::vector<PrintFontMenu*>& liveMenus() {
    static std::vector<PrintFontMenu*> menus;
    return menus;
}

} // namespace

TextPrinting::TextPrinting() = default;

// Created on first use. Its font is the one every PrintFontMenu edits.
TextPrinting& TextPrinting::shared() {
    static TextPrinting printing;
    return printing;
}

void TextPrinting::setDialogHandler(DialogHandler handler) {
    dialogHandler() = std::move(handler);
}

// Loads the choice saved for this window's keys before the dialog shows. The choice is written
// back only on accept, so cancelling leaves the settings file unchanged.
bool TextPrinting::showDialog(QWidget* parent, const std::filesystem::path& settingsFile,
                              const PrinterChoiceKeys& window) {
    restorePrinterChoice(*m_printer, settingsFile, window);
    bool accepted = false;
    if (dialogHandler()) {
        accepted = dialogHandler()(*m_printer);
    } else {
        QPrintDialog dialog(&m_printer.get(), parent);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted)
        rememberPrinterChoice(*m_printer, settingsFile, window);
    return accepted;
}

Status TextPrinting::print(const std::vector<std::string>& lines, bool fitWidth) {
    // With fitWidth, the font is the one fontFittingLines chooses for these lines; m_font itself
    // is left unchanged.
    return printTextLines(*m_printer, fitWidth ? fontFittingLines(*m_printer, m_font, lines) : m_font, lines);
}

// A successful print to a file reports where it went. A successful print to a printer says
// nothing.
void TextPrinting::printOrWarn(QWidget* window, const std::vector<std::string>& lines, bool fitWidth) {
    const Status printed = print(lines, fitWidth);
    if (printed) {
        if (printsToFile(*m_printer))
            Messages::plain(window, QStringLiteral("The printout went to %1.").arg(printDestination(*m_printer)));
        return;
    }
    QString reason = QString::fromStdString(printed.error().detail);
    // Ensures one period, so a detail "X" becomes "X. Nothing was printed." without doubling an
    // existing period.
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    Messages::warning(window, reason + QStringLiteral(" Nothing was printed."), QPoint(0, 0));
}

PrintFontMenu::PrintFontMenu(QMenu* menu, const QStringList& sizeCaptions, const QString& boldCaption) : QObject(menu) {
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    // sizeCaptions.value gives an empty string for any missing caption, so fewer than three
    // captions still build three items.
    for (int i = 0; i < 3; ++i) {
        QAction* action = menu->addAction(sizeCaptions.value(i));
        action->setCheckable(true);
        group->addAction(action);
        const int size = kSizes[i];
        // Each lambda captures its own size by value, then repaints every live menu to match the
        // shared font.
        connect(action, &QAction::triggered, this, [size] {
            TextPrinting::shared().font().pointSize = size;
            showSharedFont();
        });
        m_sizes[i] = action;
    }
    m_bold = menu->addAction(boldCaption);
    m_bold->setCheckable(true);
    // Ticking another menu's bold item to match toggles it too; the shared font then already
    // matches, so the round ends there.
    connect(m_bold, &QAction::toggled, this, [](bool on) {
        TextPrinting::shared().font().bold = on;
        showSharedFont();
    });
    // A menu made later (the archive window's) starts with what the printouts use now.
    showFont(TextPrinting::shared().font());
    liveMenus().push_back(this);
}

PrintFontMenu::~PrintFontMenu() {
    std::erase(liveMenus(), this);
}

void PrintFontMenu::showSharedFont() {
    for (PrintFontMenu* menu : liveMenus())
        menu->showFont(TextPrinting::shared().font());
}

// A point size outside kSizes checks none of the items and leaves the previous check in place.
void PrintFontMenu::showFont(const LinePrintFont& font) {
    // Checking one size unchecks the others through the group; the size items answer only to
    // being triggered, so this sets no font.
    for (int i = 0; i < 3; ++i)
        if (kSizes[i] == font.pointSize)
            m_sizes[i]->setChecked(true);
    m_bold->setChecked(font.bold);
}

} // namespace fernvale
