// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <filesystem>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace fernvale {

// "Add Company": com.dat edited as free text, one payee entry per line.
class PayeeListWindow : public QDialog {
    Q_OBJECT
public:
    PayeeListWindow(std::filesystem::path folder, QWidget* parent = nullptr);

    // Fills the text area from com.dat; a missing or unreadable file leaves what it showed before.
    void reload();
    QPlainTextEdit* textArea() const { return m_text; }
    // The text area's lines as com.dat stores them.
    std::vector<std::string> entries() const;

    int exec() override;

signals:
    // OK: com.dat holds these entries (written, or left byte for byte as it was when unedited).
    void saved(const std::vector<std::string>& entries);

private:
    // OK writes com.dat when the text was edited or the file is missing, never over a file that
    // could not be read.
    enum class FileState { Loaded, Missing, Unreadable };
    void onOk();

    std::filesystem::path m_folder;
    QPlainTextEdit* m_text;
    FileState m_fileState = FileState::Missing;
    std::string m_fileError;
    bool m_modified = false;
};

} // namespace fernvale
