// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/legend/LegendTableModel.h"

#include "qt/platform/QtText.h"
#include "ui/widgets/Colours.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace fernvale {
namespace {

// Headers in column order; headerData indexes this array by section number, so its order must
// follow the LegendColumn numbering.
const char* const kTitles[kLegendColumns] = {"No", "Date", "Amount", "Transaction", "X"};
using Colours::kNavy;
// Background of a Mark cell holding an X; such a cell is also shown in bold.
const QColor kMarkBackground(255, 227, 173);
// Find: the rows it finds on a light blue, the others dimmed to grey.
const QColor kFilterMatch(214, 232, 255);
// Text colour, not background, of the rows the filter leaves out, used only while a filter is
// applied.
const QColor kFilteredOut(165, 165, 165);

} // namespace

// m_shownRows is the row count the views have been told of; it starts at the document's count and
// changes only in sync.
LegendTableModel::LegendTableModel(LegendDocument& document, QObject* parent)
    : QAbstractTableModel(parent), m_document(document), m_shownRows(int(document.legend().rowCount())) {
    // Every document change, from whatever source, reaches the views through sync; the destructor
    // clears this listener so the document cannot call into a destroyed model.
    m_document.setChangeListener([this] { sync(); });
}

LegendTableModel::~LegendTableModel() {
    m_document.setChangeListener({});
}

// Only the difference in count is announced, as rows added or removed at the end; every cell is
// then marked changed because edits inside the legend are not tracked one by one. Example: 10 rows
// shown and 8 in the document removes rows 8 and 9, then repaints rows 0 to 7.
void LegendTableModel::sync() {
    const int rows = int(m_document.legend().rowCount());
    if (rows > m_shownRows) {
        beginInsertRows(QModelIndex(), m_shownRows, rows - 1);
        m_shownRows = rows;
        endInsertRows();
    } else if (rows < m_shownRows) {
        beginRemoveRows(QModelIndex(), rows, m_shownRows - 1);
        m_shownRows = rows;
        endRemoveRows();
    }
    // An empty legend has no valid cell to name in dataChanged.
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, kLegendColumns - 1));
    // Emitted after the views have caught up, so listeners read the updated row count.
    emit synced();
}

// An empty label applies the edit outside the history, so it cannot be undone; a labelled edit is
// recorded as a step, and historyChanged fires only when it succeeded.
Status LegendTableModel::apply(const LegendDocument::Edit& edit, std::string undoLabel) {
    if (undoLabel.empty())
        return m_document.change(edit);
    Status changed = m_history.change(m_document, std::move(undoLabel), edit);
    if (changed)
        emit historyChanged();
    return changed;
}

// A failed edit is reported once, through changeFailed with its detail text, and leaves false for
// the caller.
bool LegendTableModel::change(const LegendDocument::Edit& edit, std::string undoLabel) {
    if (Status changed = apply(edit, std::move(undoLabel)); !changed) {
        emit changeFailed(toQt(changed.error().detail));
        return false;
    }
    return true;
}

// historyChanged fires even when the step is refused, so the undo and redo items are refreshed
// either way.
Status LegendTableModel::undo() {
    Status undone = m_history.undo(m_document);
    emit historyChanged();
    return undone;
}

Status LegendTableModel::redo() {
    Status redone = m_history.redo(m_document);
    emit historyChanged();
    return redone;
}

// The edit runs on a copy of the row; an unchanged copy returns true without saving or adding a
// history step. A row at or past the end returns false.
bool LegendTableModel::editRow(std::size_t row, const std::function<void(LegendRow&)>& edit, std::string undoLabel) {
    if (row >= m_document.legend().rowCount())
        return false;
    const LegendRow shown = m_document.legend().row(row);
    LegendRow edited = shown;
    edit(edited);
    if (edited == shown)
        return true;
    RowEditPlace place;
    const bool saved = change(
        [&](Legend& legend, std::vector<FileContent>&) {
            // place is filled only if the document runs the edit, so conflictRow is read only
            // after a successful save.
            place = applyRowEdit(legend, row, shown, edited);
            return Status(Ok{});
        },
        std::move(undoLabel));
    if (saved && place.conflictRow)
        emit rowConflict(int(place.row), int(*place.conflictRow));
    return saved;
}

