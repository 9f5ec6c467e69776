// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/legend/ReconcileWindow.h"

#include "core/legend/Archive.h"
#include "core/reconcile/CsvStatement.h"
#include "core/reconcile/ReconcileReport.h"
#include "core/reconcile/StatementFile.h"
#include "core/settings/ProfileFile.h"
#include "qt/platform/QtText.h"
#include "ui/legend/LegendTableModel.h"
#include "ui/legend/StatementMappingDialog.h"
#include "ui/widgets/Messages.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace fernvale {

namespace {

// The chooser lives in a function-local static, built on first use, and is returned by reference
// so setStatementChooser can replace it. By default it opens an open-file dialog filtered to OFX,
// QFX and CSV files, which returns an empty text on cancel.
ReconcileWindow::StatementChooser& statementChooser() {
    static ReconcileWindow::StatementChooser chooser = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Bank Statement"), QString(),
                                            QStringLiteral("Bank statements (*.ofx *.qfx *.csv);;All files (*)"));
    };
    return chooser;
}

// Builds one titled result list and appends it to the window's column. The fixed-width system font
// keeps the columns of the line texts aligned. The stretch factor 1 makes the four lists share any
// extra height equally.
QListWidget* addList(QWidget* parent, QVBoxLayout* layout, const QString& title, const QString& name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setAccessibleName(title);
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* label = new QLabel(title, parent);
    label->setBuddy(list);
    layout->addWidget(label);
    layout->addWidget(list, 1);
    return list;
}

// QFile::encodeName converts to the local file system's 8-bit encoding, so the path handed to the
// reader names the same file the user typed or chose.
std::filesystem::path localPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

// Replaces the one shared chooser. Every window reads it again on each Browse, so windows already
// open use the new chooser too.
void ReconcileWindow::setStatementChooser(StatementChooser chooser) {
    statementChooser() = std::move(chooser);
}

// The model is held by reference and must outlive the window. The clock is a function, so each
// reconciliation asks for the current day rather than the day the window opened.
ReconcileWindow::ReconcileWindow(LegendTableModel& model, std::filesystem::path folder, LocaleFormat locale,
                                 std::function<Date()> today, QWidget* parent)
    : QDialog(parent), m_model(model), m_folder(std::move(folder)), m_locale(std::move(locale)),
      m_today(std::move(today)) {
    setObjectName(QStringLiteral("reconcileWindow"));
    setWindowTitle(QStringLiteral("Reconcile"));
    setModal(false);

    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("statementEdit"));
    m_file->setAccessibleName(QStringLiteral("Statement file"));
    m_file->setMinimumWidth(360);
    auto* browse = new QPushButton(QStringLiteral("&Browse…"), this);
    browse->setObjectName(QStringLiteral("browseButton"));
    browse->setAccessibleName(QStringLiteral("Choose the statement file"));
    // None of the buttons is auto-default. Enter in the statement box therefore only raises
    // returnPressed, which reads the statement, and never also clicks a button.
    browse->setAutoDefault(false);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    m_mapping = new QComboBox(this);
    m_mapping->setObjectName(QStringLiteral("mappingBox"));
    m_mapping->setAccessibleName(QStringLiteral("CSV mapping"));
    auto* read = new QPushButton(QStringLiteral("&Read"), this);
    read->setObjectName(QStringLiteral("readButton"));
    read->setAutoDefault(false);
    auto* editMapping = new QPushButton(QStringLiteral("Ma&pping…"), this);
    editMapping->setObjectName(QStringLiteral("editMappingButton"));
    editMapping->setAccessibleName(QStringLiteral("Set up the chosen CSV mapping, or a new one"));
    editMapping->setAutoDefault(false);
    auto* mappingRow = new QHBoxLayout;
    mappingRow->addWidget(m_mapping, 1);
    mappingRow->addWidget(editMapping);
    mappingRow->addWidget(read);
    auto* form = new QFormLayout;
    auto* fileLabel = new QLabel(QStringLiteral("&Statement:"), this);
    fileLabel->setBuddy(m_file);
    form->addRow(fileLabel, fileRow);
    auto* mappingLabel = new QLabel(QStringLiteral("CSV &mapping:"), this);
    mappingLabel->setBuddy(m_mapping);
    form->addRow(mappingLabel, mappingRow);

    m_balance = new QLabel(this);
    m_balance->setObjectName(QStringLiteral("balanceLabel"));
    m_balance->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_balance->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_balance);
    m_matches = addList(this, layout, QStringLiteral("Matched: ticked by Apply"), QStringLiteral("matchList"));
    m_flagged = addList(this, layout, QStringLiteral("Flagged: another amount, or more than one row fits"),
                        QStringLiteral("flaggedList"));
    m_unmatched = addList(this, layout, QStringLiteral("Not in the register: ticked lines are added as rows"),
                          QStringLiteral("unmatchedList"));
    m_outstanding = addList(this, layout, QStringLiteral("Outstanding: written, not yet cleared"),
                            QStringLiteral("outstandingList"));

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_apply = new QPushButton(QStringLiteral("&Apply"), this);
    m_apply->setObjectName(QStringLiteral("applyButton"));
    m_apply->setAutoDefault(false);
    m_apply->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_apply);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(760, 640);

    // Fills the mapping box before anything can read it, so index 0 ("None") is selected from the
    // start.
    loadMappings();
    connect(browse, &QPushButton::clicked, this, &ReconcileWindow::chooseStatement);
    connect(read, &QPushButton::clicked, this, &ReconcileWindow::readStatement);
    connect(editMapping, &QPushButton::clicked, this, &ReconcileWindow::editMapping);
    connect(m_file, &QLineEdit::returnPressed, this, &ReconcileWindow::readStatement);
    connect(m_apply, &QPushButton::clicked, this, &ReconcileWindow::applyReconciliation);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Another change of the legend (typed, undone, saved by another process) shows at once.
    connect(&m_model, &LegendTableModel::synced, this, &ReconcileWindow::refresh);
}

