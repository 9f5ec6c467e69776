// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/Legend.h"
#include "core/legend/LegendDocument.h"
#include "core/legend/LegendHistory.h"

#include <QAbstractTableModel>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// The legend on screen: a table over the legend document's rows, no item per cell, so a legend of
// 100,000 rows loads and scrolls at once. It keeps no copy of the legend: the user's edits go to
// the document at once (saved as they are made), and whatever changes the document (this window's
// commands, another process's rows read from the files) reaches the views through sync(), which
// keeps their selection and scroll position.
class LegendTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The model follows the document from now on; the document must outlive it.
    explicit LegendTableModel(LegendDocument& document, QObject* parent = nullptr);
    ~LegendTableModel() override;

    LegendDocument& document() const { return m_document; }
    const Legend& legend() const { return m_document.legend(); }

    // Applies an edit to the legend as its files hold it now and saves it, as one step of the undo
    // list named `undoLabel` (none when it is empty); the failure when it could not be saved (the
    // legend is then as the files hold it).
    [[nodiscard]] Status apply(const LegendDocument::Edit& edit, std::string undoLabel);
    // The same, with changeFailed on failure.
    bool change(const LegendDocument::Edit& edit, std::string undoLabel = {});
    // The user's edit of the row shown at `row`: applied where that row stands now. When another
    // process changed the row meanwhile, theirs stays and the edited version goes next to it,
    // with rowConflict. False, with changeFailed, when it could not be saved.
    bool editRow(std::size_t row, const std::function<void(LegendRow&)>& edit, std::string undoLabel);

    // This window's edits since it started, newest last (cell edits and the legend's commands).
    const LegendHistory& history() const { return m_history; }
    // Undoes or redoes the newest step, saved as an edit is; a step whose rows were changed since
    // is refused with the reason (ErrorCode::Refused) and leaves the list.
    [[nodiscard]] Status undo();
    [[nodiscard]] Status redo();

    // Rows whose amount is shown yellow on red (filled by validation).
    void setErrorRows(std::vector<bool> rows);
    bool isErrorRow(int row) const {
        return row >= 0 && std::size_t(row) < m_errorRows.size() && m_errorRows[std::size_t(row)];
    }

    // The rows that pass the Find filter, shown on a light background while the others are dimmed;
    // empty when no filter is set.
    void setFilterMatches(std::vector<bool> matches);
    bool isFiltered() const { return !m_filterMatches.empty(); }
    bool isFilterMatch(int row) const {
        return row >= 0 && std::size_t(row) < m_filterMatches.size() && m_filterMatches[std::size_t(row)];
    }

    // Empty becomes "X", anything else becomes empty; saved at once.
    void toggleMark(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The undo or redo list changed.
    void historyChanged();
    // A cell's text was edited by the user.
    void cellEdited(int row, int column);
    // The views show the document's rows again (after any change of it).
    void synced();
    // A change could not be saved; the legend is as its files hold it.
    void changeFailed(const QString& reason);
    // The row the user edited had been changed by another process: both versions are kept, theirs
    // at `theirs` and the user's at `yours` (rows counted from 0).
    void rowConflict(int theirs, int yours);

private:
    // Brings the views to the document's rows: rows added or removed at the end, every cell
    // repainted; selection and scroll position stay.
    void sync();

    LegendDocument& m_document;
    LegendHistory m_history;
    int m_shownRows = 0;
    std::vector<bool> m_errorRows;
    std::vector<bool> m_filterMatches;
};

} // namespace fernvale
