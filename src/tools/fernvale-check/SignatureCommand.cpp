// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/prefs/PreferenceLines.h"
#include "core/signature/SecretBytes.h"
#include "core/signature/SignatureFile.h"
#include "core/signature/SignatureSettings.h"
#include "core/text/Cp1252.h"
#include "qt/signature/SignaturePicture.h"
#include "tools/fernvale-check/Commands.h"
#include "tools/fernvale-check/ToolSupport.h"

#include <QGuiApplication>
#include <cstdio>
#include <unistd.h>

namespace fernvale::tool {

namespace {

// Prints one line on standard error and names the subcommand only when one is given. fail("", "x")
// prints "fernvale-check signature: x" with no extra space, and fail("make", "x") prints
// "fernvale-check signature make: x". It returns the exit status, 2 unless told otherwise.
int fail(const char* command, const std::string& message, int code = 2) {
    std::fprintf(stderr, "fernvale-check signature%s%s: %s\n", *command ? " " : "", command, message.c_str());
    return code;
}

// A code page 1252 password whose memory is wiped when it goes.
struct Password {
    // Copying is deleted, so the bytes stay in this one object, whose destructor wipes them.
    std::string bytes;
    Password() = default;
    Password(const Password&) = delete;
    Password& operator=(const Password&) = delete;
    // The wipe also runs when a caller leaves early through a fail() return, because Password
    // lives on the stack.
    ~Password() { wipeMemory(bytes.data(), bytes.size()); }
};

// Reads a line and turns it into code page 1252 bytes, wiping the UTF-8 text it came as.
void readPasswordLine(const char* prompt, Password& into) {
    std::string line = readSecretLine(prompt);
    into.bytes = utf8ToCp1252(line);
    // Only the UTF-8 original is wiped here. The code page 1252 copy now lives in into, which
    // wipes itself when it goes.
    wipeMemory(line.data(), line.size());
}

} // namespace

// Asks for the password on the terminal; when it is piped in (fromStdin), it takes one line and
// never asks twice. Without a terminal and without fromStdin it refuses before reading anything.
// The caller's password is set only on success.
Result<bool> readSignaturePassword(bool fromStdin, bool askTwice, std::string& password) {
    if (!fromStdin && !::isatty(STDIN_FILENO))
        return makeError(ErrorCode::Refused,
                         "no terminal to ask for the password: give --password-stdin and the password on standard "
                         "input (never on the command line)");
    Password first;
    readPasswordLine("Signature password: ", first);
    // An empty line is refused. At end of input getline leaves the line empty, so a missing line
    // is refused too.
    if (first.bytes.empty())
        return makeError(ErrorCode::Refused, "No password!");
    if (askTwice && !fromStdin) {
        Password again;
        readPasswordLine("The same password again: ", again);
        // The two readings are compared as code page 1252 bytes. Both Password objects wipe
        // themselves whichever way this returns.
        if (again.bytes != first.bytes)
            return makeError(ErrorCode::Refused, "the two passwords differ; nothing was written");
    }
    // This copies into the caller's string. The callers pass the bytes of their own Password, so
    // the copy is wiped as well.
    password = first.bytes;
    return true;
}

namespace {

// Splits the words that are no options (and no option's value) from the others.
std::vector<std::string> takePositionals(std::vector<std::string>& args, const std::set<std::string>& valueNames) {
    // A word not starting with "--" is positional. A word in valueNames also takes the next word
    // as its value. Example: {"in.png","--width","300","out.sig","--replace"} gives positionals
    // {"in.png","out.sig"} and leaves args {"--width","300","--replace"}. "--width=300" is not in
    // valueNames as written, so it stays one word for parseArguments to split.
    std::vector<std::string> positionals;
    std::vector<std::string> options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) != 0) {
            positionals.push_back(args[i]);
            continue;
        }
        options.push_back(args[i]);
        // With no next word, a trailing "--width" stays alone, and parseArguments reports that it
        // needs a value.
        if (valueNames.count(args[i]) && i + 1 < args.size())
            options.push_back(args[++i]);
    }
    args = std::move(options);
    return positionals;
}

