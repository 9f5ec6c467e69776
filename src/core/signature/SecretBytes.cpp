// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/signature/SecretBytes.h"

#include <string.h>
#include <utility>

namespace fernvale {

// Null or zero-sized spans are skipped, so an empty buffer wipes nothing.
void wipeMemory(void* data, std::size_t size) {
    if (data != nullptr && size > 0)
        ::explicit_bzero(data, size);
}

// make_unique of an array value-initialises it, so the bytes start at zero; size 0 allocates
// nothing.
SecretBytes::SecretBytes(std::size_t size)
    : m_data(size > 0 ? std::make_unique<std::uint8_t[]>(size) : nullptr), m_size(size), m_capacity(size) {}

SecretBytes::~SecretBytes() {
    clear();
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : m_data(std::move(other.m_data)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

// The self-check matters: calling clear() first would wipe and free the very buffer about to be
// taken.
SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
        clear();
        m_data = std::move(other.m_data);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

// The capacity stays as it was, so clear() still wipes the whole allocation. Shrinking 10 bytes to
// 4 wipes bytes 4 to 9.
void SecretBytes::shrink(std::size_t size) {
    if (size >= m_size)
        return;
    wipeMemory(m_data.get() + size, m_size - size);
    m_size = size;
}

void SecretBytes::clear() {
    wipeMemory(m_data.get(), m_capacity);
    m_data.reset();
    m_size = 0;
    m_capacity = 0;
}

} // namespace fernvale
