// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/print/PrintSurface.h"
#include "core/signature/SignatureSlot.h"

#include <QDialog>
#include <filesystem>
#include <functional>
#include <string>

class QLineEdit;
class QPushButton;

namespace fernvale {

// "Signature Decryption": asks for the password of one signature file and opens it in memory.
// A wrong password empties the box and lets the user try again; a good one hands the picture on
// and closes; a file that cannot be loaded (damaged, too large, unreadable, gone) is named and
// reported as refused. A file of the original format, once open, is offered to be sealed again
// in format 2 under the same password. Nothing plain is written to disk, and the password lives only while it is typed
// and while the file is opened: the box is emptied whenever the window closes.
class SignatureDecryptionWindow : public QDialog {
    Q_OBJECT
public:
    // Takes the picture of a signature that opened.
    using PictureHandler = std::function<void(Bitmap picture)>;
    // Hears that the file cannot be loaded, whatever the password: the picture it was to replace
    // must not stay on the check in its place.
    using RefusalHandler = std::function<void()>;

    explicit SignatureDecryptionWindow(QWidget* parent = nullptr);

    // Shows the window modally, without blocking, for the slot's file in the folder; keySuffix is
    // the installation's (code page 1252).
    void openFor(const std::filesystem::path& folder, SignatureSlot slot, std::string keySuffix,
                 PictureHandler onOpened, RefusalHandler onRefused = {});

    QLineEdit* passwordBox() const { return m_password; }
    QPushButton* closeButton() const { return m_close; }

public slots:
    // "Decrypt", or Enter in the password box.
    void decrypt();

protected:
    void done(int result) override;

private:
    // After an original-format file opened: asks whether to seal it again in format 2 under the
    // same password, and does it.
    void offerToReseal(const std::filesystem::path& file, const std::string& password);

    QLineEdit* m_password{nullptr};
    QPushButton* m_decrypt{nullptr};
    QPushButton* m_close{nullptr};
    std::filesystem::path m_folder;
    SignatureSlot m_slot{SignatureSlot::A};
    std::string m_keySuffix;
    PictureHandler m_onOpened;
    RefusalHandler m_onRefused;
};

} // namespace fernvale
