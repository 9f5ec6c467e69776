// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/LargePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace fernvale {

void preferLargePages(void* start, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    // Only whole large pages can be backed by one; the stretches before and after keep small ones.
    constexpr std::uintptr_t kLargePage = 2u * 1024 * 1024;
    const auto begin = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (begin + bytes) & ~(kLargePage - 1);
    if (first < end)
        (void)::madvise(static_cast<char*>(start) + (first - begin), end - first, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}

} // namespace fernvale
