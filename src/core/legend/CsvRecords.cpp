// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/CsvRecords.h"

#include <algorithm>

namespace fernvale {

namespace {

// Walks the text byte by byte, keeping the line number and the length of the current line.
class CsvScanner {
public:
    CsvScanner(std::string_view bytes, const CsvLimits& limits) : m_bytes(bytes), m_limits(limits) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    char peek() const { return m_bytes[m_pos]; }
    int line() const { return m_line; }
    bool atLineEnd() const { return !atEnd() && (peek() == '\r' || peek() == '\n'); }

    // Takes one byte that is not a line end.
    Status take(char& c) {
        c = m_bytes[m_pos++];
        if (++m_lineLength > m_limits.maxLineLength)
            return makeError(ErrorCode::TooLarge,
                             "longer than " + std::to_string(m_limits.maxLineLength) + " characters", m_line);
        return Ok{};
    }

    // Takes a CR LF, a lone CR or a lone LF and returns it.
    std::string_view takeLineEnd() {
        const std::size_t start = m_pos;
        if (m_bytes[m_pos] == '\r' && m_pos + 1 < m_bytes.size() && m_bytes[m_pos + 1] == '\n')
            m_pos += 2;
        else
            ++m_pos;
        ++m_line;
        m_lineLength = 0;
        return m_bytes.substr(start, m_pos - start);
    }

    void skip(std::size_t count) { m_pos += count; }

private:
    std::string_view m_bytes;
    const CsvLimits& m_limits;
    std::size_t m_pos = 0;
    int m_line = 1;
    std::size_t m_lineLength = 0;
};

Error malformed(const std::string& what, int line) {
    return makeError(ErrorCode::Malformed, what, line);
}

// Reads one field at the scanner; stops before the comma or line end that follows it.
Status readField(CsvScanner& in, std::string& field) {
    char c = 0;
    if (in.atEnd() || in.peek() != '"') {
        while (!in.atEnd() && in.peek() != ',' && !in.atLineEnd()) {
            if (Status taken = in.take(c); !taken)
                return taken;
            if (c == '"')
                return malformed("a quote inside a field that does not start with one", in.line());
            field += c;
        }
        return Ok{};
    }
    const int openedOn = in.line();
    if (Status taken = in.take(c); !taken)
        return taken;
    for (;;) {
        if (in.atEnd())
            return malformed("a quoted field that opened here is never closed", openedOn);
        if (in.atLineEnd()) {
            field += in.takeLineEnd();
            continue;
        }
        if (Status taken = in.take(c); !taken)
            return taken;
        if (c != '"') {
            field += c;
            continue;
        }
        if (!in.atEnd() && in.peek() == '"') {
            if (Status doubled = in.take(c); !doubled)
                return doubled;
            field += '"';
            continue;
        }
        if (!in.atEnd() && in.peek() != ',' && !in.atLineEnd())
            return malformed("text after the closing quote of a field", in.line());
        return Ok{};
    }
}

} // namespace

Result<std::vector<CsvRecord>> readCsvRecords(std::string_view bytes, const CsvLimits& limits) {
    if (bytes.size() > limits.maxBytes)
        return makeError(ErrorCode::TooLarge, "the file is larger than " + std::to_string(limits.maxBytes) + " bytes");
    CsvScanner in(bytes, limits);
    if (bytes.starts_with("\xEF\xBB\xBF"))
        in.skip(3);

    std::vector<CsvRecord> records;
    while (!in.atEnd()) {
        if (in.atLineEnd()) {
            in.takeLineEnd();
            continue;
        }
        if (records.size() == limits.maxRecords)
            return makeError(ErrorCode::TooLarge, "more than " + std::to_string(limits.maxRecords) + " records",
                             in.line());
        CsvRecord record;
        record.line = in.line();
        for (;;) {
            if (record.fields.size() == limits.maxFields)
                return makeError(ErrorCode::TooLarge, "more than " + std::to_string(limits.maxFields) + " fields",
                                 in.line());
            std::string field;
            if (Status read = readField(in, field); !read)
                return read.error();
            record.fields.push_back(std::move(field));
            if (in.atEnd())
                break;
            if (in.atLineEnd()) {
                in.takeLineEnd();
                break;
            }
            char comma = 0;
            if (Status taken = in.take(comma); !taken)
                return taken.error();
        }
        records.push_back(std::move(record));
    }
    return records;
}

std::string csvField(std::string_view value) {
    // A field that starts like a byte order mark is quoted too: as the first field of a file,
    // reading would skip those bytes.
    if (value.find_first_of(",\"\r\n") == std::string_view::npos && !value.starts_with("\xEF\xBB\xBF"))
        return std::string(value);
    std::string out = "\"";
    for (char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

namespace {

// Digits with an optional sign and an optional decimal part: a number, not a formula.
bool isPlainNumber(std::string_view value) {
    if (!value.empty() && (value.front() == '+' || value.front() == '-'))
        value.remove_prefix(1);
    const auto digits = [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::size_t point = value.find('.');
    if (point == std::string_view::npos)
        return digits(value);
    return digits(value.substr(0, point)) && digits(value.substr(point + 1));
}

} // namespace

std::string spreadsheetSafeField(std::string_view value) {
    if (value.empty() || std::string_view("=+-@\t\r").find(value.front()) == std::string_view::npos ||
        isPlainNumber(value))
        return std::string(value);
    std::string safe;
    safe.reserve(value.size() + 1);
    safe += '\'';
    safe += value;
    return safe;
}

void appendCsvRecord(std::string& out, std::span<const std::string> fields) {
    // A record of one empty field would be an empty line, which reading skips.
    if (fields.size() == 1 && fields.front().empty()) {
        out += "\"\"\r\n";
        return;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += csvField(fields[i]);
    }
    out += "\r\n";
}

} // namespace fernvale
