/*
 * Turns the text of a date into a WrittenDate, and then into a platform::Date once the order of
 * day and month is known. ISO text goes to platform::Date::fromSQL; any other text must be two
 * numbers of one or two digits, one repeated separator, a year and an optional time.
 * DateOrderChoice passes each non-ISO date to a TwoWayChoice whose first reading is day first.
 * Call order(), dateOf, contradicts and note only after every date of the file was added; before
 * that they answer from the dates seen so far.
 */
#include "importing/ImportDates.h"

#include <cctype>

#include "platform/LocaleDates.h"

namespace ImportSupport {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Reads 1 to maxDigits digits at pos; false when there is none or more than maxDigits.
bool readNumber(std::string_view text, size_t& pos, size_t maxDigits, int& value, size_t& digits) {
    size_t start = pos;
    value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        if (pos - start == maxDigits) return false;
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    digits = pos - start;
    return digits > 0;
}

// " H:MM[:SS] [AM|PM]" after the date; the whole rest of the text must be the time.
bool readTime(std::string_view rest, int& hour, int& minute, int& second) {
    size_t pos = 0, digits = 0;
    while (pos < rest.size() && isBlank(rest[pos])) ++pos;
    if (!readNumber(rest, pos, 2, hour, digits)) return false;
    if (pos >= rest.size() || rest[pos] != ':') return false;
    ++pos;
    if (!readNumber(rest, pos, 2, minute, digits) || digits != 2) return false;
    second = 0;
    if (pos < rest.size() && rest[pos] == ':') {
        ++pos;
        if (!readNumber(rest, pos, 2, second, digits) || digits != 2) return false;
    }
    while (pos < rest.size() && isBlank(rest[pos])) ++pos;
    std::string_view mark = rest.substr(pos);
    if (!mark.empty()) {
        // A mark must be exactly two letters with M second, so "A.M." and "AMX" fail.
        if (mark.size() != 2 || std::toupper(static_cast<unsigned char>(mark[1])) != 'M') return false;
        char half = static_cast<char>(std::toupper(static_cast<unsigned char>(mark[0])));
        if ((half != 'A' && half != 'P') || hour < 1 || hour > 12) return false;
        // With a mark, 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13; without one, the hour may
        // already be 0 to 23.
        hour = hour % 12 + (half == 'P' ? 12 : 0);
    }
    return hour <= 23 && minute <= 59 && second <= 59;
}

}  // namespace

bool isCalendarDate(int year, int month, int day) {
    return month >= 1 && month <= 12 && day >= 1 && day <= platform::Date::daysInMonth(year, month);
}

// Only spaces and tabs are trimmed. An ISO date is marked fixed, so no file order changes it.
std::optional<WrittenDate> readWrittenDate(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    if (auto iso = platform::Date::fromSQL(text)) {
        return WrittenDate{iso->month(), iso->day(), iso->year(), iso->hour(), iso->minute(), iso->second(), true};
    }

    size_t pos = 0, digits = 0;
    WrittenDate written;
    if (!readNumber(text, pos, 2, written.first, digits)) return std::nullopt;
    if (pos >= text.size() || (text[pos] != '/' && text[pos] != '-' && text[pos] != '.')) return std::nullopt;
    // Both separators must be the same character: "3/2-2014" fails.
    char separator = text[pos++];
    if (!readNumber(text, pos, 2, written.second, digits)) return std::nullopt;
    if (pos >= text.size() || text[pos] != separator) return std::nullopt;
    ++pos;
    // A four-digit year is written out ("0005" is no year of a bank statement); three digits name none.
    int year = 0;
    if (!readNumber(text, pos, 4, year, digits) || digits == 3 || (digits == 4 && year < 1000)) return std::nullopt;
    // One or two digits go through yearFromTwoDigits ("03-02-14" gives 2014, "1.1.75" gives 1975).
    // Five digits or more already failed in readNumber.
    written.year = digits <= 2 ? yearFromTwoDigits(year) : year;
    // Anything after the year must start with a blank and be a whole time: "3/2/2014x" and
    // "3/2/2014 10" both fail.
    if (pos < text.size()) {
        if (!isBlank(text[pos]) || !readTime(text.substr(pos), written.hour, written.minute, written.seconds)) {
            return std::nullopt;
        }
    }
    return written;
}

// A fixed date ignores order. first 3, second 2 gives March 2 month first and February 3 day
// first.
std::optional<platform::Date> dateIn(const WrittenDate& written, DateOrder order) {
    const bool monthFirst = written.fixed || order == DateOrder::MonthFirst;
    const int month = monthFirst ? written.first : written.second;
    const int day = monthFirst ? written.second : written.first;
    if (!isCalendarDate(written.year, month, day)) return std::nullopt;
    return platform::Date(written.year, month, day, written.hour, written.minute, written.seconds);
}

// "15/01/2020" gives none here, because 15 is no month.
std::optional<platform::Date> parseImportDate(std::string_view text) {
    std::optional<WrittenDate> written = readWrittenDate(text);
    if (!written) return std::nullopt;
    return dateIn(*written, DateOrder::MonthFirst);
}

// Only the first character of the locale's field order counts: 'd' means day first, anything else
// month first.
DateOrder localeDateOrder() {
    return platform::dateFieldOrder(*platform::Locale::current()).front() == 'd' ? DateOrder::DayFirst
                                                                                 : DateOrder::MonthFirst;
}

// 13/5/2020 fits day first alone; 5/6/2020 fits both orders but reads differently; 5/5/2020 reads
// alike; 2/30/2020 fits neither and counts for nothing.
void DateOrderChoice::add(const WrittenDate& written) {
    if (written.fixed) return;
    choice_.add(dateIn(written, DateOrder::DayFirst).has_value(), dateIn(written, DateOrder::MonthFirst).has_value(),
                written.first == written.second);
}

DateOrder DateOrderChoice::order() const {
    return choice_.usesFirst(localeOrder_ == DateOrder::DayFirst) ? DateOrder::DayFirst : DateOrder::MonthFirst;
}

// For dates that were added, a date that reads in one order alone counts for that order, so this
// holds only in a file that mixes the two orders. Example: the order is month first and 13/5/2020
// reads only day first.
bool DateOrderChoice::contradicts(const WrittenDate& written) const {
    const DateOrder other = order() == DateOrder::DayFirst ? DateOrder::MonthFirst : DateOrder::DayFirst;
    return !written.fixed && !dateOf(written) && dateIn(written, other).has_value();
}

// Empty when the file's own dates decided the order, or when no date would read differently.
std::string DateOrderChoice::note() const {
    if (!choice_.needsNote()) return {};
    return std::string(order() == DateOrder::DayFirst ? kDayFirstNote : kMonthFirstNote);
}

}  // namespace ImportSupport
