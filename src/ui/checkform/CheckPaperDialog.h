// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/checkpaper/CheckPaperCatalog.h"
#include "core/checkpaper/CheckPaperLayout.h"
#include "core/text/Result.h"

#include <QDialog>
#include <filesystem>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace fernvale {

// "Check paper…": the check papers found (Fernvale's own, the user's and GnuCash's formats), each
// by its title with its folder, and the chosen one's check positions. Asks only; the layout
// editor places the fields.
class CheckPaperDialog : public QDialog {
    Q_OBJECT
public:
    CheckPaperDialog(const CheckPaperListing& listing, QWidget* parent = nullptr);

    // The chosen paper's file; nothing while none is chosen.
    std::optional<std::filesystem::path> chosenFile() const;
    // The chosen check position; nothing for a paper of one check a sheet.
    std::optional<std::string> chosenPosition() const;

private:
    void showPositions();

    CheckPaperListing m_listing;
    QListWidget* m_papers{nullptr};
    QComboBox* m_positions{nullptr};
    QPushButton* m_apply{nullptr};
};

// A check paper put into the layout, and the sentence that tells the user what happened.
struct CheckPaperChoice {
    CheckPaperImport imported;
    std::string message; // UTF-8
};

// Asks for a check paper among those this installation finds and puts it into `current`
// (importCheckFormat, fields placed for a printer with a quarter-inch edge). Nothing when the user
// cancels; a paper that cannot be read or placed is an error whose detail is the message to show.
Result<std::optional<CheckPaperChoice>> chooseCheckPaper(QWidget* parent, const CheckLayout& current,
                                                         const FontLookup& findFont);

} // namespace fernvale
