// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace fernvale {

// The payee list behind the main window's payee box and its completion: each row is one entry
// of com.dat, shown whole ("name;memo"); NameRole gives its payee name alone, which is what
// completion offers. A new list replaces the old one in one reset, however long it is.
class PayeeEntryModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int NameRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    // Entries in code page 1252, as the payee list reads them.
    void setEntries(const std::vector<std::string>& entries);
    // The first row whose payee name is `name`, ignoring case.
    std::optional<int> findName(const QString& name) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QStringList m_entries;
    // Shares the entry's text where the entry has no memo.
    QStringList m_names;
};

} // namespace fernvale
