#pragma once

#include "core/legend/LegendGrid.h"

#include <QAbstractTableModel>
#include <vector>

namespace fernvale {

// The legend grid as a table: a view over the core's LegendGrid, no item per cell, so a legend
// of 100,000 rows loads and scrolls at once.
class LegendTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LegendTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    LegendGrid& grid() { return m_grid; }
    const LegendGrid& grid() const { return m_grid; }
    // Replaces the whole grid (after loading), resetting every view.
    void setGrid(LegendGrid grid);
    // Call around any change made to grid() directly.
    void beginChange() { beginResetModel(); }
    void endChange() { endResetModel(); }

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
