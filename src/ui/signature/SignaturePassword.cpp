// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signature/SignaturePassword.h"

#include "core/signature/SecretBytes.h"
#include "core/text/Cp1252.h"

#include <QByteArray>
#include <QLineEdit>

namespace fernvale {

SignaturePassword::SignaturePassword(const QLineEdit& box) {
    QByteArray utf8 = box.text().toUtf8();
    // Characters outside code page 1252 become what utf8ToCp1252 makes of them, as in every
    // other text of Fernvale.
    m_bytes = utf8ToCp1252(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    wipeMemory(utf8.data(), static_cast<std::size_t>(utf8.size()));
}

SignaturePassword::~SignaturePassword() {
    wipeMemory(m_bytes.data(), m_bytes.size());
}

void forgetPassword(QLineEdit& box) {
    box.clear();
    // A masked box keeps no undo steps, but a box that once showed its text might.
    box.setText(QString());
    box.setModified(false);
}

} // namespace fernvale
