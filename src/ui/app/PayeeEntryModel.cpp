// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/PayeeEntryModel.h"

#include "core/check/CheckComposer.h"
#include "qt/platform/QtText.h"

namespace fernvale {

void PayeeEntryModel::setEntries(const std::vector<std::string>& entries) {
    beginResetModel();
    m_entries.clear();
    m_names.clear();
    m_entries.reserve(qsizetype(entries.size()));
    m_names.reserve(qsizetype(entries.size()));
    for (const auto& entry : entries) {
        QString text = toQt(entry);
        // Code page 1252 gives one UTF-16 unit per byte, so the name's length carries over.
        m_names.append(text.left(qsizetype(payeeNameOf(entry).size())));
        m_entries.append(std::move(text));
    }
    endResetModel();
}

std::optional<int> PayeeEntryModel::findName(const QString& name) const {
    for (qsizetype row = 0; row < m_names.size(); ++row)
        if (m_names[row].compare(name, Qt::CaseInsensitive) == 0)
            return int(row);
    return std::nullopt;
}

int PayeeEntryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant PayeeEntryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole: // the whole entry, where the list cuts a long one at its end
        return m_entries[index.row()];
    case NameRole:
        return m_names[index.row()];
    default:
        return {};
    }
}

} // namespace fernvale
