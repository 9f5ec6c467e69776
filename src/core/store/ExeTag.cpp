// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/ExeTag.h"

#include "core/text/AsciiCase.h"

namespace fernvale {

// The markers are assembled at run time from lower-case pieces, so the executable's own bytes
// never hold a complete marker that a search could mistake for a record.
std::string exeTagStartMarker(std::string_view tag) {
    std::string marker = upperAscii(std::string("so!#") + std::string(tag));
    marker += static_cast<char>(0xB6);
    return marker;
}

std::string exeTagEndMarker(std::string_view tag) {
    return upperAscii(std::string("eo!#") + std::string(tag));
}

std::optional<std::string> readExeTag(std::string_view image, std::string_view tag) {
    if (tag.empty())
        return std::nullopt;
    const std::string start = exeTagStartMarker(tag);
    const std::string end = exeTagEndMarker(tag);
    std::optional<std::string> last;
    std::size_t startAt = image.find(start);
    std::size_t endAt = std::string_view::npos;
    while (startAt != std::string_view::npos) {
        const std::size_t valueAt = startAt + start.size();
        if (endAt == std::string_view::npos || endAt < valueAt)
            endAt = image.find(end, valueAt);
        if (endAt == std::string_view::npos)
            break; // no end marker after this start: no whole record from here on
        const std::size_t nextStart = image.find(start, valueAt);
        // A start marker before the end marker means this record's end was lost (a damaged
        // record); the next one may still be whole.
        if (nextStart == std::string_view::npos || nextStart >= endAt)
            last = std::string(image.substr(valueAt, endAt - valueAt));
        startAt = nextStart;
    }
    return last;
}

Status appendExeTag(std::string& image, std::string_view tag, std::string_view value) {
    if (tag.empty())
        return makeError(ErrorCode::Refused, "empty tag");
    const std::string end = exeTagEndMarker(tag);
    // The reader stops at the first end marker after the value's start, which may also begin
    // inside the value's last bytes and run on into the real marker.
    std::string record = std::string(value) + end;
    if (record.find(end) != value.size())
        return makeError(ErrorCode::Refused, "value holds its own end marker");
    // A start marker inside would make the record read as damaged.
    if (record.find(exeTagStartMarker(tag)) != std::string::npos)
        return makeError(ErrorCode::Refused, "value holds its own start marker");
    image += exeTagStartMarker(tag);
    image += record;
    return Ok{};
}

} // namespace fernvale
