// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace fernvale {

// Overwrites the memory with zeros in a way the compiler may not drop as a dead store.
void wipeMemory(void* data, std::size_t size);

// A byte buffer for secrets (a decrypted signature picture): its memory is wiped before it is
// released, and it never reallocates, so no unwiped copy is left behind. Move-only.
class SecretBytes {
public:
    SecretBytes() = default;
    // A buffer of `size` zero bytes.
    explicit SecretBytes(std::size_t size);
    ~SecretBytes();
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;

    std::uint8_t* data() { return m_data.get(); }
    const std::uint8_t* data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::span<std::uint8_t> bytes() { return {m_data.get(), m_size}; }
    std::span<const std::uint8_t> bytes() const { return {m_data.get(), m_size}; }
    // The bytes as characters, for callers that take text-shaped buffers; valid while the buffer lives.
    std::string_view view() const { return {reinterpret_cast<const char*>(m_data.get()), m_size}; }

    // Keeps the first `size` bytes (no more than there are) and wipes the rest in place.
    void shrink(std::size_t size);
    // Wipes the bytes and leaves the buffer empty.
    void clear();

private:
    std::unique_ptr<std::uint8_t[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace fernvale
