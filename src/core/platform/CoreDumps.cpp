// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/CoreDumps.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace fernvale {

Status forbidCoreDumps() {
    std::string failed;
    // The flag first: a core_pattern that pipes to a handler ignores the size limit, and the flag
    // stops those dumps too. The limit of zero then holds for the children this run starts.
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        failed += std::string("prctl(PR_SET_DUMPABLE): ") + std::strerror(errno);
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_CORE, &none) != 0) {
        if (!failed.empty())
            failed += "; ";
        failed += std::string("setrlimit(RLIMIT_CORE): ") + std::strerror(errno);
    }
    if (!failed.empty())
        return makeError(ErrorCode::Refused, failed);
    return Ok{};
}

} // namespace fernvale
