/*
 * Keeps a local date-time as a count of seconds since 1904-01-01, and converts between that count
 * and calendar fields through day counts relative to 1970-01-01. fields() splits the count into
 * year through second. compose() turns possibly out-of-range fields back into a count, carrying
 * months into years and adding days, hours, minutes and seconds as plain offsets. Every setter and
 * adding method reads the fields, changes one and recomposes. now() asks a replaceable provider
 * guarded by a mutex and falls back to the local clock, and fromSQL parses the text forms that
 * sqlDate and sqlDateTime write.
 */
#include "platform/Date.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace platform {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

constexpr int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // Rounds the quotient toward negative infinity: floorDiv(-1, 86400) is -1, so one second
    // before the epoch lands on the previous day, where plain division would give 0.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
constexpr int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Counts January and February as the last months of the previous year, so the leap day falls
    // at the end of the counted year and each 400-year era of 146097 days starts on 1 March.
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    // doy is the day of the year counted from 1 March: month 3 gives (153 * 0 + 2) / 5 = 0 and
    // month 4 gives (153 + 2) / 5 = 31, the length of March.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil: it shifts back to the March-based era count, recovers the year of
// the era, the day of the year and the month, then moves January and February into the following
// calendar year.
void civilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

// constexpr, so that Dates built during static initialisation in other files see it.
constexpr int64_t kEpochDays = daysFromCivil(1904, 1, 1);

// Function-local statics are built on first use, so now() and setNowProvider work even when called
// during the static initialisation of other files.
std::mutex& providerMutex() {
    static std::mutex m;
    return m;
}
std::function<Date()>& provider() {
    static std::function<Date()> p;
    return p;
}

Date systemNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // localtime_r applies the process time zone and is reentrant. tm_year counts from 1900 and
    // tm_mon from 0, hence the offsets below.
    localtime_r(&t, &tm);
    return Date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// Reads exactly `width` digits at text[pos].
bool readDigits(std::string_view text, size_t pos, size_t width, int& out) {
    // Refuses a field cut short by the end of the text, so callers need not check lengths first.
    if (pos + width > text.size()) return false;
    // from_chars alone would stop early at a non-digit or accept a leading minus, so every one of
    // the width characters is checked to be a digit first.
    for (size_t i = pos; i < pos + width; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    auto r = std::from_chars(text.data() + pos, text.data() + pos + width, out);
    return r.ec == std::errc();
}

}  // namespace

int64_t Date::compose(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second) {
    // Months carry into years first; the day then counts from the first of that month.
    int64_t m0 = month - 1;
    // Example: month 13 gives m0 12, which carries one year and leaves m0 0, January. Month 0
    // gives m0 -1, which takes one year off and leaves m0 11, December.
    year += floorDiv(m0, 12);
    m0 -= floorDiv(m0, 12) * 12;
    // The day is added as an offset, not checked: 2023-02-31 is 1 February plus 30 days, which is
    // 3 March.
    int64_t days = daysFromCivil(year, m0 + 1, 1) + (day - 1) - kEpochDays;
    return days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

Date::Fields Date::fields() const {
    int64_t days = floorDiv(seconds_, kSecondsPerDay);
    // rest is always 0 to 86399 because days was floored, so hour, minute and second come out in
    // range even before 1904.
    int64_t rest = seconds_ - days * kSecondsPerDay;
    Fields f{};
    civilFromDays(days + kEpochDays, f.year, f.month, f.day);
    f.hour = static_cast<int>(rest / 3600);
    f.minute = static_cast<int>(rest / 60 % 60);
    f.second = static_cast<int>(rest % 60);
    return f;
}

Date::Date(int year, int month, int day, int hour, int minute, int second)
    : seconds_(compose(year, month, day, hour, minute, second)) {}

Date Date::fromTotalSeconds(int64_t seconds) {
    Date d;
    d.seconds_ = seconds;
    return d;
}

Date Date::now() {
    std::function<Date()> p;
    {
        std::lock_guard<std::mutex> lock(providerMutex());
        // The provider is copied under the lock and called after the lock is released. A provider
        // that itself calls setNowProvider therefore does not deadlock, and a replacement made
        // meanwhile does not destroy the function being run.
        p = provider();
    }
    return p ? p() : systemNow();
}

int Date::year() const { return static_cast<int>(fields().year); }
int Date::month() const { return fields().month; }
int Date::day() const { return fields().day; }
int Date::hour() const { return fields().hour; }
int Date::minute() const { return fields().minute; }
int Date::second() const { return fields().second; }

int Date::dayOfWeek() const {
    // 1904-01-01 was a Friday (6).
    int64_t days = floorDiv(seconds_, kSecondsPerDay);
    // Example: day 0, 1904-01-01, gives (0 + 5) % 7 = 5, returned as 6. Day -6 gives a remainder
    // of -1, which the fix-up below turns into 6, returned as 7 (Saturday).
    int64_t w = (days + 5) % 7;
    if (w < 0) w += 7;
    return static_cast<int>(w) + 1;
}

int Date::dayOfYear() const {
    Fields f = fields();
    // Example: 2024-03-01 comes 31 + 29 days after 1 January in a leap year, so it is day 61.
    return static_cast<int>(daysFromCivil(f.year, f.month, f.day) - daysFromCivil(f.year, 1, 1)) + 1;
}

void Date::setFields(int year, int month, int day, int hour, int minute, int second) {
    seconds_ = compose(year, month, day, hour, minute, second);
}

// Each setter recomposes from the current fields. setMonth(2) on 31 January gives 3 March (2 March
// in a leap year), and setDay(0) gives the last day of the month before.
void Date::setYear(int v) { Fields f = fields(); seconds_ = compose(v, f.month, f.day, f.hour, f.minute, f.second); }
void Date::setMonth(int v) { Fields f = fields(); seconds_ = compose(f.year, v, f.day, f.hour, f.minute, f.second); }
void Date::setDay(int v) { Fields f = fields(); seconds_ = compose(f.year, f.month, v, f.hour, f.minute, f.second); }
void Date::setHour(int v) { Fields f = fields(); seconds_ = compose(f.year, f.month, f.day, v, f.minute, f.second); }
void Date::setMinute(int v) { Fields f = fields(); seconds_ = compose(f.year, f.month, f.day, f.hour, v, f.second); }
void Date::setSecond(int v) { Fields f = fields(); seconds_ = compose(f.year, f.month, f.day, f.hour, f.minute, v); }

Date Date::addingDays(int64_t days) const { return fromTotalSeconds(seconds_ + days * kSecondsPerDay); }

Date Date::addingMonths(int64_t months) const {
    Fields f = fields();
    // Months are added before the day is applied, so 31 January plus one month carries into early
    // March instead of clamping to the end of February.
    return fromTotalSeconds(compose(f.year, f.month + months, f.day, f.hour, f.minute, f.second));
}

Date Date::addingYears(int64_t years) const {
    Fields f = fields();
    // In the same way, 29 February plus one year becomes 1 March.
    return fromTotalSeconds(compose(f.year + years, f.month, f.day, f.hour, f.minute, f.second));
}

// Flooring keeps a time before 1904 on its own day, where truncating division would move it to the
// following midnight.
Date Date::startOfDay() const { return fromTotalSeconds(floorDiv(seconds_, kSecondsPerDay) * kSecondsPerDay); }
Date Date::noon() const { return startOfDay().addingSeconds(12 * 3600); }

std::string Date::sqlDate() const {
    Fields f = fields();
    char buf[32];
    // The padding writes years below 1000 with leading zeros, such as "0999"; longer years print
    // in full.
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d", static_cast<long long>(f.year), f.month, f.day);
    return buf;
}

std::string Date::sqlDateTime() const {
    Fields f = fields();
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(f.year), f.month,
                  f.day, f.hour, f.minute, f.second);
    return buf;
}

