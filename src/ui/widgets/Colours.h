// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace fernvale {

// The colours every window of Fernvale shares: its warm panels, the parchment of the boxes a
// user types into, and navy for the texts that stand out (balances, totals, the signature).
namespace Colours {

inline const QColor kPanel(192, 176, 144);
inline const QColor kEntry(231, 223, 173);
inline const QColor kNavy(0, 0, 128);

} // namespace Colours

} // namespace fernvale
