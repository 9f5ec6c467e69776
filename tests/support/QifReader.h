// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <vector>

namespace fernvale::test {

// A reader of the Quicken Interchange Format written from its field list, independent of the
// writer: a "!Type:" header line, then fields of one code letter and a value per line, each
// transaction ended by "^".
struct QifFile {
    std::string type;
    std::vector<std::map<char, std::string>> transactions;
    std::string error;
};

inline QifFile readQif(const std::string& bytes) {
    QifFile file;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const auto end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            file.error = "a line without CR LF";
            return file;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    if (lines.empty() || !lines[0].starts_with("!Type:")) {
        file.error = "no !Type: header";
        return file;
    }
    file.type = lines[0].substr(6);
    std::map<char, std::string> current;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line == "^") {
            file.transactions.push_back(current);
            current.clear();
            continue;
        }
        if (line.empty() || std::string("DTNPM").find(line[0]) == std::string::npos || current.count(line[0])) {
            file.error = "unexpected line " + std::to_string(i + 1) + ": " + line;
            return file;
        }
        current[line[0]] = line.substr(1);
    }
    if (!current.empty())
        file.error = "a transaction without ^";
    return file;
}

} // namespace fernvale::test
