// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// The kinds of item a GnuCash check format file (.chk) places on a check.
enum class CheckItemType {
    Payee,
    Date,
    Notes,
    CheckNumber,
    Memo,
    Action,
    AmountWords,
    AmountNumber,
    Address,
    SplitsAccount,
    SplitsAmount,
    SplitsMemo,
    Text,
    Picture,
};

std::string_view checkItemTypeName(CheckItemType type); // "PAYEE", "AMOUNT_WORDS", ...
std::optional<CheckItemType> checkItemTypeFromName(std::string_view name);

enum class CheckItemAlign { Left, Center, Right };

// One item of the [Check Items] group: its number n (Type_n, Coords_n, ...) and its keys.
// Coordinates are points: x and y of the item's lower-left corner, origin at the top left of the
// page, y growing downward; width and height come together or not at all. Texts are UTF-8.
struct CheckFormatItem {
    int number{0};
    CheckItemType type{CheckItemType::Payee};
    double x{0};
    double y{0};
    std::optional<double> width;
    std::optional<double> height;
    std::string font; // a font description such as "sans 10"; empty when not given
    std::optional<CheckItemAlign> align;
    std::optional<bool> blockingChars;
    std::optional<bool> dateFormat;
    std::string text;     // TEXT items
    std::string filename; // PICTURE items
    int line{0};          // the line of Type_n, for messages

    friend bool operator==(const CheckFormatItem&, const CheckFormatItem&) = default;
};

// A whole check format: the page ([Top]), the checks on it ([Check Positions]) and the items of
// one check, in item-number order.
struct CheckFormat {
    std::string guid;
    std::string title;
    std::string font;
    std::optional<bool> blockingChars;
    std::optional<bool> dateFormat;
    double rotation{0};   // degrees, clockwise
    double translateX{0}; // points, applied after the rotation
    double translateY{0};
    bool showGrid{false};
    bool showBoxes{false};
    std::optional<double> checkHeight;      // points between one check position and the next
    std::vector<std::string> positionNames; // from the top of the page down; empty for one check
    std::vector<CheckFormatItem> items;

    friend bool operator==(const CheckFormat&, const CheckFormat&) = default;
};

// Bounds of the reader: a check format is a page of text.
inline constexpr std::size_t kMaxCheckFormatBytes = 256 * 1024;
inline constexpr std::size_t kMaxCheckFormatLineLength = 4096;
inline constexpr int kMaxCheckFormatItems = 500;
// Coordinates, sizes and the translation are taken within this many points either side of 0
// (a hundred inches).
inline constexpr double kMaxCheckFormatPoints = 7200.0;

// Reads the key file's bytes (UTF-8; CR LF, CR or LF line ends; "#" starts a comment line). A bad
// line is Malformed with its 1-based line number and a sentence naming the key and what was
// expected. Keys are case sensitive, as GnuCash reads them; keys Fernvale does not know (other
// groups, translated titles) are passed over. The items end at the first gap in their numbers.
Result<CheckFormat> parseCheckFormat(std::string_view bytes);
Result<CheckFormat> readCheckFormatFile(const std::filesystem::path& path);
// Why a check format file could not be read, as "FILE:LINE: detail" (or "FILE: detail" when the
// error is not tied to a line), for the paper list and fernvale-check alike.
std::string checkFormatErrorText(const std::filesystem::path& path, const Error& error);

// The file GnuCash reads: [Top] with Guid and Title first, [Check Positions] when there are
// names, then every item's keys. UTF-8, LF line ends, numbers with "." and at most two decimals.
std::string writeCheckFormat(const CheckFormat& format);

// A new random identifier in the 8-4-4-4-12 form GnuCash asks for (version 4).
std::string newCheckFormatGuid();

} // namespace fernvale
