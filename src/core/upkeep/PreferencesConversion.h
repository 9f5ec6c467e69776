// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"
#include "core/text/TextFile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace fernvale {

// The layouts of prefs.dat that a take-over meets, told by the marker found anywhere in the file.
enum class PreferencesLayout {
    Older,           // no "Version 7": the older 20-line layout
    Version7,        // "Version 7" but not "Version 7.01": the 27-line layout Fernvale writes
    Version7Point01, // "Version 7.01"
};

// The integer lines a layout cannot do without: the field positions and the written amount
// length. They come first in every layout.
inline constexpr std::size_t kOlderIntegerLines = 15;
inline constexpr std::size_t kCurrentIntegerLines = 17;
inline constexpr std::size_t kOlderLineCount = 20;

// prefs.dat holds 27 short lines; anything far beyond that is not a preferences file.
inline constexpr ReadLimits kPreferencesReadLimits{1024 * 1024, 64 * 1024, 10000};

PreferencesLayout detectPreferencesLayout(const std::vector<std::string>& lines);

struct ConvertedPreferences {
    std::vector<std::string> lines;
    PreferencesLayout layout{PreferencesLayout::Older};
    // Empty lines added at the end of an older file that had lost its last text lines.
    std::size_t filledLines{0};
};

// Brings an old installation's preference lines into the current layout. An older file gets the
// seven lines the current layout added, each inserted at its place (lines after line 19 follow
// after the new line 26); a shorter older file is first filled up to 20 lines with empty lines,
// as reading would see the missing ones, provided its integer lines are all there. Files with a
// "Version 7" marker are already in the current layout and come back unchanged.
// Malformed (with the 1-based line) when a line that must hold a whole number does not, or is
// missing: such a file is not a preferences file that can replace this installation's.
Result<ConvertedPreferences> convertPreferences(std::vector<std::string> lines);

} // namespace fernvale
