// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// Legend columns: check number or kind letter, date, signed amount, description, archive mark.
enum class LegendColumn { Number = 0, Date, Amount, Transaction, Mark };
inline constexpr int kLegendColumns = 5;
inline constexpr std::size_t kMinLegendRows = 21;
// Insertion refuses to grow the legend past this; appending has no limit.
inline constexpr std::size_t kMaxInsertRows = 255;

// One legend row: five text cells. The cells share one buffer, kept inside the row itself when
// they are as short as a typical row's (a check number, a date, an amount and a payee with a
// memo), so that a legend of 100,000 rows takes little more memory than its file and loads
// without an allocation per row or per cell.
class LegendRow {
public:
    LegendRow() noexcept {}
    // The cells in column order; the mark may be left off.
    LegendRow(std::string_view number, std::string_view date, std::string_view amount, std::string_view transaction,
              std::string_view mark = {});
    LegendRow(const LegendRow& other);
    LegendRow(LegendRow&& other) noexcept;
    LegendRow& operator=(const LegendRow& other);
    LegendRow& operator=(LegendRow&& other) noexcept;
    ~LegendRow();

    // Const, so that an assignment to a cell does not compile (set() changes a cell).
    const std::string_view operator[](LegendColumn c) const;
    void set(LegendColumn c, std::string_view text);
    // Replaces all five cells, in column order. The cells may be parts of this row.
    void assign(const std::array<std::string_view, kLegendColumns>& cells);
    // The five cells as separate strings, in column order.
    std::array<std::string, kLegendColumns> cells() const;

    // Blank when number, date, amount and description are empty; the mark does not count.
    bool isBlank() const;

    friend bool operator==(const LegendRow& a, const LegendRow& b);

private:
    static constexpr std::uint32_t kInlineBytes = 72;

    bool isInline() const { return m_capacity == kInlineBytes; }
    const char* text() const { return isInline() ? m_storage.inlineText : m_storage.heapText; }
    char* text() { return isInline() ? m_storage.inlineText : m_storage.heapText; }
    // Makes room for exactly `size` bytes (inside the row when they fit), dropping the text.
    void makeRoom(std::size_t size);
    void release();

    std::array<std::uint32_t, kLegendColumns - 1> m_ends{}; // where cells 0 to 3 end in the text
    std::uint32_t m_size = 0;                               // the text's length: where cell 4 ends
    std::uint32_t m_capacity = kInlineBytes;                // more than kInlineBytes: on the heap
    union Storage {
        char inlineText[kInlineBytes];
        char* heapText;
    } m_storage;
};

// The check register: rows of five text cells, never fewer than 21 rows.
// Inline: every walk over a legend's rows (balance, validation, check numbers, the amount column's
// width) reads cells through it, 100,000 rows at a time.
inline const std::string_view LegendRow::operator[](LegendColumn c) const {
    const auto column = static_cast<std::size_t>(c);
    const std::size_t begin = column == 0 ? 0 : m_ends[column - 1];
    const std::size_t end = column < m_ends.size() ? m_ends[column] : m_size;
    return std::string_view(text() + begin, end - begin);
}

class Legend {
public:
    Legend() : m_rows(kMinLegendRows) {}

    std::size_t rowCount() const { return m_rows.size(); }
    const LegendRow& row(std::size_t r) const { return m_rows[r]; }
    LegendRow& row(std::size_t r) { return m_rows[r]; }
    const std::string_view cell(std::size_t r, LegendColumn c) const { return m_rows[r][c]; }
    void setCell(std::size_t r, LegendColumn c, std::string_view text) { m_rows[r].set(c, text); }
    const std::vector<LegendRow>& rows() const { return m_rows; }

    // Sets the row count (never below 21); new rows are empty, rows past the count are dropped.
    void resize(std::size_t rows);

    // Inserts a blank row at the given index, before the row that stood there; returns false
    // when no row stands there.
    bool insertBlankRowAt(std::size_t row);
    // Adds an empty row at the end and returns its index (the new check row).
    std::size_t appendRow();
    // Replaces the `count` rows from `start` by `rows` (start + count must not pass the end); blank
    // rows are added at the end when fewer than 21 would remain.
    void replaceRows(std::size_t start, std::size_t count, const std::vector<LegendRow>& rows);

    // The first row whose date, amount and description are empty (the number is not looked at).
    std::optional<std::size_t> firstFreeCheckRow() const;

private:
    std::vector<LegendRow> m_rows;
};

} // namespace fernvale
