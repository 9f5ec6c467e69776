// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/DataFiles.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace fernvale {

// The two signatures a user can keep: A in "SigEnc.bmp", B in "SigEnc2.bmp", both in the
// program's own folder (never the working folder).
enum class SignatureSlot { A, B };

inline std::string_view signatureFileName(SignatureSlot slot) {
    return slot == SignatureSlot::A ? kSignatureFileA : kSignatureFileB;
}

inline std::filesystem::path signatureFilePath(const std::filesystem::path& programFolder, SignatureSlot slot) {
    return programFolder / signatureFileName(slot);
}

// Texts the signature commands show.
inline std::string signatureFileMissingMessage(SignatureSlot slot) {
    return std::string("Signature ") + (slot == SignatureSlot::A ? "A" : "B") + " file (" +
           std::string(signatureFileName(slot)) + ") not found!";
}
inline constexpr std::string_view kNoPasswordMessage = "No password!";
inline constexpr std::string_view kInvalidPasswordMessage = "Invalid password!";
// The password opened the file, but what it holds is not a whole, sound picture: the file was cut
// short or changed since it was made.
inline constexpr std::string_view kDamagedSignatureMessage = "the file is damaged; make it again";

} // namespace fernvale
