// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/TextMeasurer.h"
#include "core/envelope/EnvelopePage.h"
#include "core/print/BandedReport.h"
#include "core/print/PrintSurface.h"
#include "core/text/Result.h"

#include <string>
#include <vector>

namespace fernvale {

// The envelope page as the page engine prints it: an A5 report without margins holding one white
// band of EnvelopePage::kBandWidth by kBandHeight design pixels at the page's corner, clipping its
// items, with the page's four lines as left-aligned, self-sizing text items.
void buildEnvelopeReport(BandedReport& report, const EnvelopePage& page);

// The print job's name: "Envelope" and the page's first line that is not blank.
std::string envelopeJobTitle(const EnvelopePage& page);

// Prints the page as one document in its own orientation, whatever a print dialog chose. A
// failure of the surface ends the print and is returned.
Status printEnvelopePage(const EnvelopePage& page, PrintSurface& surface);

// One envelope print of the side's box, for the envelope window and fernvale-check alike: the
// first four lines centred on the settings' centre (measured by measurer in envelopeFont(side) at
// 96 pixels per inch) and printed. Returns the page that was printed, or the surface's failure.
Result<EnvelopePage> printEnvelope(EnvelopeSide side, const std::vector<std::string>& boxLines,
                                   const EnvelopeSettings& settings, const TextMeasurer& measurer,
                                   PrintSurface& surface);

} // namespace fernvale
