// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTreeWidget>
#include <filesystem>
#include <optional>
#include <vector>

namespace fernvale {

// A folder to show under "My Computer", with the name it is shown by.
struct FolderTreeTop {
    std::filesystem::path folder;
    QString caption;
};

// The machine's folders below one root node, "My Computer": its top folders (the file system's
// root and the home folder unless others are given) and, as each node opens, the folders inside
// it, hidden ones included. Reports a double click, or Enter, on a node as a choice.
class FolderTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderTree(const std::vector<FolderTreeTop>& tops = defaultTops(), QWidget* parent = nullptr);

    // "/" and the user's home folder.
    static std::vector<FolderTreeTop> defaultTops();

    // The selected folder; nothing when "My Computer" or no node is selected.
    std::optional<std::filesystem::path> selectedFolder() const;
    // Selects "My Computer".
    void selectRoot();
    QTreeWidgetItem* rootItem() const { return m_root; }

    // A folder holding more entries than this shows only the first ones, so that opening a
    // huge folder cannot hang the window.
    static constexpr int kMaxListedEntries = 20000;

signals:
    // The user chose the node by a double click or Enter.
    void folderChosen(const std::optional<std::filesystem::path>& folder);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void addFolderItem(QTreeWidgetItem* parent, const std::filesystem::path& folder, const QString& caption);
    void fillChildren(QTreeWidgetItem* item);

    QTreeWidgetItem* m_root = nullptr;
};

} // namespace fernvale
