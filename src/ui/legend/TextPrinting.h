// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"
#include "core/upkeep/PrinterChoices.h"
#include "qt/print/LazyPrinter.h"
#include "qt/print/QtLinePrinter.h"

#include <QObject>
#include <QPrinter>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace fernvale {

// The printer the legend and archive printouts go to: the one the user picked last, with the
// current font that the print font menus set. Both persist for the life of the program.
class TextPrinting {
public:
    static TextPrinting& shared();

    // Made at the first print dialog or printout.
    QPrinter& printer() { return m_printer.get(); }
    LinePrintFont& font() { return m_font; }

    // The print dialog, with no options preset; true when the user confirmed. Tests answer it
    // through the handler, which may point the printer at a PDF file.
    using DialogHandler = std::function<bool(QPrinter&)>;
    static void setDialogHandler(DialogHandler handler);
    // The dialog opens on the printer or file that the window's last printout went to, kept in the
    // settings file under `window` (PrinterChoices); an empty settings file keeps nothing.
    bool showDialog(QWidget* parent, const std::filesystem::path& settingsFile = {},
                    const PrinterChoiceKeys& window = {});

    // The lines in the current font, as one document; with fitWidth, smaller where the widest line
    // would otherwise wrap (fontFittingLines).
    Status print(const std::vector<std::string>& lines, bool fitWidth = false);
    // The same, and a failure (a queue that refuses jobs, a file that cannot be written) is
    // said in a warning over the window, as a failed check print is; a printout to a file says
    // where it went.
    void printOrWarn(QWidget* window, const std::vector<std::string>& lines, bool fitWidth = false);

private:
    TextPrinting();
    LazyPrinter m_printer;
    LinePrintFont m_font;
};

// The print font items: three sizes (one checked, 8 at start) and "Bold font" (unchecked at
// start), added to a menu. Choosing one sets the shared printer's current font, and every print
// font menu (the legend's and the archive's) ticks that one font, whichever menu chose it.
class PrintFontMenu : public QObject {
    Q_OBJECT
public:
    // Captions for sizes 8, 10 and 12 and for bold.
    PrintFontMenu(QMenu* menu, const QStringList& sizeCaptions, const QString& boldCaption);
    ~PrintFontMenu() override;
    PrintFontMenu(const PrintFontMenu&) = delete;
    PrintFontMenu& operator=(const PrintFontMenu&) = delete;

    QAction* sizeAction(int index) const { return m_sizes[index]; }
    QAction* boldAction() const { return m_bold; }

private:
    // Every menu that exists takes the shared font's ticks.
    static void showSharedFont();
    void showFont(const LinePrintFont& font);

    QAction* m_sizes[3]{};
    QAction* m_bold = nullptr;
};

} // namespace fernvale
