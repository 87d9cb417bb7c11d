/*
 * Formats a Date as SQL date-time text and quotes SQL identifiers.
 */
#include "platform/Sqlite.h"

namespace platform {

// Fills exactly 19 characters, YYYY-MM-DD HH:MM:SS, with no terminator. It writes nothing and
// returns false when the year falls outside 0 to 9999. Zero seconds traces to era 4, doy 306 and
// mp 10, which gives 1904-01-01 00:00:00.
bool sqlDateTimeText(const Date& date, char (&text)[19]) {
    // Days and seconds from 1904-01-01 00:00:00, the dates' epoch, then the civil date of that day.
    int64_t seconds = date.totalSeconds();
    int64_t days = seconds / 86400;
    int64_t secondOfDay = seconds % 86400;
    // Division truncates toward zero, so a negative time is moved into the previous day. For -1
    // second, days becomes -1 and secondOfDay 86399, which gives 1903-12-31 23:59:59.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    // Days since 0000-03-01; 1904-01-01 is day -24107 counted from 1970-01-01.
    int64_t z = days - 24107 + 719468;
    // era counts 400-year blocks from the start date, and it is floored so that negative day
    // numbers land in the block before.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int day = int(doy - (153 * mp + 2) / 5 + 1);
    int month = int(mp < 10 ? mp + 3 : mp - 9);
    int64_t year = yoe + era * 400 + (month <= 2);
    if (year < 0 || year > 9999) return false;
    auto put = [&text](int at, int number, int digits) {
        for (int i = digits - 1; i >= 0; --i, number /= 10) text[at + i] = char('0' + number % 10);
    };
    put(0, int(year), 4);
    text[4] = '-';
    put(5, month, 2);
    text[7] = '-';
    put(8, day, 2);
    text[10] = ' ';
    put(11, int(secondOfDay / 3600), 2);
    text[13] = ':';
    put(14, int(secondOfDay / 60 % 60), 2);
    text[16] = ':';
    put(17, int(secondOfDay % 60), 2);
    return true;
}

// Wraps the name in double quotes and doubles each quote inside, so a"b becomes "a""b".
std::string quoteIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

}  // namespace platform
