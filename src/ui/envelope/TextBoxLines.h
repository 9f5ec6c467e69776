// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

class QPlainTextEdit;

namespace fernvale {

// The lines a multi-line text box holds, in code page 1252: any line end separates, and a line
// end at the very end opens no further line (see splitBoxText). Characters that the box cannot
// show differently (a no-break space) stay as they are.
std::vector<std::string> textBoxLines(const QPlainTextEdit& box);

// Shows the lines in the box, replacing what it showed; textBoxLines gives them back unchanged.
void showTextBoxLines(QPlainTextEdit& box, const std::vector<std::string>& lines);

} // namespace fernvale
