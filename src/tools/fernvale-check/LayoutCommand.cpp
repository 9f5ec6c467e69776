// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/checkpaper/CheckPaperCatalog.h"
#include "core/checkpaper/CheckPaperFolder.h"
#include "core/text/Cp1252.h"
#include "core/text/TextFile.h"
#include "qt/platform/FontCatalog.h"
#include "qt/platform/QtText.h"
#include "qt/print/PrintLineBox.h"
#include "qt/print/QtPrintSurface.h"
#include "tools/fernvale-check/Commands.h"
#include "tools/fernvale-check/ToolSupport.h"

#include <QGuiApplication>
#include <cstdio>

namespace fernvale::tool {

namespace {

// An empty command names only layout, as in "fernvale-check layout: ..."; otherwise the subcommand
// follows the word layout.
int fail(const char* command, const std::string& message, int status) {
    std::fprintf(stderr, "fernvale-check layout%s%s: %s\n", *command ? " " : "", command, message.c_str());
    return status;
}

// A check format by its file, or by the file name or title of one the list finds.
Result<std::filesystem::path> findFormatFile(const std::string& name) {
    // The error_code overload keeps exists from throwing; an error there counts as not existing.
    std::error_code ec;
    // A name that exists or holds a slash is taken as a path as it stands, even when missing, so
    // reading it reports the problem; any other name is matched against the list by file name,
    // stem or title, first match winning. Example: Bank.chk matches by file name, Bank by stem.
    if (std::filesystem::exists(name, ec) || name.find('/') != std::string::npos)
        return std::filesystem::path(name);
    const auto listing = listCheckPapers(currentCheckPaperFolders(programFolder()));
    for (const auto& paper : listing.papers)
        if (paper.file.filename() == name || paper.file.stem() == name || paper.title == name)
            return paper.file;
    return makeError(ErrorCode::NotFound, "no check format file " + name +
                                              " here, nor one of that name or title among those `layout list` shows");
}

// The unprintable top edge of the paper on the queue, or the quarter inch of a PDF; a landscape
// page's top is the upright sheet's left edge.
Result<double> topEdge(const Arguments& arguments, const CheckLayout& layout) {
    const auto queue = arguments.value("--margins-of");
    // Without --margins-of the page edge is the fixed default, whatever the layout.
    if (!queue)
        return kDefaultTopEdgePt;
    const auto margins = queueMargins(toQt(*queue), layout.placement.paper);
    if (!margins)
        return margins.error();
    return layout.settings.checkLandscape ? margins->left() : margins->top();
}

// Prints one tab-separated line for each paper: title, position names joined with ";" (or "-" when
// there are none), file. Problems go to standard error, but the exit status stays 0.
int runList(const std::vector<std::string>& args) {
    const auto arguments = parseArguments(args, {}, {});
    if (!arguments)
        return fail("list", arguments.error().detail, 2);
    const auto listing = listCheckPapers(currentCheckPaperFolders(programFolder()));
    for (const auto& paper : listing.papers) {
        std::string positions;
        for (const auto& name : paper.positions)
            positions += (positions.empty() ? "" : ";") + name;
        std::printf("%s\t%s\t%s\n", paper.title.c_str(), positions.empty() ? "-" : positions.c_str(),
                    paper.file.c_str());
    }
    for (const auto& problem : listing.problems)
        std::fprintf(stderr, "fernvale-check layout list: %s\n", problem.c_str());
    return 0;
}

int runImport(int argc, char* argv[], const std::vector<std::string>& args) {
    // The file must come first: rfind at position 0 tests whether the first argument starts with
    // --.
    if (args.empty() || args.front().rfind("--", 0) == 0)
        return fail("import", "give the check format file first: layout import FILE.chk", 2);
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const auto arguments = parseArguments(rest, {"--position", "--margins-of", "--folder"}, {});
    if (!arguments)
        return fail("import", arguments.error().detail, 2);
    const auto file = findFormatFile(args.front());
    if (!file)
        return fail("import", file.error().detail, 1);
    const auto format = readCheckFormatFile(*file);
    if (!format)
        return fail("import", checkFormatErrorText(*file, format.error()), 1);
    const auto folder = openDataFolder(*arguments);
    preferOffscreenPlatform();
    // The Qt application is made only after the arguments and the format file have been read, and
    // before the font lookup and the folder layout below.
    QGuiApplication app(argc, argv);
    CheckPaperGeometry geometry;
    geometry.lineBox = printLineBox;
    geometry.findFont = trueTypeFontLookup();
    const auto current = readFolderLayout(folder, geometry.findFont);
    if (!current)
        return fail("import", current.error().detail, 1);
    // The edge of the page the paper turns out to print on.
    CheckLayout turned = *current;
    // A first import, with the default top edge, only finds the orientation the paper prints in,
    // which topEdge needs; when it fails the current layout's orientation stands, and the real
    // import below reports any error.
    const auto probe = importCheckFormat(*format, arguments->value("--position"), *current, geometry);
    if (probe)
        turned = probe->layout;
    const auto edge = topEdge(*arguments, turned);
    if (!edge)
        return fail("import", edge.error().detail, 1);
    geometry.topEdgePt = *edge;
    // The real import, now with the top edge of the page the paper prints on, into the data
    // folder.
    const auto imported = importCheckPaperIntoFolder(folder, *format, arguments->value("--position"), geometry);
    if (!imported)
        return fail("import", imported.error().detail, 1);
    for (const auto& note : imported->notes)
        std::printf("note: %s\n", note.c_str());
    const auto& placement = imported->layout.placement;
    std::printf("Imported \"%s\" into %s: %s, check at the %s", format->title.c_str(), folder.c_str(),
                imported->layout.settings.checkLandscape ? "landscape" : "portrait",
                std::string(checkPositionName(placement.position)).c_str());
    // The pitch between checks is shown only when it is positive.
    if (placement.checkPitchHundredthsPt > 0)
        std::printf(" (checks %s points apart)", formatHundredthsPt(placement.checkPitchHundredthsPt).c_str());
    std::printf(".\n");
    return 0;
}

int runExport(int argc, char* argv[], const std::vector<std::string>& args) {
    // The same first-argument rule as import.
    if (args.empty() || args.front().rfind("--", 0) == 0)
        return fail("export", "give the file to write first: layout export FILE.chk", 2);
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const auto arguments = parseArguments(rest, {"--title", "--margins-of", "--folder"}, {"--replace"});
    if (!arguments)
        return fail("export", arguments.error().detail, 2);
    const std::filesystem::path file = args.front();
    std::error_code ec;
    // symlink_status makes a link count as existing even when it points nowhere, so overwriting it
    // also needs --replace.
    if (!arguments->has("--replace") && std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
        return fail("export", file.string() + " exists; give --replace to write over it", 1);
    const auto folder = openDataFolder(*arguments);
    preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    CheckPaperGeometry geometry;
    geometry.lineBox = printLineBox;
    geometry.findFont = trueTypeFontLookup();
    const auto layout = readFolderLayout(folder, geometry.findFont);
    if (!layout)
        return fail("export", layout.error().detail, 1);
    const auto edge = topEdge(*arguments, *layout);
    if (!edge)
        return fail("export", edge.error().detail, 1);
    geometry.topEdgePt = *edge;
    // The title written into the format, with a fixed default when --title is absent.
    const std::string title = arguments->value("--title").value_or("Fernvale check layout");
    const CheckFormat format = exportCheckFormat(*layout, title, geometry);
    // A check format is shared with other people and programs: readable by all.
    WriteOptions options;
    options.newFileMode = 0644;
    // Written atomically; a failure exits 1 and names the file.
    if (Status written = writeFileAtomically(file, writeCheckFormat(format), options); !written)
        return fail("export", file.string() + " could not be written: " + written.error().detail, 1);
    std::printf("Wrote \"%s\" to %s\n", title.c_str(), file.c_str());
    return 0;
}

} // namespace

int runLayout(int argc, char* argv[], const std::vector<std::string>& args) {
    // Dispatches on the first argument and passes on the rest without the subcommand name; no
    // argument or an unknown subcommand exits 2.
    if (args.empty())
        return fail("", "give list, import FILE.chk or export FILE.chk", 2);
    const std::string& sub = args.front();
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (sub == "list")
        return runList(rest);
    if (sub == "import")
        return runImport(argc, argv, rest);
    if (sub == "export")
        return runExport(argc, argv, rest);
    return fail("", "unknown subcommand '" + sub + "': give list, import or export", 2);
}

} // namespace fernvale::tool
