// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/print/CupsJobCheck.h"

#include <cups/cups.h>
#include <dlfcn.h>
#include <string>
#include <string_view>
#include <type_traits>

namespace fernvale {

namespace {

// libcups is loaded at the first check, not with the program: with the TLS and Kerberos libraries
// it brings, linking it made every start of the program about a tenth longer than that of a
// window with the same widgets. When Qt's print support printed to a CUPS queue it has loaded the
// same library, so this finds that one, with the last status of the job Qt handed to it.
constexpr const char* kCupsLibrary = "libcups.so.2";

struct Cups {
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsGetOption) getOption = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsLastError) lastError = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
    decltype(&::ippErrorString) statusText = nullptr;
};

// The library's functions, or why they could not be loaded.
const Result<Cups>& cups() {
    static const Result<Cups> kLoaded = []() -> Result<Cups> {
        void* library = ::dlopen(kCupsLibrary, RTLD_NOW | RTLD_GLOBAL);
        if (!library)
            return makeError(ErrorCode::Unavailable, std::string(kCupsLibrary) + ": " + ::dlerror());
        Cups functions;
        bool found = true;
        const auto bind = [library, &found](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
            found = found && function != nullptr;
        };
        bind(functions.getNamedDest, "cupsGetNamedDest");
        bind(functions.getOption, "cupsGetOption");
        bind(functions.freeDests, "cupsFreeDests");
        bind(functions.lastError, "cupsLastError");
        bind(functions.lastErrorString, "cupsLastErrorString");
        bind(functions.statusText, "ippErrorString");
        if (!found)
            return makeError(ErrorCode::Unavailable, std::string(kCupsLibrary) + " lacks a function Fernvale uses");
        return functions;
    }();
    return kLoaded;
}

Error refused(const std::string& queue, std::string_view why) {
    return makeError(ErrorCode::Unavailable,
                     "The print queue \"" + queue + "\" refused the job (" + std::string(why) + ").");
}

} // namespace

Status checkQueueAcceptsJobs(const std::string& queue) {
    const Result<Cups>& library = cups();
    if (!library)
        return makeError(ErrorCode::Unavailable,
                         "The printer \"" + queue + "\" is not available (" + library.error().detail + ").");
    cups_dest_t* dest = library->getNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (!dest)
        return makeError(ErrorCode::Unavailable, "The printer \"" + queue + "\" is not available (" +
                                                     std::string(library->lastErrorString()) + ").");
    const char* accepting = library->getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool accepts = accepting == nullptr || std::string_view(accepting) == "true";
    library->freeDests(1, dest);
    if (!accepts)
        return makeError(ErrorCode::Unavailable, "The print queue \"" + queue + "\" is not accepting jobs.");
    return Ok{};
}

Status checkLastJobAccepted(const std::string& queue) {
    // Without libcups Qt cannot have handed the job to a CUPS queue either: there is no answer to
    // look at.
    const Result<Cups>& library = cups();
    if (!library)
        return Ok{};
    // Statuses up to the "successful-ok-*" range mean the job was taken.
    if (library->lastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return refused(queue, library->statusText(library->lastError()));
    return Ok{};
}

} // namespace fernvale
