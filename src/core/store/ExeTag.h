// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace fernvale {

// The tag under which the verification passphrase (base32 text) is stored.
inline constexpr std::string_view kPassphraseTag = "SZ2D2F";

// Records appended to the executable image, oldest first:
//   "SO!#" TAG 0xB6   value bytes   "EO!#" TAG
// with the tag upper-cased (a to z only). There is no length field, so a value must not hold
// its own end marker.
std::string exeTagStartMarker(std::string_view tag);
std::string exeTagEndMarker(std::string_view tag);

// The value of the last whole record under the tag, or nothing when there is none (or the tag is
// empty). A whole record is a start marker, then the first end marker after it with no start
// marker in between; a start marker whose end marker was lost (a damaged record) is passed over,
// so that a good record appended after it is found.
std::optional<std::string> readExeTag(std::string_view image, std::string_view tag);

// Appends a record to the image. An empty tag, or a value that holds its own end or start marker
// (it could never be read back whole), is Refused and leaves the image unchanged.
Status appendExeTag(std::string& image, std::string_view tag, std::string_view value);

} // namespace fernvale
