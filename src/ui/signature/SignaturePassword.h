// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class QLineEdit;

namespace fernvale {

// A password typed into a box, as the code page 1252 bytes a signature key is made of. The
// bytes are wiped when it goes, and so is the UTF-8 copy made on the way.
class SignaturePassword {
public:
    explicit SignaturePassword(const QLineEdit& box);
    ~SignaturePassword();
    SignaturePassword(const SignaturePassword&) = delete;
    SignaturePassword& operator=(const SignaturePassword&) = delete;

    const std::string& bytes() const { return m_bytes; }
    bool empty() const { return m_bytes.empty(); }

private:
    std::string m_bytes;
};

// Empties a password box without leaving the text in its undo history.
void forgetPassword(QLineEdit& box);

} // namespace fernvale
