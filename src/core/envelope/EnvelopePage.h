// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/TextMeasurer.h"
#include "core/text/Result.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// The warning Print gives when the send-to address is to be printed and its box is empty.
inline constexpr const char* kNoAddressSelected = "No address selected.";

// The two envelope sizes the window offers; each has its own horizontal centre.
enum class EnvelopeSize {
    Number10,               // "4.125 x 9.5", centred on the "Left" box
    Number6AndThreeQuarters // "3.625 x 6.5", centred on the "Top" box (also a horizontal position)
};

// Largest value a centre box may hold, in page design pixels: over ten thousand inches, far
// beyond any paper. The boxes take digits without limit; the bound only keeps a number typed
// or stored in them, and every position made from it, well within an int.
inline constexpr int kMaxEnvelopeCentre = 999'999;

// The envelope window's print settings; a default value holds the window's design values.
struct EnvelopeSettings {
    EnvelopeSize size{EnvelopeSize::Number10};
    int number10Centre{460}; // the "Left" box
    int number6Centre{338};  // the "Top" box
    bool landscape{false};   // "Print Landscape"

    // The horizontal centre of the address block for the chosen size, in page design pixels.
    int centre() const { return size == EnvelopeSize::Number10 ? number10Centre : number6Centre; }
};

// The value of a centre box: decimal digits, an empty box counting as 0. Anything else, or a
// value above kMaxEnvelopeCentre, is an error and the print stops.
Result<int> parseCentreBox(std::string_view text);

// The envelope window's two centre boxes ("Left" for 4.125 x 9.5, "Top" for 3.625 x 6.5) read
// into the settings. An empty box leaves its size's design centre: an address centred on 0 would
// print half off the envelope. A box that parseCentreBox refuses is the error.
Status readCentreBoxes(EnvelopeSettings& settings, std::string_view number10Box, std::string_view number6Box);

// Which address one print puts on the envelope.
enum class EnvelopeSide {
    SendTo,       // the send-to box, on the front
    ReturnAddress // the return address box, printed in a pass of its own on the back
};

struct EnvelopeFont {
    std::string family;
    int points{0};
    bool bold{false};

    friend bool operator==(const EnvelopeFont&, const EnvelopeFont&) = default;
};

// Arial 14 point for the send-to lines, Arial 10 point for the return lines, both regular.
EnvelopeFont envelopeFont(EnvelopeSide side);

enum class EnvelopeOrientation { Portrait, Landscape };

// Only the first four lines of an address are printed.
inline constexpr std::size_t kEnvelopeLineCount = 4;

// One printed line: a left-aligned text item that sizes itself to its text, in black, without
// word wrap, on a transparent ground. left and top are page design pixels (96 per inch) from
// the band's top-left corner; left may be negative, and nothing clamps it.
struct EnvelopeLine {
    std::string text; // code page 1252; empty prints nothing
    EnvelopeFont font;
    int left{0};
    int top{0};

    friend bool operator==(const EnvelopeLine&, const EnvelopeLine&) = default;
};

// One envelope print, as the page engine is to print it: a single white band of kBandWidth by
// kBandHeight design pixels at the page's top-left corner, clipping its items, on a report
// designed for A5 paper without margins (the paper actually used is the printer's), printed in
// the given orientation whatever the print dialog chose. It holds the four lines of one side.
struct EnvelopePage {
    static constexpr int kBandWidth = 1000;
    static constexpr int kBandHeight = 436;
    static constexpr int kDesignPaperWidthMm = 148;
    static constexpr int kDesignPaperHeightMm = 210;

    EnvelopeSide side{EnvelopeSide::SendTo};
    EnvelopeOrientation orientation{EnvelopeOrientation::Portrait};
    int centre{0};     // c: the horizontal centre used
    int blockWidth{0}; // w: the widest of the four lines, in design pixels
    std::array<EnvelopeLine, kEnvelopeLineCount> lines;

    friend bool operator==(const EnvelopePage&, const EnvelopePage&) = default;
};

// The first four lines of a box; a box with fewer lines leaves the rest empty.
std::array<std::string, kEnvelopeLineCount> firstFourLines(const std::vector<std::string>& boxLines);

// c − (w div 2), the division truncating toward zero, computed without overflow and kept within
// the range of int.
int centredLeft(int centre, int blockWidth);

// Lays out one print of the side's box. measurer measures in envelopeFont(side) at 96 pixels per
// inch; empty lines are not measured and do not widen the block, so every line starts at
// centredLeft(settings.centre(), widest line). Send-to lines stand at tops 213, 235, 257 and 279,
// return lines at 0, 15, 30 and 45.
EnvelopePage layoutEnvelopePage(EnvelopeSide side, const std::vector<std::string>& boxLines,
                                const EnvelopeSettings& settings, const TextMeasurer& measurer);

// The window's two print choices, "Send To Address:" and "Return Address:". Ticking one unticks
// the other; unticking leaves the other as it is, so both may be off.
class EnvelopePrintChoices {
public:
    bool isSendTo() const { return m_sendTo; }
    bool isReturnAddress() const { return m_returnAddress; }
    void setSendTo(bool ticked);
    void setReturnAddress(bool ticked);

private:
    bool m_sendTo{true};
    bool m_returnAddress{false};
};

// What Print does: refuse with kNoAddressSelected, or print the listed sides in order, each after
// its own print dialog (none at all when both choices are off). A send-to box holding only blank
// lines is not empty.
struct EnvelopePrintPlan {
    bool isRefused{false};
    std::vector<EnvelopeSide> sides;

    friend bool operator==(const EnvelopePrintPlan&, const EnvelopePrintPlan&) = default;
};

EnvelopePrintPlan planEnvelopePrint(const EnvelopePrintChoices& choices, const std::vector<std::string>& sendToLines);

} // namespace fernvale
