// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

namespace fernvale {

// Keeps this process from ever writing a core file: a crash while the passphrase or a decrypted
// signature is in memory would otherwise leave them on disk. The process also becomes
// non-dumpable, so other processes of the same user cannot read its memory through /proc or
// attach a debugger; a tracer already attached (strace started it) stays. Both settings pass on to
// child processes until they run another program. Fails only if the system refuses a setting; the
// other is still made.
[[nodiscard]] Status forbidCoreDumps();

} // namespace fernvale
