// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace fernvale {

// Asks the system to back the whole 2 MB stretches of a buffer not yet written with large pages.
// Each 4 KB page a process writes to for the first time costs a page fault: reading a legend of
// 100,000 rows first wrote to 4,800 of them, which took longer than reading its lines. Advice
// only: where the system keeps no large pages (or refuses), nothing changes.
void preferLargePages(void* start, std::size_t bytes);

} // namespace fernvale
