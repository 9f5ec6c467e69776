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

    // Fills the text area from com.dat; a missing file leaves what it showed before.
    void reload();
    QPlainTextEdit* textArea() const { return m_text; }
    // The text area's lines as com.dat stores them.
    std::vector<std::string> entries() const;

    int exec() override;

signals:
    // com.dat was written with these entries.
    void saved(const std::vector<std::string>& entries);

private:
    void onOk();

    std::filesystem::path m_folder;
    QPlainTextEdit* m_text;
};

} // namespace fernvale
