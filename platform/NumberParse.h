#pragma once

#include <optional>
#include <string_view>

namespace platform {

// C-locale number reading, independent of the process locale.

// The whole text (blanks around it allowed) is one decimal number: optional sign,
// digits with an optional "." and fraction, optional exponent. "12", "-1.5",
// ".5", "3e2" are numbers; "", "12abc", "1,000", "0x10", "inf" are not.
std::optional<double> parseNumberStrict(std::string_view text);

// The number at the start of the text after leading blanks, as far as it goes:
// "12abc" is 12, "  -3.5kg" is -3.5, "abc" and "" are 0.
double parseLeadingNumber(std::string_view text);

// The same for whole numbers: "12.7abc" is 12, "x" is 0. Out-of-range values saturate.
long long parseLeadingInteger(std::string_view text);

}  // namespace platform
