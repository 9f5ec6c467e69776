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
    const std::size_t startAt = image.find(start);
    if (startAt == std::string_view::npos)
        return std::nullopt;
    const std::size_t valueAt = startAt + start.size();
    // Searching after the start marker keeps a stray end marker earlier in the image from
    // cutting the value short or producing a negative length.
    const std::size_t endAt = image.find(exeTagEndMarker(tag), valueAt);
    if (endAt == std::string_view::npos)
        return std::nullopt;
    return std::string(image.substr(valueAt, endAt - valueAt));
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
    image += exeTagStartMarker(tag);
    image += record;
    return Ok{};
}

} // namespace fernvale
