// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <string>

namespace fernvale {

// Asks the print server whether the queue takes jobs now (a queue stopped with cupsreject does
// not). Unavailable, with the server's word, when it does not or cannot be asked.
Status checkQueueAcceptsJobs(const std::string& queue);

// Whether the print server accepted the job that Qt's printer handed to it just before, on this
// thread: Qt submits the spooled job when its painter ends but does not report the server's
// answer, which libcups keeps as this thread's last status. Unavailable with that answer
// ("server-error-not-accepting-jobs", ...) when the job was refused.
Status checkLastJobAccepted(const std::string& queue);

} // namespace fernvale
