// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/upkeep/PrinterChoices.h"

#include "core/settings/ProfileFile.h"

namespace fernvale {

namespace {

// The explicit length of 3 puts the NUL into the set; a plain C string literal would end before
// it, leaving only CR and LF.
bool isOneLine(const std::string& text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

} // namespace

std::optional<PrinterChoice> loadPrinterChoice(const std::filesystem::path& settingsFile,
                                               const PrinterChoiceKeys& window) {
    auto profile = ProfileFile::load(settingsFile);
    if (!profile)
        return std::nullopt;
    PrinterChoice choice;
    choice.printer = profile->text(window.printer).value_or("");
    choice.file = profile->text(window.file).value_or("");
    // Exactly one of the two keys must hold a value. A file with both keys, or neither, yields no
    // choice rather than guessing.
    if (choice.printer.empty() == choice.file.empty())
        return std::nullopt;
    return choice;
}

Status savePrinterChoice(const std::filesystem::path& settingsFile, const PrinterChoiceKeys& window,
                         const PrinterChoice& choice) {
    // The same one-of-two rule as loading is applied before anything is written, so a saved choice
    // always loads back.
    if (choice.printer.empty() == choice.file.empty() || !isOneLine(choice.printer) || !isOneLine(choice.file))
        return makeError(ErrorCode::Malformed, "a printer choice is one printer or one file");
    // The lambda cannot return setText's status, so it is captured here. A failure of
    // updateProfileFile itself is reported first; otherwise setText's status is returned.
    Status edited = Ok{};
    Status updated = updateProfileFile(settingsFile, [&](ProfileFile& profile) {
        // The other of the two keys goes, so the choice reads back as it was made.
        if (choice.printer.empty()) {
            profile.remove(window.printer);
            edited = profile.setText(window.file, choice.file);
        } else {
            profile.remove(window.file);
            edited = profile.setText(window.printer, choice.printer);
        }
    });
    if (!updated)
        return updated;
    return edited;
}

} // namespace fernvale
