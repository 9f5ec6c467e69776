#pragma once

#include "core/legend/LegendGrid.h"

#include <QAbstractTableModel>
#include <string_view>
#include <vector>

namespace fernvale {

// The legend grid as a table: a view over the core's LegendGrid, no item per cell, so a legend
// of 100,000 rows loads and scrolls at once. The grid changes only through the editing methods
// below, each of which tells the views what changed.
class LegendTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LegendTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    const LegendGrid& grid() const { return m_grid; }
    // Replaces the whole grid (after loading, or after a command that moved rows), resetting
    // every view.
    void replaceGrid(LegendGrid grid);
    // Sets one cell, or the five cells of a row; the row must exist.
    void setCell(std::size_t row, LegendColumn column, std::string_view text);
    void setRow(std::size_t row, LegendRow cells);
    // Adds an empty row at the end and returns its index.
    std::size_t appendRow();
    // Opens a blank row before the given one; false when no row stands there.
    bool insertBlankRowAt(std::size_t row);

    // Rows whose amount is shown yellow on red (filled by validation).
    void setErrorRows(std::vector<bool> rows);
    bool isErrorRow(int row) const {
        return row >= 0 && std::size_t(row) < m_errorRows.size() && m_errorRows[std::size_t(row)];
    }

    // Empty becomes "X", anything else becomes empty.
    void toggleMark(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // A cell's text was edited by the user.
    void cellEdited(int row, int column);

private:
    LegendGrid m_grid;
    std::vector<bool> m_errorRows;
};

} // namespace fernvale
