// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reconcile/StatementFile.h"

#include "core/reconcile/OfxStatement.h"
#include "core/text/TextFile.h"

namespace fernvale {

Result<Statement> readStatementFile(const std::filesystem::path& path, const std::optional<StatementMapping>& mapping) {
    // The size cap is checked while reading, so an oversized file fails here and its error is
    // passed on.
    auto bytes = readFileBytes(path, kMaxStatementBytes);
    if (!bytes)
        return bytes.error();
    // Only the first 4096 bytes are sniffed; an OFX file is then read again by path, not from
    // these bytes.
    if (looksLikeOfx(std::string_view(*bytes).substr(0, 4096)))
        return readOfxStatement(path);
    if (!mapping)
        return makeError(ErrorCode::NotFound, "the file is no OFX statement; a CSV statement needs a mapping");
    return readCsvStatement(*bytes, *mapping);
}

} // namespace fernvale
