#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace fernvale {

// Legend columns: check number or kind letter, date, signed amount, description, archive mark.
enum class LegendColumn { Number = 0, Date, Amount, Transaction, Mark };
inline constexpr int kLegendColumns = 5;
inline constexpr std::size_t kMinLegendRows = 21;
// Insertion refuses to grow the legend past this; appending has no limit.
inline constexpr std::size_t kMaxInsertRows = 255;

struct LegendRow {
    std::array<std::string, kLegendColumns> cells;

    std::string& operator[](LegendColumn c) { return cells[static_cast<std::size_t>(c)]; }
    const std::string& operator[](LegendColumn c) const { return cells[static_cast<std::size_t>(c)]; }
    // Blank when number, date, amount and description are empty; the mark does not count.
    bool isBlank() const;

    friend bool operator==(const LegendRow&, const LegendRow&) = default;
};

// The check register: rows of five text cells, never fewer than 21 rows.
class LegendGrid {
public:
    LegendGrid() : m_rows(kMinLegendRows) {}

    std::size_t rowCount() const { return m_rows.size(); }
    const LegendRow& row(std::size_t r) const { return m_rows[r]; }
    LegendRow& row(std::size_t r) { return m_rows[r]; }
    const std::string& cell(std::size_t r, LegendColumn c) const { return m_rows[r][c]; }
    void setCell(std::size_t r, LegendColumn c, std::string text) { m_rows[r][c] = std::move(text); }
    const std::vector<LegendRow>& rows() const { return m_rows; }

    // Sets the row count (never below 21); new rows are empty, rows past the count are dropped.
    void resize(std::size_t rows);

    // Inserts a blank row at the given index, before the row that stood there; returns false
    // when no row stands there.
    bool insertBlankRowAt(std::size_t row);
    // Adds an empty row at the end and returns its index (the new check row).
    std::size_t appendRow();

    // The first row whose date, amount and description are empty (the number is not looked at).
    std::optional<std::size_t> firstFreeCheckRow() const;

private:
    std::vector<LegendRow> m_rows;
};

} // namespace fernvale
