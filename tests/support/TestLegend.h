// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/LegendDocument.h"
#include "core/legend/LegendFiles.h"

#include <filesystem>
#include <optional>

namespace fernvale::test {

// The legend a check form records into in window tests: at the first call `legend` is written to
// the folder and a document opened on it; from then on `committed` holds the legend after each
// change made through the document.
inline LegendDocument* openTestLegend(std::optional<LegendDocument>& document, const std::filesystem::path& folder,
                                      const Legend& legend, std::optional<Legend>& committed) {
    if (!document) {
        if (!saveLegend(folder, legend))
            return nullptr;
        document.emplace(folder);
        if (!document->refresh())
            return nullptr;
        document->setChangeListener([&document, &committed] { committed = document->legend(); });
    }
    return &*document;
}

} // namespace fernvale::test
