// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/reconcile/CsvStatement.h"
#include "core/reconcile/Statement.h"
#include "core/text/Result.h"

#include <filesystem>
#include <optional>

namespace fernvale {

// Reads a statement file of any kind Fernvale takes: OFX or QFX (told by its content, whatever
// its name) through libofx, else CSV through `mapping`. A CSV file without a mapping is refused
// (NotFound), as is a file past kMaxStatementBytes (TooLarge).
Result<Statement> readStatementFile(const std::filesystem::path& path, const std::optional<StatementMapping>& mapping);

} // namespace fernvale
