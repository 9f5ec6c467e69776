// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/print/CupsJobCheck.h"

#include <cups/cups.h>
#include <string_view>

namespace fernvale {

namespace {

Error refused(const std::string& queue, std::string_view why) {
    return makeError(ErrorCode::Unavailable,
                     "The print queue \"" + queue + "\" refused the job (" + std::string(why) + ").");
}

} // namespace

Status checkQueueAcceptsJobs(const std::string& queue) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (!dest)
        return makeError(ErrorCode::Unavailable, "The printer \"" + queue + "\" is not available (" +
                                                     std::string(cupsLastErrorString()) + ").");
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool accepts = accepting == nullptr || std::string_view(accepting) == "true";
    cupsFreeDests(1, dest);
    if (!accepts)
        return makeError(ErrorCode::Unavailable, "The print queue \"" + queue + "\" is not accepting jobs.");
    return Ok{};
}

Status checkLastJobAccepted(const std::string& queue) {
    // Statuses up to the "successful-ok-*" range mean the job was taken.
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return refused(queue, ippErrorString(cupsLastError()));
    return Ok{};
}

} // namespace fernvale