std::optional<Date> Date::fromSQL(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Only spaces are trimmed above, so a tab or newline around the text refuses it. Hour, minute
    // and second stay 0 for a date given alone.
    int y, mo, d, h = 0, mi = 0, s = 0;
    // The length test comes first because text[4] and text[7] are read directly.
    if (text.size() < 10 || !readDigits(text, 0, 4, y) || text[4] != '-' || !readDigits(text, 5, 2, mo) ||
        text[7] != '-' || !readDigits(text, 8, 2, d))
        return std::nullopt;
    // Unlike the setters, text that names a day that does not exist, such as 2023-02-29, is
    // refused rather than carried.
    if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo)) return std::nullopt;
    if (text.size() > 10) {
        if (text[10] != ' ' && text[10] != 'T') return std::nullopt;
        size_t p = 11;
        // The p + 2 test keeps text[p + 2] inside the text. "2024-05-01 12:00" with no seconds is
        // accepted, with seconds 0.
        if (!readDigits(text, p, 2, h) || p + 2 >= text.size() || text[p + 2] != ':' ||
            !readDigits(text, p + 3, 2, mi))
            return std::nullopt;
        p += 5;
        if (p < text.size()) {
            if (text[p] != ':' || !readDigits(text, p + 1, 2, s)) return std::nullopt;
            p += 3;
            // Fractions of a second are accepted and dropped.
            if (p < text.size()) {
                if (text[p] != '.') return std::nullopt;
                for (size_t i = p + 1; i < text.size(); ++i)
                    if (text[i] < '0' || text[i] > '9') return std::nullopt;
            }
        }
        // Hour, minute and second are range-checked only here, because a date without a time
        // leaves them at 0.
        if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    }
    return Date(y, mo, d, h, mi, s);
}

bool Date::setSQLDate(std::string_view text) {
    auto d = fromSQL(text);
    // On failure the date is left unchanged. On success, startOfDay drops any time the text
    // carried, so "2024-05-01 12:00:00" sets midnight.
    if (!d) return false;
    *this = d->startOfDay();
    return true;
}

bool Date::setSQLDateTime(std::string_view text) {
    auto d = fromSQL(text);
    if (!d) return false;
    *this = *d;
    return true;
}

// For example, 1900 is not a leap year and 2000 is.
bool Date::isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int Date::daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 gives 0.
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

void setNowProvider(std::function<Date()> p) {
    std::lock_guard<std::mutex> lock(providerMutex());
    provider() = std::move(p);
}

ScopedNow::ScopedNow(const Date& now) {
    // The lambda holds its own copy of the date, so the caller's Date object need not outlive this
    // one.
    setNowProvider([now] { return now; });
}

// Resets to the system clock, not to any provider set before this object, so when nested ScopedNow
// objects end, the outer one's date is not restored.
ScopedNow::~ScopedNow() { setNowProvider(nullptr); }

}  // namespace platform