// Index 0 always stands for "no mapping": the statement is read as OFX or QFX. Any index above 0
// is a mapping name from the settings file, in the file's order. If the settings cannot be read,
// only the "None" entry remains and no warning is shown.
void ReconcileWindow::loadMappings() {
    m_mapping->clear();
    m_mapping->addItem(QStringLiteral("None: an OFX or QFX statement"));
    if (auto mappings = loadStatementMappings(m_folder / kSettingsFile))
        for (const StatementMapping& mapping : *mappings)
            m_mapping->addItem(toQt(mapping.name));
}

// With "None" chosen, or a chosen name no longer found in the settings, the dialog starts from a
// default-constructed mapping, that is, a new one. A cancelled dialog leaves the box as it was.
void ReconcileWindow::editMapping() {
    const auto settingsFile = m_folder / kSettingsFile;
    StatementMapping mapping;
    if (m_mapping->currentIndex() > 0)
        if (auto found = loadStatementMapping(settingsFile, fromQt(m_mapping->currentText())))
            mapping = std::move(*found);
    StatementMappingDialog dialog(settingsFile, mapping, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    loadMappings();
    // The box is rebuilt and the saved mapping is selected by name with MatchFixedString, which
    // ignores case. If the name is not found, findText gives -1 and std::max turns that into 0,
    // selecting "None".
    m_mapping->setCurrentIndex(std::max(0, m_mapping->findText(toQt(dialog.mapping().name), Qt::MatchFixedString)));
}

// An empty answer means the user cancelled: the statement box and the lists keep what they had.
void ReconcileWindow::chooseStatement() {
    const QString chosen = statementChooser()(this);
    if (chosen.isEmpty())
        return;
    m_file->setText(chosen);
    readStatement();
}

void ReconcileWindow::readStatement() {
    // Both results are dropped first, so any early return below leaves empty lists rather than
    // those of an earlier statement.
    m_statement.reset();
    m_reconciliation.reset();
    const QString file = m_file->text().trimmed();
    if (file.isEmpty()) {
        showReconciliation();
        return;
    }
    std::optional<StatementMapping> mapping;
    // A chosen mapping that can no longer be loaded leaves `mapping` empty, and the file is then
    // read as OFX or QFX.
    if (m_mapping->currentIndex() > 0) {
        auto found = loadStatementMapping(m_folder / kSettingsFile, fromQt(m_mapping->currentText()));
        if (found)
            mapping = std::move(*found);
    }
    auto statement = readStatementFile(localPath(file), mapping);
    if (!statement) {
        QString detail = toQt(statement.error().detail);
        if (statement.error().line > 0)
            detail = QStringLiteral("line %1: %2").arg(statement.error().line).arg(detail);
        // A NotFound error with no mapping chosen usually means a CSV file was read as OFX, so the
        // message points the user to the mapping box.
        if (statement.error().code == ErrorCode::NotFound && !mapping)
            detail += QStringLiteral(". Choose the bank's CSV mapping.");
        // The lists are emptied before the modal warning, so they never show stale results behind
        // it.
        showReconciliation();
        Messages::warning(this, QStringLiteral("The statement could not be read: %1").arg(detail));
        return;
    }
    m_statement = std::move(*statement);
    // Clears the counts from an earlier Apply, which described the previous statement.
    m_status->clear();
    refresh();
}

// Runs on each model sync as well as after a read. It does nothing until a statement has been
// read.
void ReconcileWindow::refresh() {
    if (!m_statement)
        return;
    // The archive is read from disk on each call, so changes saved by another process are picked
    // up too.
    auto archive = loadArchive(m_folder);
    if (!archive) {
        m_reconciliation.reset();
        m_status->setText(QStringLiteral("The archive could not be read: %1").arg(toQt(archive.error().detail)));
        showReconciliation();
        return;
    }
    // m_today() is asked on each call, so the outstanding ages follow the current day.
    m_reconciliation = reconcileStatement(*m_statement, m_model.legend(), *archive, m_locale, m_today());
    showReconciliation();
}

void ReconcileWindow::showReconciliation() {
    // The lines the user ticked to add stay ticked while the lists are shown again.
    std::vector<std::size_t> chosen;
    // Each unmatched item stores its statement line index under Qt::UserRole. Collecting these
    // before the lists are cleared lets ticked lines be ticked again when they are still
    // unmatched.
    for (int i = 0; i < m_unmatched->count(); ++i)
        if (m_unmatched->item(i)->checkState() == Qt::Checked)
            chosen.push_back(m_unmatched->item(i)->data(Qt::UserRole).value<qulonglong>());
    for (QListWidget* list : {m_matches, m_flagged, m_unmatched, m_outstanding})
        list->clear();
    m_balance->clear();
    // Apply stays off unless a reconciliation is shown below.
    m_apply->setEnabled(false);
    if (!m_statement || !m_reconciliation)
        return;
    const Reconciliation& r = *m_reconciliation;
    const auto& lines = m_statement->transactions;
    // The summary text is trimmed so no blank line shows above or below it in the label.
    m_balance->setText(toQt(balanceSummaryText(r, m_locale)).trimmed());
    for (const StatementMatch& match : r.matches) {
        // `statementLine` is an index into the statement's transactions, so each list row starts
        // with the bank's own line.
        std::string text = statementLineText(lines[match.statementLine], m_locale);
        text += "  ->  ";
        text += registerLineText(match.line);
        text += " (";
        text += matchReasonText(match.reason);
        text += match.alreadyCleared ? ", cleared already)" : ")";
        m_matches->addItem(toQt(text));
    }
    for (const AmountDifference& d : r.differences) {
        std::string text = statementLineText(lines[d.statementLine], m_locale);
        text += "  ->  ";
        text += registerLineText(d.line);
        text += ": another amount";
        m_flagged->addItem(toQt(text));
    }
    for (const AmbiguousMatch& a : r.ambiguous) {
        std::string text = statementLineText(lines[a.statementLine], m_locale);
        // An ambiguous line lists the place of every candidate row, separated by commas, e.g. "->
        // fits A, B".
        text += "  ->  fits ";
        for (std::size_t i = 0; i < a.candidates.size(); ++i) {
            if (i > 0)
                text += ", ";
            text += describeLocation(a.candidates[i].source, a.candidates[i].position);
        }
        m_flagged->addItem(toQt(text));
    }
    for (const UnmatchedLine& u : r.unmatched) {
        auto* item = new QListWidgetItem(toQt(statementLineText(lines[u.statementLine], m_locale)), m_unmatched);
        // Only the unmatched lines are checkable, since only those can be added as rows.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool wasChosen = std::find(chosen.begin(), chosen.end(), u.statementLine) != chosen.end();
        item->setCheckState(wasChosen ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, qulonglong(u.statementLine));
    }
    for (const OutstandingEntry& entry : r.outstanding) {
        std::string text = registerLineText(entry.line);
        // The age is optional; when it is absent, only the register line is shown, otherwise e.g.
        // ", 45 days" is appended.
        if (entry.ageDays) {
            text += ", ";
            text += std::to_string(*entry.ageDays);
            text += " days";
        }
        m_outstanding->addItem(toQt(text));
    }
    // Apply is on whenever there are matches to tick or unmatched lines exist, even before any
    // unmatched line is ticked.
    m_apply->setEnabled(r.toTickCount() > 0 || !r.unmatched.empty());
}

void ReconcileWindow::applyReconciliation() {
    if (!m_statement || !m_reconciliation)
        return;
    // The ticked lines are read from the list at click time, in list order, by their stored
    // statement line indexes.
    std::vector<std::size_t> addLines;
    for (int i = 0; i < m_unmatched->count(); ++i)
        if (m_unmatched->item(i)->checkState() == Qt::Checked)
            addLines.push_back(m_unmatched->item(i)->data(Qt::UserRole).value<qulonglong>());
    ReconcileApplied applied;
    // The whole reconciliation becomes one undo step named "Reconcile". `applied` is passed into
    // reconcileEdit, and its counts are read only after the change was saved.
    const Status changed =
        m_model.apply(reconcileEdit(m_folder, *m_statement, addLines, m_locale, m_today(), applied), "Reconcile");
    // When saving fails, the legend is as its files hold it. The lists are rebuilt against that
    // state so they do not show ticks that were never saved.
    if (!changed) {
        Messages::warning(this, QStringLiteral("Nothing was ticked: the legend could not be saved (%1).")
                                    .arg(toQt(changed.error().detail)));
        refresh();
        return;
    }
    m_status->setText(QStringLiteral("%1 rows ticked, %2 rows added.").arg(applied.ticked).arg(applied.added));
    // Rebuilds the lists against the legend after the change, so the rows just ticked or added
    // appear in their new state.
    refresh();
}

} // namespace fernvale
