// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/prefs/CheckFormSettings.h"

#include <string>
#include <vector>

namespace fernvale {

// The installed TrueType font families that can write the check texts (isCheckTextFont), as
// fontconfig lists them, sorted and without duplicates; symbol fonts are left out.
std::vector<std::string> trueTypeFamilies();

// Finds an installed TrueType family by name, upper and lower case alike. The families are listed
// at the first lookup and kept for the lookup's life.
FontLookup trueTypeFontLookup();

} // namespace fernvale
