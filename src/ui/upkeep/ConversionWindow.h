// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/FolderTree.h"

#include <QDialog>
#include <filesystem>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace fernvale {

// What the conversion window needs of the program.
struct ConversionHost {
    // This installation's folder, whose files a take-over replaces.
    std::filesystem::path installationFolder;
    // The folders under "My Computer"; the file system's root and the home folder by default.
    std::vector<FolderTreeTop> treeTops = FolderTree::defaultTops();
    // Ends the run at once after a take-over changed this installation's files: the legend in
    // memory must not be saved over the files just taken over; the program starts again.
    std::function<void()> endRun;
};

// "Convert Check Files": the user picks an older installation's folder in a folder tree, and
// Convert takes over its check alignment and data files (takeOverInstallation), tells what it
// could not take over and that Fernvale must be restarted, and ends the run.
class ConversionWindow : public QDialog {
    Q_OBJECT
public:
    explicit ConversionWindow(ConversionHost host, QWidget* parent = nullptr);

    FolderTree* folderTree() const { return m_tree; }
    QPushButton* convertButton() const { return m_convert; }
    QPushButton* systemButton() const { return m_system; }
    QPushButton* closeButton() const { return m_close; }
    QLabel* note() const { return m_note; }

    // The eleven lines above the folder tree.
    static QStringList noteLines();

public slots:
    void convert();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void folderChosen(const std::optional<std::filesystem::path>& folder);

    ConversionHost m_host;
    QLabel* m_note = nullptr;
    FolderTree* m_tree = nullptr;
    QPushButton* m_system = nullptr;
    QPushButton* m_convert = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace fernvale
