// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/envelope/EnvelopeAddressBook.h"

#include "core/envelope/AddressFiles.h"

#include <utility>

namespace fernvale {

EnvelopeAddressBook::EnvelopeAddressBook(std::filesystem::path folder) : m_folder(std::move(folder)) {}

EnvelopeAddressBook::Refresh EnvelopeAddressBook::loadPending() {
    Refresh refresh;
    // A file is read only while its flag is off. Once set, the flag is never cleared, so later
    // activations cannot overwrite edits made in the boxes.
    if (!m_hasReturnAddress) {
        if (auto lines = loadAddressFile(m_folder, kReturnAddressFile)) {
            m_returnAddress = std::move(*lines);
            m_hasReturnAddress = true;
            refresh.returnAddress = true;
        } else {
            // The flag stays off, so the next call retries this file. If both reads fail, the
            // address list's error overwrites this one.
            refresh.error = lines.error();
        }
    }
    if (!m_hasAddressList) {
        if (auto lines = loadAddressFile(m_folder, kAddressListFile)) {
            m_addressList = std::move(*lines);
            m_hasAddressList = true;
            refresh.addressList = true;
        } else {
            refresh.error = lines.error();
        }
    }
    return refresh;
}

bool EnvelopeAddressBook::isReturnAddressChanged(const std::vector<std::string>& boxLines) const {
    // This is a plain vector comparison, so order, count and every character matter. One extra
    // trailing empty line counts as a change.
    return boxLines != m_returnAddress;
}

Status EnvelopeAddressBook::saveReturnAddressIfChanged(const std::vector<std::string>& boxLines) {
    if (!isReturnAddressChanged(boxLines))
        return Ok{};
    // The held lines change only after the write succeeds. After a failure the box still differs,
    // so the next Close writes again.
    if (auto status = saveAddressFile(m_folder, kReturnAddressFile, boxLines); !status)
        return status;
    m_returnAddress = boxLines;
    // The file now holds the box; reading it later would only bring the same lines back.
    m_hasReturnAddress = true;
    return Ok{};
}

Status EnvelopeAddressBook::replaceAddressList(const std::vector<std::string>& lines) {
    if (auto status = saveAddressFile(m_folder, kAddressListFile, lines); !status)
        return status;
    // Setting the flag keeps loadPending from later reading addr.dat over these lines.
    m_addressList = lines;
    m_hasAddressList = true;
    return Ok{};
}

} // namespace fernvale
