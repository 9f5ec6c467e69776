// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/platform/LocaleFormat.h"
#include "core/reconcile/Reconciliation.h"
#include "core/reconcile/Statement.h"

#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace fernvale {

class LegendTableModel;

// "Reconcile…": a bank statement (OFX, QFX, or CSV through a mapping of Fernvale.ini) against the
// legend and the archive. Shows the balance comparison, the matches, the lines flagged (another
// amount, more than one row fits), the statement lines not in the register (ticked ones are added
// as rows) and what is outstanding. Apply ticks the matches through the legend's model as one
// undoable step. Not modal: the legend stays usable beside it, and the lists follow its changes.
class ReconcileWindow : public QDialog {
    Q_OBJECT
public:
    // Asks for the statement file; an empty text when the user cancels. The file dialog unless a
    // test sets another answer.
    using StatementChooser = std::function<QString(QWidget* parent)>;
    static void setStatementChooser(StatementChooser chooser);

    ReconcileWindow(LegendTableModel& model, std::filesystem::path folder, LocaleFormat locale,
                    std::function<Date()> today, QWidget* parent = nullptr);

    // Reads the file in the statement box with the chosen mapping and shows the reconciliation;
    // a file that cannot be read is warned of and the lists are emptied.
    void readStatement();
    // Ticks the matches and adds the ticked statement lines, as one change of the legend.
    void applyReconciliation();

private:
    void chooseStatement();
    // "Mapping…": the chosen CSV mapping (a new one while none is chosen), saved in Fernvale.ini.
    void editMapping();
    void loadMappings();
    // Reconciles the statement read against the legend and the archive as they are now.
    void refresh();
    void showReconciliation();

    LegendTableModel& m_model;
    std::filesystem::path m_folder;
    LocaleFormat m_locale;
    std::function<Date()> m_today;
    std::optional<Statement> m_statement;
    std::optional<Reconciliation> m_reconciliation;

    QLineEdit* m_file = nullptr;
    QComboBox* m_mapping = nullptr;
    QLabel* m_balance = nullptr;
    QListWidget* m_matches = nullptr;
    QListWidget* m_flagged = nullptr;
    QListWidget* m_unmatched = nullptr;
    QListWidget* m_outstanding = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_apply = nullptr;
};

} // namespace fernvale
