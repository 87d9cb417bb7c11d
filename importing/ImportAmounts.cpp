#include "importing/ImportAmounts.h"

#include <cmath>

#include "platform/NumberParse.h"

namespace ImportSupport {

namespace {
// Beyond this many units a double no longer converts to an exact amount within the range.
constexpr double kLargestAmount = 9e14;
}  // namespace

std::optional<platform::Currency> parseCLocaleAmount(std::string_view text) {
    if (std::optional<platform::Currency> exact = platform::Currency::parse(text)) return exact;
    std::optional<double> number = platform::parseNumberStrict(text);
    if (!number || !(std::fabs(*number) < kLargestAmount)) return std::nullopt;
    return platform::Currency::fromDouble(*number);
}

}  // namespace ImportSupport
