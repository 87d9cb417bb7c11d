/*
 * Converts the print options' range type and dates to and from the text they are stored as.
 */
#include "reports/PWKPrintOptions.h"

#include <cmath>

#include "platform/NumberParse.h"

std::string PWKPrintOptions::getRangeTypeAsString(int64_t rangeType) { return std::to_string(rangeType); }

void PWKPrintOptions::setRangeTypeWithString(std::string_view text) {
    // 1.9 reads as 1; a number too large for an integer is no 1 either.
    const double value = std::trunc(platform::parseLeadingNumber(text));
    rangeType = value == 1.0 ? DateRange : VisibleRecords;
}

std::string PWKPrintOptions::dateText(const std::optional<platform::Date>& date) {
    return date ? date->sqlDate() : std::string();
}

std::optional<platform::Date> PWKPrintOptions::dateFromText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    platform::Date date;
    // A text setSQLDate refuses gives none, not a partly set date.
    if (!date.setSQLDate(text)) return std::nullopt;
    return date;
}
