// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace fernvale {

// Where the mouse pointer goes before a legend message: an offset from the desktop's centre
// (desktop width div 2, desktop height div 2).
struct PointerOffset {
    int dx{0};
    int dy{0};
    friend bool operator==(const PointerOffset&, const PointerOffset&) = default;
};

enum class MessageKind { Warning, Confirmation };

// A warning (caption "Warning", one OK button) or a confirmation (Yes and Cancel), with the
// pointer offset to apply first, if any.
struct LegendMessage {
    MessageKind kind{MessageKind::Warning};
    std::string text;
    std::optional<PointerOffset> pointer;
};

namespace legendmsg {

// How many line numbers one dollar column warning lists before it counts the rest.
inline constexpr std::size_t kListedDollarColumnLines = 20;

// One warning for every amount of a balance that did not read (rows 0-based, in order):
// "Error found within dollar column - line 3." for one, "... - lines 3, 7 and 12." for several,
// the first twenty and "and N more" past them. Callers show it only for a non-empty list.
LegendMessage dollarColumnError(const std::vector<std::size_t>& rows);
inline LegendMessage firstHighlightALine() {
    return {MessageKind::Warning, "First highlighted a line.", PointerOffset{5, 35}};
}
inline LegendMessage clickOnARowFirst() {
    return {MessageKind::Warning, "Click on a row first.", std::nullopt};
}
inline LegendMessage maximumRows() {
    return {MessageKind::Warning, "Maximum rows = 254. Row not inserteded. ", PointerOffset{0, 33}};
}
inline LegendMessage noRowHighlighted() {
    return {MessageKind::Warning, "No row was highlighted.", PointerOffset{5, 35}};
}
// The two sentences stand on two lines.
inline LegendMessage confirmDeleteLine() {
    return {MessageKind::Confirmation,
            "Are you sure that you want to delete the highlighted line?\nDoes this line need to be archived first?",
            PointerOffset{-25, 35}};
}
// The button of that question which deletes. The second sentence asks something else than the
// first, so a "Yes" would not say which question it answers; Cancel keeps its name.
inline constexpr const char* kDeleteLineButton = "Delete";
inline LegendMessage firstPlaceAnX() {
    return {MessageKind::Warning, "First place an x in lines to be archived.", PointerOffset{5, 35}};
}
inline LegendMessage confirmArchive() {
    return {MessageKind::Confirmation, "Are you sure that you want to archive the 'X' lines?", PointerOffset{30, 35}};
}
inline LegendMessage confirmArchiveSave() {
    return {MessageKind::Confirmation, "This will save any modifications made to this archive data.",
            PointerOffset{30, 35}};
}

} // namespace legendmsg
} // namespace fernvale
