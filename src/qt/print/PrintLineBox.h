// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/checkpaper/CheckPaperLayout.h"

namespace fernvale {

// The line a text takes on the page in the font as the page surface prints it (its outlines
// unhinted), in points. Needs a QGuiApplication.
LineBox printLineBox(const FontSpec& font);

} // namespace fernvale
