// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signature/SignatureDecryptionWindow.h"

#include "core/signature/SignatureFile.h"
#include "qt/platform/QtText.h"
#include "qt/signature/SignaturePicture.h"
#include "ui/signature/SignaturePassword.h"
#include "ui/widgets/Messages.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace fernvale {

namespace {

// The busy pointer while a key is derived, put back however the derivation ends.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set here is matched by exactly one restore.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

SignatureDecryptionWindow::SignatureDecryptionWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("signatureDecryptionWindow"));
    setWindowTitle(QStringLiteral("Signature Decryption"));

    auto* label = new QLabel(QStringLiteral("&Password:"), this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordBox"));
    m_password->setAccessibleName(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMinimumWidth(260);
    // The buddy makes the label's Alt+P move the focus into the password box.
    label->setBuddy(m_password);

    m_decrypt = new QPushButton(QStringLiteral("Decrypt"), this);
    m_decrypt->setObjectName(QStringLiteral("decryptButton"));
    m_decrypt->setAccessibleName(QStringLiteral("Decrypt"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setAccessibleName(QStringLiteral("Close"));
    // Enter belongs to the password box alone, so that one key press decrypts once.
    for (QPushButton* button : {m_decrypt, m_close}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_decrypt);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_password);
    layout->addLayout(buttons);
    // The window keeps its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_password, &QLineEdit::returnPressed, this, &SignatureDecryptionWindow::decrypt);
    connect(m_decrypt, &QPushButton::clicked, this, &SignatureDecryptionWindow::decrypt);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

// Each call replaces the folder, slot, suffix and both handlers, so one window can be reopened for
// either slot.
void SignatureDecryptionWindow::openFor(const std::filesystem::path& folder, SignatureSlot slot, std::string keySuffix,
                                        PictureHandler onOpened, RefusalHandler onRefused) {
    m_folder = folder;
    m_slot = slot;
    m_keySuffix = std::move(keySuffix);
    m_onOpened = std::move(onOpened);
    m_onRefused = std::move(onRefused);
    // Other windows are blocked, yet show() returns at once instead of running a nested loop as
    // exec() would.
    setWindowModality(Qt::ApplicationModal);
    adjustSize();
    // Centred on the primary screen's free area after adjustSize fixed the size; without a primary
    // screen Qt places it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    m_password->setFocus();
}

void SignatureDecryptionWindow::decrypt() {
    // An empty box is refused before any file is read, and the window stays open.
    if (m_password->text().isEmpty()) {
        Messages::warning(this, toQt(kNoPasswordMessage), QPoint(0, 0));
        return;
    }
    const SignaturePassword password(*m_password);
    const auto file = signatureFilePath(m_folder, m_slot);
    // The lambda limits the busy pointer to the derivation, so it is gone before any message
    // opens.
    Result<OpenedSignaturePicture> opened = [&] {
        // A sealed file's key derivation takes a noticeable moment.
        const WaitCursor wait;
        return openSignaturePicture(file, password.bytes(), m_keySuffix);
    }();
    if (!opened) {
        const Error& error = opened.error();
        // A wrong password only empties the box and warns; the refusal handler is not called,
        // since another try may open the file.
        if (error.code == ErrorCode::WrongPassword) {
            forgetPassword(*m_password);
            Messages::warning(this, toQt(kInvalidPasswordMessage), QPoint(0, 0));
            return;
        }
        // Every other failure first tells the caller, then explains, and leaves the window open.
        if (m_onRefused)
            m_onRefused();
        if (error.code == ErrorCode::FileNotFound) {
            // Removed since "Load Signature" looked for it.
            Messages::warning(this, toQt(signatureFileMissingMessage(m_slot)), QPoint(0, 0));
        } else {
            Messages::warning(this, QStringLiteral("The signature cannot be loaded: %1").arg(toQt(error.detail)),
                              QPoint(0, 0));
        }
        return;
    }
    // Resealing is offered while the password is still at hand; the picture goes on afterwards
    // whether the user agrees, declines or the reseal fails.
    if (opened->format == SignatureFormat::Original)
        offerToReseal(file, password.bytes());
    if (m_onOpened)
        m_onOpened(std::move(opened->picture));
    // accept runs done, which empties the box and drops the handlers.
    accept();
}

void SignatureDecryptionWindow::offerToReseal(const std::filesystem::path& file, const std::string& password) {
    // Only slot A reads as "A"; any other value reads as "B".
    const QString slot = m_slot == SignatureSlot::A ? QStringLiteral("A") : QStringLiteral("B");
    const QString name = toQt(signatureFileName(m_slot));
    // Declining leaves the file untouched and returns without a message.
    if (!Messages::confirm(this, QStringLiteral("Signature %1 (%2) is in the original format, which gives way to a "
                                                "guessed password quickly. Encrypt it again in the stronger format, "
                                                "with the same password?\n\nOlder installations of Fernvale cannot "
                                                "open the stronger format.")
                                     .arg(slot, name)))
        return;
    const Result<bool> resealed = [&] {
        const WaitCursor wait;
        return resealSignatureFile(file, password, m_keySuffix);
    }();
    if (!resealed) {
        // The picture opened and still goes on the check; only the file stays as it was.
        Messages::warning(this,
                          QStringLiteral("Signature %1 was not encrypted again: %2. It still opens as before.")
                              .arg(slot, toQt(resealed.error().detail)),
                          QPoint(0, 0));
        return;
    }
    Messages::plain(this, QStringLiteral("Signature %1 (%2) is now in the stronger format; it opens with the same "
                                         "password.")
                              .arg(slot, name));
}

void SignatureDecryptionWindow::done(int result) {
    // Close, Escape and a good password alike: the typed password does not wait for next time.
    forgetPassword(*m_password);
    // Dropping the handlers releases what they captured, so a later decrypt without openFor calls
    // neither.
    m_onOpened = nullptr;
    m_onRefused = nullptr;
    QDialog::done(result);
}

} // namespace fernvale
