#include "ui/legend/LegendTableModel.h"

#include "qt/platform/QtText.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace fernvale {
namespace {

const char* const kTitles[kLegendColumns] = {"No", "Date", "Amount", "Transaction", "X"};
const QColor kNavy(0, 0, 128);
const QColor kMarkBackground(255, 227, 173);

} // namespace

void LegendTableModel::replaceGrid(LegendGrid grid) {
    beginResetModel();
    m_grid = std::move(grid);
    endResetModel();
}

void LegendTableModel::setCell(std::size_t row, LegendColumn column, std::string_view text) {
    m_grid.setCell(row, column, text);
    const QModelIndex cell = index(int(row), int(column));
    emit dataChanged(cell, cell);
}

void LegendTableModel::setRow(std::size_t row, LegendRow cells) {
    m_grid.row(row) = std::move(cells);
    emit dataChanged(index(int(row), 0), index(int(row), kLegendColumns - 1));
}

std::size_t LegendTableModel::appendRow() {
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    const std::size_t appended = m_grid.appendRow();
    endInsertRows();
    return appended;
}

bool LegendTableModel::insertBlankRowAt(std::size_t row) {
    if (row >= m_grid.rowCount())
        return false;
    beginInsertRows(QModelIndex(), int(row), int(row));
    m_grid.insertBlankRowAt(row);
    endInsertRows();
    return true;
}

void LegendTableModel::setErrorRows(std::vector<bool> rows) {
    m_errorRows = std::move(rows);
    if (rowCount() > 0)
        emit dataChanged(index(0, int(LegendColumn::Amount)), index(rowCount() - 1, int(LegendColumn::Amount)));
}

void LegendTableModel::toggleMark(int row) {
    if (row < 0 || std::size_t(row) >= m_grid.rowCount())
        return;
    LegendRow& cells = m_grid.row(std::size_t(row));
    cells.set(LegendColumn::Mark, cells[LegendColumn::Mark].empty() ? "X" : "");
    const QModelIndex cell = index(row, int(LegendColumn::Mark));
    emit dataChanged(cell, cell);
}

int LegendTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_grid.rowCount());
}

int LegendTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kLegendColumns;
}

QVariant LegendTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const auto column = static_cast<LegendColumn>(index.column());
    const std::string_view text = m_grid.cell(std::size_t(index.row()), column);
    const bool marked = column == LegendColumn::Mark && text.find('X') != std::string_view::npos;
    const bool error = column == LegendColumn::Amount && isErrorRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return toQt(text);
    case Qt::ForegroundRole:
        return QBrush(error ? QColor(Qt::yellow) : kNavy);
    case Qt::BackgroundRole:
        if (error)
            return QBrush(Qt::red);
        if (marked)
            return QBrush(kMarkBackground);
        return {};
    case Qt::FontRole:
        if (marked) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        switch (column) {
        case LegendColumn::Date:
        case LegendColumn::Mark:
            return int(Qt::AlignHCenter | Qt::AlignTop);
        case LegendColumn::Amount:
            return int(Qt::AlignRight | Qt::AlignTop);
        default:
            return int(Qt::AlignLeft | Qt::AlignTop);
        }
    default:
        return {};
    }
}

bool LegendTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Cells never hold line breaks: the files keep one cell per line.
    QString text = value.toString();
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    m_grid.setCell(std::size_t(index.row()), static_cast<LegendColumn>(index.column()), fromQt(text));
    emit dataChanged(index, index);
    emit cellEdited(index.row(), index.column());
    return true;
}

Qt::ItemFlags LegendTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() != int(LegendColumn::Mark))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant LegendTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kLegendColumns)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kTitles[section]);
    if (role == Qt::ToolTipRole && section == int(LegendColumn::Mark))
        return QStringLiteral("Click to archive line");
    if (role == Qt::ForegroundRole)
        return QBrush(kNavy);
    return {};
}

} // namespace fernvale