// Error rows colour only the Amount column, so only that column is repainted.
void LegendTableModel::setErrorRows(std::vector<bool> rows) {
    m_errorRows = std::move(rows);
    if (rowCount() > 0)
        emit dataChanged(index(0, int(LegendColumn::Amount)), index(rowCount() - 1, int(LegendColumn::Amount)));
}

// Filter state changes text and background of every column, so the whole table is repainted.
void LegendTableModel::setFilterMatches(std::vector<bool> matches) {
    m_filterMatches = std::move(matches);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kLegendColumns - 1));
}

void LegendTableModel::toggleMark(int row) {
    if (row < 0 || std::size_t(row) >= legend().rowCount())
        return;
    // Read before the edit, only to name the step: an empty Mark cell on row index 3 gives "Mark
    // row 4".
    const bool marking = legend().cell(std::size_t(row), LegendColumn::Mark).empty();
    editRow(
        std::size_t(row),
        [](LegendRow& cells) { cells.set(LegendColumn::Mark, cells[LegendColumn::Mark].empty() ? "X" : ""); },
        (marking ? "Mark row " : "Unmark row ") + std::to_string(row + 1));
}

// Reports the count the views were told of, which can run ahead of the document until sync; data
// guards those rows.
int LegendTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_shownRows;
}

int LegendTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kLegendColumns;
}

QVariant LegendTableModel::data(const QModelIndex& index, int role) const {
    // A row the document dropped a moment before the views hear of it has nothing to show.
    if (!index.isValid() || std::size_t(index.row()) >= legend().rowCount())
        return {};
    const auto column = static_cast<LegendColumn>(index.column());
    const std::string_view text = legend().cell(std::size_t(index.row()), column);
    const bool marked = column == LegendColumn::Mark && text.find('X') != std::string_view::npos;
    const bool error = column == LegendColumn::Amount && isErrorRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return toQt(text);
    case Qt::ForegroundRole:
        // An error cell is yellow on red, over any mark or filter colouring.
        if (error)
            return QBrush(QColor(Qt::yellow));
        // While Find is open, the rows it does not find are dimmed.
        return QBrush(isFiltered() && !isFilterMatch(index.row()) ? kFilteredOut : kNavy);
    case Qt::BackgroundRole:
        if (error)
            return QBrush(Qt::red);
        if (marked)
            return QBrush(kMarkBackground);
        if (isFilterMatch(index.row()))
            return QBrush(kFilterMatch);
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

// Line breaks are stripped before saving. An edit that leaves the cell unchanged still counts as
// success and still emits cellEdited, but adds no undo step.
bool LegendTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Cells never hold line breaks: the files keep one cell per line.
    QString text = value.toString();
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const auto column = static_cast<LegendColumn>(index.column());
    const std::string cellText = fromQt(text);
    if (!editRow(
            std::size_t(index.row()), [&](LegendRow& row) { row.set(column, cellText); },
            "Edit row " + std::to_string(index.row() + 1)))
        return false;
    emit cellEdited(index.row(), index.column());
    return true;
}

Qt::ItemFlags LegendTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The Mark column cannot be typed into; it changes through toggleMark or row edits.
    if (index.column() != int(LegendColumn::Mark))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant LegendTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kLegendColumns)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kTitles[section]);
    // The Mark header alone carries a tooltip; vertical headers get nothing from this model.
    if (role == Qt::ToolTipRole && section == int(LegendColumn::Mark))
        return QStringLiteral("Click to archive line");
    if (role == Qt::ForegroundRole)
        return QBrush(kNavy);
    return {};
}

} // namespace fernvale
