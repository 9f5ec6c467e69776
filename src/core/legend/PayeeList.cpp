// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/PayeeList.h"

#include "core/text/TextFile.h"

namespace fernvale {

Result<std::vector<std::string>> loadPayeeList(const std::filesystem::path& folder) {
    // com.dat is read whole into lines by readTextLines, within the three ReadLimits values given
    // here. Saving writes the entries back line for line.
    return readTextLines(folder / kPayeeFile, ReadLimits{64u * 1024 * 1024, 64 * 1024, 1'000'000});
}

Status savePayeeList(const std::filesystem::path& folder, const std::vector<std::string>& entries) {
    return writeTextLines(folder / kPayeeFile, entries);
}

} // namespace fernvale
