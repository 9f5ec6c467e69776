// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/envelope/EnvelopePage.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace fernvale {

namespace {

// These are design pixels from the band's top. Send-to lines start at 213 and are 22 apart; return
// lines start at 0 and are 15 apart.
constexpr int kSendToFirstTop = 213;
constexpr int kSendToLineSpacing = 22;
constexpr int kReturnFirstTop = 0;
constexpr int kReturnLineSpacing = 15;

} // namespace

Result<int> parseCentreBox(std::string_view text) {
    // The value is checked against the bound after each digit, so it stays below 10,000,000 and
    // never overflows. Empty text returns 0.
    std::int64_t value = 0;
    for (const char c : text) {
        // A sign, a space or any other non-digit is refused, so "-5" and " 12" are both Malformed.
        if (c < '0' || c > '9')
            return makeError(ErrorCode::Malformed, "centre is not a whole number: " + std::string(text));
        value = value * 10 + (c - '0');
        // For example, "1000000" fails at its seventh digit, while leading zeros pass: "0000460"
        // reads as 460.
        if (value > kMaxEnvelopeCentre)
            return makeError(ErrorCode::OutOfRange, "centre above " + std::to_string(kMaxEnvelopeCentre));
    }
    return static_cast<int>(value);
}

Status readCentreBoxes(EnvelopeSettings& settings, std::string_view number10Box, std::string_view number6Box) {
    // A default EnvelopeSettings supplies the design centres, 460 and 338, used for empty boxes.
    const EnvelopeSettings design;
    const auto read = [](std::string_view box, int designCentre) -> Result<int> {
        if (box.empty())
            return designCentre;
        return parseCentreBox(box);
    };
    const auto number10 = read(number10Box, design.number10Centre);
    if (!number10)
        return number10.error();
    const auto number6 = read(number6Box, design.number6Centre);
    if (!number6)
        return number6.error();
    // Both boxes are parsed before either is stored, so an error in the second box leaves settings
    // unchanged.
    settings.number10Centre = *number10;
    settings.number6Centre = *number6;
    return Ok{};
}

EnvelopeFont envelopeFont(EnvelopeSide side) {
    return side == EnvelopeSide::SendTo ? EnvelopeFont{"Arial", 14, false} : EnvelopeFont{"Arial", 10, false};
}

std::array<std::string, kEnvelopeLineCount> firstFourLines(const std::vector<std::string>& boxLines) {
    std::array<std::string, kEnvelopeLineCount> lines;
    // Lines past the fourth are dropped, and missing lines stay empty strings.
    std::copy_n(boxLines.begin(), std::min(boxLines.size(), lines.size()), lines.begin());
    return lines;
}

int centredLeft(int centre, int blockWidth) {
    // C++ division truncates toward zero, as the layout's integer division does.
    const std::int64_t left = std::int64_t{centre} - std::int64_t{blockWidth} / 2;
    return static_cast<int>(
        std::clamp<std::int64_t>(left, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

EnvelopePage layoutEnvelopePage(EnvelopeSide side, const std::vector<std::string>& boxLines,
                                const EnvelopeSettings& settings, const TextMeasurer& measurer) {
    EnvelopePage page;
    page.side = side;
    page.orientation = settings.landscape ? EnvelopeOrientation::Landscape : EnvelopeOrientation::Portrait;
    page.centre = settings.centre();

    const auto texts = firstFourLines(boxLines);
    // blockWidth starts at 0, so a box of only empty lines starts every line at the centre itself.
    for (const std::string& text : texts)
        if (!text.empty())
            page.blockWidth = std::max(page.blockWidth, measurer.textWidth(text));

    const int left = centredLeft(page.centre, page.blockWidth);
    const bool isSendTo = side == EnvelopeSide::SendTo;
    const int firstTop = isSendTo ? kSendToFirstTop : kReturnFirstTop;
    const int spacing = isSendTo ? kSendToLineSpacing : kReturnLineSpacing;
    // Every line, empty ones included, gets the same left. For example, send-to line i = 2 stands
    // at 213 + 2 × 22 = 257.
    for (std::size_t i = 0; i < kEnvelopeLineCount; ++i)
        page.lines[i] = EnvelopeLine{texts[i], envelopeFont(side), left, firstTop + static_cast<int>(i) * spacing};
    return page;
}

void EnvelopePrintChoices::setSendTo(bool ticked) {
    m_sendTo = ticked;
    // Unticking does not tick the other choice. Because ticking clears the other, the two choices
    // are never both on, so a plan holds at most one side.
    if (ticked)
        m_returnAddress = false;
}

void EnvelopePrintChoices::setReturnAddress(bool ticked) {
    m_returnAddress = ticked;
    if (ticked)
        m_sendTo = false;
}

EnvelopePrintPlan planEnvelopePrint(const EnvelopePrintChoices& choices, const std::vector<std::string>& sendToLines) {
    // Print is refused only when send-to is chosen and the box has no lines at all; nothing is
    // printed then. With return address chosen, an empty box is not refused.
    if (choices.isSendTo() && sendToLines.empty())
        return EnvelopePrintPlan{true, {}};
    EnvelopePrintPlan plan;
    if (choices.isSendTo())
        plan.sides.push_back(EnvelopeSide::SendTo);
    if (choices.isReturnAddress())
        plan.sides.push_back(EnvelopeSide::ReturnAddress);
    return plan;
}

} // namespace fernvale
