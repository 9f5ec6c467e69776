// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/upkeep/InstallationTakeOver.h"
#include "tools/fernvale-check/Commands.h"
#include "tools/fernvale-check/ToolSupport.h"

#include <cstdio>

namespace fernvale::tool {

namespace {

int fail(const std::string& message, int status) {
    std::fprintf(stderr, "fernvale-check convert: %s\n", message.c_str());
    return status;
}

} // namespace

// Exit codes: 2 for bad options or a missing --from, 1 when the take-over left the installation
// unchanged, 3 when it changed it but some files failed, else 0; the report's lines are printed
// before any of these.
int runConvert(const std::vector<std::string>& args) {
    auto arguments = parseArguments(args, {"--from", "--folder"}, {});
    if (!arguments)
        return fail(arguments.error().detail, 2);
    const auto from = arguments->value("--from");
    // An empty --from is refused like a missing one.
    if (!from || from->empty())
        return fail("--from is required", 2);

    TakeOverPlaces places;
    places.oldFolder = *from;
    places.installationFolder = openDataFolder(*arguments);
    const TakeOverReport report = takeOverInstallation(places);
    for (const auto& line : describeTakeOver(report))
        std::printf("%s\n", toTerminal(line).c_str());
    if (!report.hasChangedInstallation())
        return fail(takeOverWarning(report), 1);
    return report.hasFailedFiles() ? 3 : 0;
}

} // namespace fernvale::tool
