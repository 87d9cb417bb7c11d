/*
 * Builds the date limits of register requests through two factories, and turns a text into a LIKE
 * operand that matches only itself.
 */
#include "importing/legacy/common/Requests.h"

namespace LegacyDocument {

std::shared_ptr<DateRange> DateRange::dateRangeFromTo(std::optional<platform::Date> from,
                                                      std::optional<platform::Date> to) {
    auto range = platform::make<DateRange>();
    range->fromDate = from;
    range->toDate = to;
    return range;
}

std::shared_ptr<DateRange> DateRange::dateRangeWithSpecialType(int64_t specialType) {
    auto range = platform::make<DateRange>();
    range->specialType = specialType;
    return range;
}

std::string likeLiteral(std::string_view text) {
    std::string operand;
    operand.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == '%' || c == '_') operand += '\\';
        operand += c;
    }
    return operand;
}

}  // namespace LegacyDocument
