#pragma once

#include <optional>
#include <string_view>

#include "platform/Currency.h"

// The amounts every import reader reads first: a C-locale number, whatever the user's locale. Each reader adds its
// own second forms (QIF "," grouping and "$", CSV the locale's way of writing amounts).
namespace ImportSupport {

// The whole text (blanks around it allowed) as a decimal number with "." and an optional exponent: "-1234.56",
// "1e3". Exact to four decimals, more are rounded. None for anything else, and for a number beyond what an amount
// holds (never a saturated figure).
std::optional<platform::Currency> parseCLocaleAmount(std::string_view text);

}  // namespace ImportSupport
