// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fernvale::test {

// A word of a PDF page with its box in points from the page's top-left corner.
struct PdfWord {
    std::string text;
    double xMin{0}, yMin{0}, xMax{0}, yMax{0};
};

inline int runCommand(const std::string& command) {
    return std::system(command.c_str());
}

inline std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// The words of the first page, read back with poppler's pdftotext -bbox.
inline std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf) {
    const auto html = std::filesystem::path(pdf.string() + ".bbox.html");
    if (runCommand("pdftotext -f 1 -l 1 -bbox " + quoted(pdf) + " " + quoted(html) + " 2>/dev/null") != 0)
        return {};
    std::ifstream in(html);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    static const std::regex kWordPattern(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kWordPattern); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        words.push_back(
            {m[5].str(), std::stod(m[1].str()), std::stod(m[2].str()), std::stod(m[3].str()), std::stod(m[4].str())});
    }
    return words;
}

// The page size in points, as pdfinfo reports it.
inline std::optional<std::pair<double, double>> pdfPageSize(const std::filesystem::path& pdf) {
    FILE* pipe = popen(("pdfinfo " + quoted(pdf) + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+))")))
        return std::nullopt;
    return std::make_pair(std::stod(m[1].str()), std::stod(m[2].str()));
}

// A grey page rendered by pdftoppm: one byte a pixel, 0 black, 255 white.
struct GreyPage {
    int width{0};
    int height{0};
    std::vector<unsigned char> pixels;

    bool isInk(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && pixels[static_cast<std::size_t>(y) * width + x] < 128;
    }
};

inline std::optional<GreyPage> renderPage(const std::filesystem::path& pdf, int dpi) {
    const auto stem = std::filesystem::path(pdf.string() + ".render");
    if (runCommand("pdftoppm -f 1 -l 1 -singlefile -gray -r " + std::to_string(dpi) + " " + quoted(pdf) + " " +
                   quoted(stem) + " 2>/dev/null") != 0)
        return std::nullopt;
    std::ifstream in(stem.string() + ".pgm", std::ios::binary);
    std::string magic;
    int maxval = 0;
    GreyPage page;
    in >> magic >> page.width >> page.height >> maxval;
    in.get();
    if (magic != "P5" || maxval != 255)
        return std::nullopt;
    page.pixels.resize(static_cast<std::size_t>(page.width) * page.height);
    in.read(reinterpret_cast<char*>(page.pixels.data()), static_cast<std::streamsize>(page.pixels.size()));
    in.close();
    std::filesystem::remove(stem.string() + ".pgm");
    return page;
}

// The page turned a quarter to the right: a landscape page that a queue printed on a portrait
// sheet, turned to the left, reads the right way up again.
inline GreyPage turnRight(const GreyPage& page) {
    GreyPage out;
    out.width = page.height;
    out.height = page.width;
    out.pixels.resize(page.pixels.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels[static_cast<std::size_t>(y) * out.width + x] =
                page.pixels[static_cast<std::size_t>(page.height - 1 - x) * page.width + y];
    return out;
}

// The top-left corner of the ink inside a window of the page, or nothing when it is blank.
struct InkStart {
    int left;
    int top;
};
inline std::optional<InkStart> inkStart(const GreyPage& page, int x0, int y0, int x1, int y1) {
    std::optional<InkStart> start;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (page.isInk(x, y)) {
                if (!start)
                    start = InkStart{x, y};
                start->left = std::min(start->left, x);
                start->top = std::min(start->top, y);
            }
    return start;
}

// The box around the ink inside a window of the page (right and bottom inclusive), or nothing when
// it is blank.
struct InkBox {
    int left;
    int top;
    int right;
    int bottom;
};
inline std::optional<InkBox> inkBox(const GreyPage& page, int x0, int y0, int x1, int y1) {
    std::optional<InkBox> box;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (page.isInk(x, y)) {
                if (!box)
                    box = InkBox{x, y, x, y};
                box->left = std::min(box->left, x);
                box->right = std::max(box->right, x);
                box->bottom = std::max(box->bottom, y);
            }
    return box;
}

} // namespace fernvale::test
