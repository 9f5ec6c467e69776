// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/platform/LocaleFormat.h"
#include "core/prefs/CheckFormSettings.h"
#include "support/FixedPitchMeasurer.h"

#include <gtest/gtest.h>
#include <string>

namespace fernvale::test {

// The printing tests' check: its texts in a font every test machine has, measured 7 pixels a
// character, with the check number and the verification item switched on.
inline const FontSpec kCheckFont{"DejaVu Sans", 10};

inline CheckFormSettings testSettings() {
    CheckFormSettings settings;
    settings.fontName = kCheckFont.family;
    settings.fontSizeText = "10";
    settings.printCheckNo = true;
    settings.useVerification = true;
    return settings;
}

inline ComposedCheck testCheck(const std::string& payee) {
    const CheckEntry entry{"1234.50", payee, "Rent", "1001", Date{2026, 3, 7}};
    auto check =
        composeCheckForPrint(entry, CheckOptions{true}, LocaleFormat::enUS(), 599, kCheckFont, FixedPitchMeasurer(7));
    EXPECT_TRUE(check.hasValue());
    return check.value();
}

} // namespace fernvale::test
