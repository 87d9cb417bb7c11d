#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A local date and time without a zone, to the second. Internally the number of
// seconds since 1904-01-01 00:00:00 (totalSeconds). Setting a field to a value
// outside its range carries into the neighbouring fields and never clamps:
// day 0 is the last day of the previous month, 31 February is 3 March (2 March
// in a leap year), month 13 is January of the next year.
class Date {
public:
    // 1904-01-01 00:00:00.
    Date() = default;
    Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    static Date fromTotalSeconds(int64_t seconds);
    // The current local date and time, from the clock (see setNowProvider).
    static Date now();

    // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" (a "T" between is accepted too).
    static std::optional<Date> fromSQL(std::string_view text);

    int year() const;
    int month() const;   // 1-12
    int day() const;     // 1-31
    int hour() const;    // 0-23
    int minute() const;  // 0-59
    int second() const;  // 0-59
    int dayOfWeek() const;  // 1 Sunday ... 7 Saturday
    int dayOfYear() const;  // 1-366
    int64_t totalSeconds() const { return seconds_; }

    // Field setters that carry (see the class comment).
    void setYear(int year);
    void setMonth(int month);
    void setDay(int day);
    void setHour(int hour);
    void setMinute(int minute);
    void setSecond(int second);
    void setTotalSeconds(int64_t seconds) { seconds_ = seconds; }
    // Sets every field at once, carrying as the single setters do.
    void setFields(int year, int month, int day, int hour, int minute, int second);

    // Carrying arithmetic on copies.
    Date addingDays(int64_t days) const;
    Date addingMonths(int64_t months) const;
    Date addingYears(int64_t years) const;
    Date addingSeconds(int64_t seconds) const { return fromTotalSeconds(seconds_ + seconds); }

    // The same day at 00:00:00 and at 12:00:00.
    Date startOfDay() const;
    Date noon() const;

    std::string sqlDate() const;      // "2024-05-01"
    std::string sqlDateTime() const;  // "2024-05-01 12:00:00"
    // Sets the date from SQL date or date-time text; false (unchanged) when the text is not one.
    bool setSQLDate(std::string_view text);
    bool setSQLDateTime(std::string_view text);

    bool sameDay(const Date& other) const { return seconds_ / 86400 == other.seconds_ / 86400; }

    auto operator<=>(const Date&) const = default;

    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);

private:
    struct Fields {
        int64_t year;
        int month, day, hour, minute, second;
    };
    Fields fields() const;
    static int64_t compose(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second);

    int64_t seconds_ = 0;
};

// The source of "now". Tests replace it to set today; a null provider restores the system clock.
void setNowProvider(std::function<Date()> provider);

// Sets a fixed "now" for the lifetime of the object (tests).
class ScopedNow {
public:
    explicit ScopedNow(const Date& now);
    ~ScopedNow();
    ScopedNow(const ScopedNow&) = delete;
    ScopedNow& operator=(const ScopedNow&) = delete;
};

}  // namespace platform
