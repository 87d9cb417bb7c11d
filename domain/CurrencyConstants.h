#pragma once

#include <cstdint>
#include <string>

// The currency symbols that older documents store as a number (the symbol's Unicode code point).
namespace CurrencyConstants {

// The symbol as UTF-8 text: empty for 0, "$" for 36, "£" for 163, and the signs from U+20A0 to U+20B1 for
// 8352 to 8369. Any other code raises platform::OutOfBoundsException.
std::string SymbolForCode(int64_t code);

}  // namespace CurrencyConstants
