// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/reconcile/Statement.h"
#include "core/text/Result.h"

#include <filesystem>

namespace fernvale {

// Reads an OFX or QFX statement (OFX 1.x SGML or 2.x XML) through libofx. A file larger than
// kMaxStatementBytes is refused before libofx sees it, as is anything that is not a regular file.
// Transactions keep the file's order; the ending balance is the statement's ledger balance when it
// gives one. Malformed when libofx finds no statement and no transaction in the file.
Result<Statement> readOfxStatement(const std::filesystem::path& path);

// True when the file's first bytes look like OFX (an "OFXHEADER" or an "<OFX>" element), so that
// a statement file is read as OFX whatever its name ends in.
bool looksLikeOfx(std::string_view firstBytes);

} // namespace fernvale
