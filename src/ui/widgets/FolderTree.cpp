// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/FolderTree.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

namespace fernvale {
namespace {

// Each folder item holds its path as text under kPathRole, and under kFilledRole whether its
// folders were already listed.
constexpr int kPathRole = Qt::UserRole;
constexpr int kFilledRole = Qt::UserRole + 1;

// path::string() gives the native narrow bytes. decodeName and encodeName use the same file-name
// encoding, so a path read back from an item matches the one stored.
QString toQString(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

std::filesystem::path toPath(const QString& text) {
    return std::filesystem::path(QFile::encodeName(text).toStdString());
}

} // namespace

FolderTree::FolderTree(const std::vector<FolderTreeTop>& tops, QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    // The root holds no path; selectedFolder reports no folder for it.
    m_root = new QTreeWidgetItem(this, {QStringLiteral("My Computer")});
    m_root->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
    for (const auto& top : tops)
        addFolderItem(m_root, top.folder, top.caption);
    m_root->setExpanded(true);
    // Starting on the root means Enter before any other choice emits no folder.
    setCurrentItem(m_root);
    connect(this, &QTreeWidget::itemExpanded, this, &FolderTree::fillChildren);
}

std::vector<FolderTreeTop> FolderTree::defaultTops() {
    return {{std::filesystem::path("/"), QStringLiteral("File System")},
            {toPath(QDir::homePath()), QStringLiteral("Home")}};
}

std::optional<std::filesystem::path> FolderTree::selectedFolder() const {
    const QTreeWidgetItem* item = currentItem();
    // No current item, or the root, gives no folder.
    if (!item || item == m_root)
        return std::nullopt;
    return toPath(item->data(0, kPathRole).toString());
}

void FolderTree::selectRoot() {
    setCurrentItem(m_root);
    scrollToItem(m_root);
}

void FolderTree::addFolderItem(QTreeWidgetItem* parent, const std::filesystem::path& folder, const QString& caption) {
    auto* item = new QTreeWidgetItem(parent, {caption});
    item->setData(0, kPathRole, toQString(folder));
    item->setData(0, kFilledRole, false);
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    item->setToolTip(0, toQString(folder));
    // Whether a folder has folders inside is learnt when it opens.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

void FolderTree::fillChildren(QTreeWidgetItem* item) {
    if (item == m_root || item->data(0, kFilledRole).toBool())
        return;
    item->setData(0, kFilledRole, true);
    const std::filesystem::path folder = toPath(item->data(0, kPathRole).toString());
    QDir dir(toQString(folder));
    // Folders of every kind: hidden and system ones too, and links to folders.
    dir.setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    const QStringList names = dir.entryList();
    int listed = 0;
    for (const QString& name : names) {
        // At most kMaxListedEntries names are added, in sorted order. With a limit of 3 and names
        // a, b, c, d: a to c make listed 1 to 3; d makes 4, which is over, so the loop stops.
        if (++listed > kMaxListedEntries)
            break;
        addFolderItem(item, folder / toPath(name), name);
    }
    // Once listed, a folder with no subfolders loses its arrow.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void FolderTree::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        // Enter on the root emits an empty choice. Accepting the event keeps the dialog from
        // handling Enter too.
        emit folderChosen(selectedFolder());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void FolderTree::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class runs first, so the current item has already moved to the clicked row. Nothing
    // is emitted when the click lands off the current item, such as on empty space.
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) == currentItem() && currentItem())
        emit folderChosen(selectedFolder());
}

} // namespace fernvale
