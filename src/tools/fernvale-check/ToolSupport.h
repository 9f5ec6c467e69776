// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/legend/LegendDocument.h"
#include "core/platform/LocaleFormat.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/print/InstallationCheck.h"
#include "core/print/PrintSurface.h"
#include "core/text/Result.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QPrinter;

namespace fernvale::tool {

// "--name value" options and "--flag" switches of one subcommand.
struct Arguments {
    std::map<std::string, std::string> values;
    std::set<std::string> flags;

    bool has(const std::string& name) const { return values.count(name) || flags.count(name); }
    std::optional<std::string> value(const std::string& name) const;
};

// Parses argv from `first`; names outside valueNames and flagNames are an error.
Result<Arguments> parseArguments(const std::vector<std::string>& args, const std::set<std::string>& valueNames,
                                 const std::set<std::string>& flagNames);

// Where a subcommand prints: --printer NAME, or --pdf FILE at --dpi (72 to 2400, by default 600)
// with the printable area of --margins-of QUEUE where given.
struct PrintTarget {
    std::optional<std::string> queue;
    std::optional<std::string> pdf;
    std::optional<std::string> marginsOf;
    int dpi = 600;
};
Result<PrintTarget> printTargetFromArguments(const Arguments& arguments);

// The target's printer on the paper: the queue's, or a PDF writer with the printable area of the
// queue it stands for (or the stated quarter-inch edge). Unavailable for a queue that is not there.
Result<std::unique_ptr<QPrinter>> makeTargetPrinter(const PrintTarget& target, PaperSize paper);

// The folder of this program.
std::filesystem::path programFolder();
// The data folder a command works on: --folder, or by default the data folder of the installation
// this tool belongs to. It is put in order first, as the window's start does (tidyDataFolder): a
// save that a kill interrupted is finished or dropped, and its temporary files go.
std::filesystem::path openDataFolder(const Arguments& arguments);

// "YYYY-MM-DD", a real calendar date.
Result<Date> parseIsoDate(const std::string& text);
Date todayLocal();

// The check entry from --amount, --payee, --memo, --number and --date (UTF-8 on the command
// line, code page 1252 inside). Missing options are the empty text; --memo defaults to none.
Result<CheckEntry> entryFromArguments(const Arguments& arguments);

// Makes Qt usable for font measurement without a display.
void preferOffscreenPlatform();

std::string toTerminal(const std::string& cp1252);

// Names on standard error the checks that a process printed and never recorded (killed between
// the printer and the legend), with the command that records them.
void reportUnrecordedChecks(const std::string& command, const LegendDocument& legend);

// One line of standard input without its line end (LF or CR LF). At a terminal the prompt goes
// to standard error and the typed line is not echoed. Secrets are read this way only, never
// from the command line, where every user's process list shows them.
std::string readSecretLine(const char* prompt);

// A check composed in an installation the way its check form composes it: the folder's prefs.dat
// applied over the design values, the installed fonts, the passphrase stored in the folder's
// program and this computer's identity; with the payee's address from the folder's addr.dat.
struct FolderCheck {
    CheckFormSetup form;
    InstallationCheck composed;
    std::string verificationProblem; // why a switched-on verification is missing, else empty
};

// Needs a QGuiApplication for the fonts. A refused entry is the composer's error.
Result<FolderCheck> composeInFolder(const std::filesystem::path& folder, const CheckEntry& entry,
                                    const LocaleFormat& locale);

} // namespace fernvale::tool
