// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checkform/CheckPaperDialog.h"

#include "qt/platform/QtText.h"
#include "qt/print/PrintLineBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace fernvale {

namespace {

// Converts with QString::fromStdString, which reads the bytes as UTF-8; used for paper titles,
// position names and problem texts.
QString utf8(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Row i of the paper list stands for m_listing.papers[i], since the items are added in listing
// order; showPositions and chosenFile index the listing by the current row on that rule.
CheckPaperDialog::CheckPaperDialog(const CheckPaperListing& listing, QWidget* parent)
    : QDialog(parent), m_listing(listing) {
    setObjectName(QStringLiteral("checkPaperDialog"));
    setWindowTitle(QStringLiteral("Check paper"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Pick the check paper you print on. Its fields take their places "
                                            "in the layout; Save keeps them, Cancel takes them back."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_papers = new QListWidget(this);
    m_papers->setObjectName(QStringLiteral("checkPaperList"));
    m_papers->setAccessibleName(QStringLiteral("Check papers"));
    for (const auto& paper : m_listing.papers) {
        auto* item = new QListWidgetItem(utf8(paper.title), m_papers);
        // The tooltip shows the file a title comes from, so two papers with the same title can be
        // told apart.
        item->setToolTip(QString::fromStdString(paper.file.string()));
    }
    layout->addWidget(m_papers);
    auto* form = new QFormLayout;
    m_positions = new QComboBox(this);
    m_positions->setObjectName(QStringLiteral("checkPaperPosition"));
    form->addRow(QStringLiteral("Check &position:"), m_positions);
    layout->addLayout(form);
    // The "Not readable:" label is added only when the listing reports problems, one line for
    // each.
    if (!m_listing.problems.empty()) {
        QString problems = QStringLiteral("Not readable:");
        for (const auto& problem : m_listing.problems)
            problems += QStringLiteral("\n") + utf8(problem);
        auto* unreadable = new QLabel(problems, this);
        unreadable->setObjectName(QStringLiteral("checkPaperProblems"));
        unreadable->setWordWrap(true);
        layout->addWidget(unreadable);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_apply = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::AcceptRole);
    m_apply->setObjectName(QStringLiteral("checkPaperApply"));
    // Apply stays disabled until a paper row is current; showPositions turns it on and off as the
    // row changes.
    m_apply->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_papers, &QListWidget::currentRowChanged, this, &CheckPaperDialog::showPositions);
    connect(m_papers, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Called once here so that Apply and the position box match whatever row is current before the
    // user acts.
    showPositions();
    resize(sizeHint().expandedTo(QSize(460, 320)));
}

// The position box is cleared first, so it never keeps the names of a paper chosen earlier. With
// no current row (-1), Apply is disabled and the box stays empty. A paper listing two positions
// fills the box with both and enables it; one with none leaves it empty and disabled.
void CheckPaperDialog::showPositions() {
    m_positions->clear();
    const int row = m_papers->currentRow();
    m_apply->setEnabled(row >= 0);
    if (row < 0)
        return;
    for (const auto& name : m_listing.papers[static_cast<std::size_t>(row)].positions)
        m_positions->addItem(utf8(name));
    m_positions->setEnabled(m_positions->count() > 0);
}

std::optional<std::filesystem::path> CheckPaperDialog::chosenFile() const {
    const int row = m_papers->currentRow();
    if (row < 0)
        return std::nullopt;
    return m_listing.papers[static_cast<std::size_t>(row)].file;
}

// Empty when the current paper has no positions. Otherwise the box's current entry, which is the
// first one after a refill unless the user picked another.
std::optional<std::string> CheckPaperDialog::chosenPosition() const {
    if (m_positions->count() == 0)
        return std::nullopt;
    return m_positions->currentText().toStdString();
}

// Has three outcomes: an error, an empty optional when the user cancels or no paper is chosen, or
// the imported layout with a message to show.
Result<std::optional<CheckPaperChoice>> chooseCheckPaper(QWidget* parent, const CheckLayout& current,
                                                         const FontLookup& findFont) {
    const auto folders = currentCheckPaperFolders(QCoreApplication::applicationDirPath().toStdString());
    CheckPaperDialog dialog(listCheckPapers(folders), parent);
    if (dialog.exec() != QDialog::Accepted || !dialog.chosenFile())
        return std::optional<CheckPaperChoice>();
    const std::filesystem::path file = *dialog.chosenFile();
    const auto format = readCheckFormatFile(file);
    if (!format) {
        std::string where = file.string();
        if (format.error().line > 0)
            where += ", line " + std::to_string(format.error().line);
        return makeError(ErrorCode::Malformed, where + ": " + format.error().detail);
    }
    CheckPaperGeometry geometry;
    geometry.lineBox = printLineBox;
    geometry.findFont = findFont;
    // The chosen position may be empty, for a paper that lists no positions.
    auto imported = importCheckFormat(*format, dialog.chosenPosition(), current, geometry);
    if (!imported)
        return imported.error();
    CheckPaperChoice choice;
    choice.message = "The fields now stand where \"" + format->title + "\" puts them";
    if (const auto position = dialog.chosenPosition())
        choice.message += ", for the check at the position " + *position;
    choice.message += ". Save keeps the layout, Cancel takes it back.";
    // Each note from the import is added after a blank line as a "- " item, under the summary.
    for (const auto& note : imported->notes)
        choice.message += "\n\n- " + note;
    choice.imported = std::move(*imported);
    return std::optional<CheckPaperChoice>(std::move(choice));
}

} // namespace fernvale
