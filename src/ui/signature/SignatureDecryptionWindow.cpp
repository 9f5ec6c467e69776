#include "ui/signature/SignatureDecryptionWindow.h"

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
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_password, &QLineEdit::returnPressed, this, &SignatureDecryptionWindow::decrypt);
    connect(m_decrypt, &QPushButton::clicked, this, &SignatureDecryptionWindow::decrypt);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

void SignatureDecryptionWindow::openFor(const std::filesystem::path& folder, SignatureSlot slot, std::string keySuffix,
                                        PictureHandler onOpened, RefusalHandler onRefused) {
    m_folder = folder;
    m_slot = slot;
    m_keySuffix = std::move(keySuffix);
    m_onOpened = std::move(onOpened);
    m_onRefused = std::move(onRefused);
    setWindowModality(Qt::ApplicationModal);
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    m_password->setFocus();
}

void SignatureDecryptionWindow::decrypt() {
    if (m_password->text().isEmpty()) {
        Messages::warning(this, toQt(kNoPasswordMessage), QPoint(0, 0));
        return;
    }
    Result<Bitmap> picture = [this] {
        const SignaturePassword password(*m_password);
        return openSignaturePicture(signatureFilePath(m_folder, m_slot), password.bytes(), m_keySuffix);
    }();
    if (!picture) {
        const Error& error = picture.error();
        if (error.code == ErrorCode::WrongPassword) {
            forgetPassword(*m_password);
            Messages::warning(this, toQt(kInvalidPasswordMessage), QPoint(0, 0));
            return;
        }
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
    if (m_onOpened)
        m_onOpened(std::move(*picture));
    accept();
}

void SignatureDecryptionWindow::done(int result) {
    // Close, Escape and a good password alike: the typed password does not wait for next time.
    forgetPassword(*m_password);
    m_onOpened = nullptr;
    m_onRefused = nullptr;
    QDialog::done(result);
}

} // namespace fernvale