// Checks run in this order: options, an existing target, the key suffix, then the picture. The
// password is asked for last, so a bad picture or option fails before anything is typed.
int runMake(std::vector<std::string> args, int argc, char* argv[]) {
    const std::set<std::string> valueNames{"--threshold", "--width", "--folder", "--format"};
    const auto positionals = takePositionals(args, valueNames);
    auto arguments = parseArguments(args, valueNames, {"--password-stdin", "--replace"});
    if (!arguments)
        return fail("make", arguments.error().detail);
    if (positionals.size() != 2)
        return fail("make", "give the picture to read and the signature file to write: make PICTURE FILE");
    const std::filesystem::path source = positionals[0];
    const std::filesystem::path target = positionals[1];

    SignaturePictureOptions options;
    if (const auto threshold = arguments->value("--threshold")) {
        // A non-number gives an empty optional and gets the same 1 to 100 message as a value out
        // of range.
        options.whitenAbovePercent = parseStrictInteger(*threshold);
        if (!options.whitenAbovePercent || *options.whitenAbovePercent < 1 || *options.whitenAbovePercent > 100)
            return fail("make", "--threshold takes a percentage from 1 to 100");
    }
    if (const auto width = arguments->value("--width")) {
        options.width = parseStrictInteger(*width);
        if (!options.width || *options.width < 1 || *options.width > kMaxSignatureSide)
            return fail("make", "--width takes a number of pixels from 1 to " + std::to_string(kMaxSignatureSide));
    }
    SignatureWriting writing;
    if (const auto format = arguments->value("--format")) {
        // "2" keeps the default format of SignatureWriting; any word other than "1" or "2" is
        // refused.
        if (*format == "1")
            writing.format = SignatureFormat::Original; // for installations that read no other
        else if (*format != "2")
            return fail("make", "--format takes 2 (the default) or 1 (for older installations)");
    }
    std::error_code ec;
    // symlink_status does not follow links, so a link counts as present even when it points
    // nowhere. Any status other than not_found, including a failed lookup, needs --replace.
    if (std::filesystem::symlink_status(target, ec).type() != std::filesystem::file_type::not_found &&
        !arguments->has("--replace"))
        return fail("make", target.string() + " exists; give --replace to write over it");

    const auto folder = openDataFolder(*arguments);
    auto suffix = loadSignatureKeySuffix(folder);
    if (!suffix)
        return fail("make", suffix.error().detail);

    // The platform choice must come before QGuiApplication is constructed, because Qt reads
    // QT_QPA_PLATFORM at that point. app must outlive the picture's reading and preparation.
    preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    auto picture = readSourcePicture(source);
    if (!picture)
        return fail("make", picture.error().detail);
    auto prepared = prepareSignaturePicture(*picture, options);
    if (!prepared)
        return fail("make",
                    prepared.error().detail +
                        (prepared.error().code == ErrorCode::TooLarge ? "; give --width to scale it down" : ""));

    Password password;
    // Passing true asks twice at a terminal, so a typing slip cannot seal the file under an
    // unknown password.
    if (auto read = readSignaturePassword(arguments->has("--password-stdin"), true, password.bytes); !read)
        return fail("make", read.error().detail);
    if (Status written = writeSignaturePicture(target, *prepared, password.bytes, *suffix, writing); !written)
        return fail("make", written.error().detail);
    std::printf("Wrote %s in signature %s: a picture of %d x %d pixels, %s on the check\n", target.string().c_str(),
                signatureFormatText(writing.format, writing.cost).c_str(), prepared->width(), prepared->height(),
                printedSizeText(prepared->width(), prepared->height()).c_str());
    return 0;
}

// Exit status 0 means the password opens the file. 1 means a wrong password or a broken picture,
// and 2 means usage errors and other failures, through fail().
int runCheck(std::vector<std::string> args, int argc, char* argv[]) {
    const std::set<std::string> valueNames{"--folder"};
    const auto positionals = takePositionals(args, valueNames);
    auto arguments = parseArguments(args, valueNames, {"--password-stdin"});
    if (!arguments)
        return fail("check", arguments.error().detail);
    if (positionals.size() != 1)
        return fail("check", "give the signature file to check: check FILE");
    const std::filesystem::path file = positionals[0];
    auto suffix = loadSignatureKeySuffix(openDataFolder(*arguments));
    if (!suffix)
        return fail("check", suffix.error().detail);

    Password password;
    // A check only reads, so the password is asked for once.
    if (auto read = readSignaturePassword(arguments->has("--password-stdin"), false, password.bytes); !read)
        return fail("check", read.error().detail);
    preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    auto picture = openSignaturePicture(file, password.bytes, *suffix);
    if (!picture) {
        if (picture.error().code == ErrorCode::WrongPassword) {
            // The format is read again only for this message. If that read fails, the message gets
            // no addition.
            const auto format = readSignatureFormat(file);
            // A sealed file cannot tell a wrong password from a change: its tag fails alike.
            std::printf("The password does not open %s%s\n", file.string().c_str(),
                        format && *format == SignatureFormat::Sealed
                            ? ", or the file was changed since it was made (signature format 2)"
                            : "");
            return 1;
        }
        // Malformed is reported as opened but unusable, with exit 1, rather than as a usage error.
        if (picture.error().code == ErrorCode::Malformed) {
            // The right password, but no whole picture inside: nothing a check could carry.
            std::printf("The password opens %s, but %s\n", file.string().c_str(), picture.error().detail.c_str());
            return 1;
        }
        return fail("check", picture.error().detail);
    }
    const Bitmap& shown = picture->picture;
    std::printf("The password opens %s, in signature %s: a picture of %d x %d pixels, %s on the check\n",
                file.string().c_str(), signatureFormatText(picture->format, picture->cost).c_str(), shown.width,
                shown.height, printedSizeText(shown.width, shown.height).c_str());
    // Only Original gets this advice; the printed line above already names every other format.
    if (picture->format == SignatureFormat::Original)
        std::printf("Format 1 gives way to a guessed password quickly; \"Load Signature\" in Fernvale offers to "
                    "seal it again in format 2, or make it again with signature make\n");
    return 0;
}

} // namespace

// Dispatches on the first word. The subcommand sees only the words after it, plus argc and argv
// for QGuiApplication.
int runSignature(int argc, char* argv[], const std::vector<std::string>& args) {
    if (args.empty())
        return fail("", "give make or check; see fernvale-check --help");
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "make")
        return runMake(rest, argc, argv);
    if (args[0] == "check")
        return runCheck(rest, argc, argv);
    return fail("", "unknown subcommand '" + args[0] + "'; give make or check");
}

} // namespace fernvale::tool
