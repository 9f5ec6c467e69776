// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <filesystem>
#include <optional>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace fernvale {

class EnvelopeAddressBook;

// "Address List": addr.dat edited as free text. OK writes it atomically and makes it the
// envelope window's list; a file that could not be read is never written over, and a failed
// write keeps the window open and says so. The window can only be left with OK or Cancel (Escape).
class AddressListWindow : public QDialog {
    Q_OBJECT
public:
    // book: the envelope window's addresses, which OK replaces; folder holds addr.dat.
    AddressListWindow(EnvelopeAddressBook& book, std::filesystem::path folder, QWidget* parent = nullptr);

    // Loads addr.dat into the text box (a file that cannot be read leaves what it showed) and
    // runs the window centred on the desktop. Accepted after a successful OK.
    int exec() override;

    QPlainTextEdit* textBox() const { return m_text; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void reload();
    void onOk();

    EnvelopeAddressBook& m_book;
    std::filesystem::path m_folder;
    // Why addr.dat could not be read when the window opened; OK then leaves it alone.
    std::optional<std::string> m_unreadable;
    QPlainTextEdit* m_text{nullptr};
    QPushButton* m_ok{nullptr};
    QPushButton* m_cancel{nullptr};
};

} // namespace fernvale
