// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/Legend.h"

#include "core/text/LargePages.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

namespace fernvale {

LegendRow::LegendRow(std::string_view number, std::string_view date, std::string_view amount,
                     std::string_view transaction, std::string_view mark) {
    assign({number, date, amount, transaction, mark});
}

// m_ends is copied first, but makeRoom sets m_size to 0, so m_size is written only after the bytes
// are in place; a text over 72 bytes gets a heap buffer of exactly its size.
LegendRow::LegendRow(const LegendRow& other) : m_ends(other.m_ends) {
    makeRoom(other.m_size);
    if (other.m_size > 0)
        std::memcpy(text(), other.text(), other.m_size);
    m_size = other.m_size;
}

// A heap buffer changes owner by pointer; setting the source's capacity back to inline stops its
// destructor from freeing that pointer, and the source is left as an empty inline row.
LegendRow::LegendRow(LegendRow&& other) noexcept
    : m_ends(other.m_ends), m_size(other.m_size), m_capacity(other.m_capacity) {
    if (other.isInline()) {
        std::memcpy(m_storage.inlineText, other.m_storage.inlineText, m_size);
    } else {
        m_storage.heapText = other.m_storage.heapText;
        other.m_capacity = kInlineBytes;
    }
    other.m_ends = {};
    other.m_size = 0;
}

// makeRoom keeps an existing heap buffer when it is already large enough; a text of 72 bytes or
// fewer moves back inline.
LegendRow& LegendRow::operator=(const LegendRow& other) {
    if (this != &other) {
        makeRoom(other.m_size);
        if (other.m_size > 0)
            std::memcpy(text(), other.text(), other.m_size);
        m_ends = other.m_ends;
        m_size = other.m_size;
    }
    return *this;
}

// This row's own heap buffer is freed before the source's pointer or inline bytes are taken over.
LegendRow& LegendRow::operator=(LegendRow&& other) noexcept {
    if (this != &other) {
        release();
        m_ends = other.m_ends;
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        if (other.isInline()) {
            std::memcpy(m_storage.inlineText, other.m_storage.inlineText, m_size);
        } else {
            m_storage.heapText = other.m_storage.heapText;
            other.m_capacity = kInlineBytes;
        }
        other.m_ends = {};
        other.m_size = 0;
    }
    return *this;
}

LegendRow::~LegendRow() {
    release();
}

// Resetting the capacity makes text() read the inline member afterwards, so a freed pointer is
// never used again.
void LegendRow::release() {
    if (!isInline())
        delete[] m_storage.heapText;
    m_capacity = kInlineBytes;
}

// The new buffer is allocated before the old one is released, so a failed allocation leaves the
// row's old buffer in place; a buffer that already fits is reused as is.
void LegendRow::makeRoom(std::size_t size) {
    // A row's text is bounded by the cells' own bound (a megabyte each in the files) far below this.
    assert(size <= std::numeric_limits<std::uint32_t>::max());
    if (size <= kInlineBytes) {
        release();
    } else if (size > m_capacity) {
        // Exactly the size: a grown buffer that doubled would waste what the inline text saves.
        char* heap = new char[size];
        release();
        m_storage.heapText = heap;
        m_capacity = static_cast<std::uint32_t>(size);
    }
    m_size = 0;
}

// The other four cells are views into this row's own text, which assign detects and copies out
// before rewriting.
void LegendRow::set(LegendColumn c, std::string_view text) {
    std::array<std::string_view, kLegendColumns> cells;
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = (*this)[static_cast<LegendColumn>(i)];
    cells[static_cast<std::size_t>(c)] = text;
    assign(cells);
}

// The overlap test covers the whole buffer (capacity, not size) and must run before makeRoom,
// which may free that buffer.
void LegendRow::assign(const std::array<std::string_view, kLegendColumns>& cells) {
    std::size_t total = 0;
    bool overlaps = false;
    const char* const begin = text();
    const char* const end = begin + m_capacity;
    for (const std::string_view cell : cells) {
        total += cell.size();
        overlaps = overlaps || (!cell.empty() && cell.data() < end && cell.data() + cell.size() > begin);
    }
    if (overlaps) {
        // Cells taken from this row's own text are copied out before the text is replaced.
        std::string joined;
        joined.reserve(total);
        std::array<std::string_view, kLegendColumns> copies;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            joined.append(cells[i]);
            copies[i] = std::string_view(joined).substr(joined.size() - cells[i].size());
        }
        // The copies point into joined, not into this row, so this call skips the overlap branch.
        assign(copies);
        return;
    }
    makeRoom(total);
    char* const out = text();
    std::size_t at = 0;
    // m_ends holds running end offsets: "12", "3/4", "", "x", "" give ends 2, 5, 5, 6 and a size
    // of 6.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].empty())
            std::memcpy(out + at, cells[i].data(), cells[i].size());
        at += cells[i].size();
        if (i < m_ends.size())
            m_ends[i] = static_cast<std::uint32_t>(at);
    }
    m_size = static_cast<std::uint32_t>(total);
}

std::array<std::string, kLegendColumns> LegendRow::cells() const {
    std::array<std::string, kLegendColumns> out;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::string((*this)[static_cast<LegendColumn>(i)]);
    return out;
}

bool LegendRow::isBlank() const {
    // Cells 0 to 3 are empty exactly when the fourth ends where the text starts.
    return m_ends[static_cast<std::size_t>(LegendColumn::Transaction)] == 0;
}

// Capacity is not compared, so the same cells held inline or in buffers of different sizes compare
// equal.
bool operator==(const LegendRow& a, const LegendRow& b) {
    return a.m_ends == b.m_ends && a.m_size == b.m_size && std::memcmp(a.text(), b.text(), a.m_size) == 0;
}

// A count below 21 is raised to 21; for example, with a capacity of 100, a resize to 150 reserves
// 200 rows.
void Legend::resize(std::size_t rows) {
    const std::size_t count = std::max(rows, kMinLegendRows);
    if (count > m_rows.capacity()) {
        // Grown as the vector itself would grow, so that rows added one by one stay cheap.
        m_rows.reserve(std::max(count, 2 * m_rows.capacity()));
        // Runs only after a reallocation, on the new block.
        preferLargePages(m_rows.data(), m_rows.capacity() * sizeof(LegendRow));
    }
    m_rows.resize(count);
}

bool Legend::insertBlankRowAt(std::size_t row) {
    // An index equal to the row count is refused, so this call never appends.
    if (row >= m_rows.size())
        return false;
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(row), LegendRow{});
    return true;
}

std::size_t Legend::appendRow() {
    m_rows.emplace_back();
    return m_rows.size() - 1;
}

void Legend::replaceRows(std::size_t start, std::size_t count, const std::vector<LegendRow>& rows) {
    const auto first = m_rows.begin() + static_cast<std::ptrdiff_t>(start);
    const auto last = first + static_cast<std::ptrdiff_t>(count);
    // erase returns the position of the first removed row, so the new rows go exactly where the
    // old ones stood.
    m_rows.insert(m_rows.erase(first, last), rows.begin(), rows.end());
    if (m_rows.size() < kMinLegendRows)
        m_rows.resize(kMinLegendRows);
}

// A linear scan; the number and mark cells are ignored, so a row holding only a check number still
// counts as free.
std::optional<std::size_t> Legend::firstFreeCheckRow() const {
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const LegendRow& row = m_rows[r];
        if (row[LegendColumn::Date].empty() && row[LegendColumn::Amount].empty() &&
            row[LegendColumn::Transaction].empty())
            return r;
    }
    return std::nullopt;
}

} // namespace fernvale
