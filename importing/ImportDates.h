#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "importing/ImportChoice.h"
#include "platform/Date.h"

// The dates every import reader reads, and the one order of day and month a whole file is read in.
//
// Written dates, with blanks around the text (readWrittenDate):
// - ISO: "2014-03-02", and with a time "2014-03-02 10:30" or "2014-03-02T10:30:15" (platform::Date::fromSQL); its
//   fields are fixed whatever the file's order;
// - two numbers of one or two digits for day and month and a year, separated by "/", "-" or "." (one separator
//   throughout): "3/2/2014", "03-02-14", "15.01.2020". A year of four digits is taken as written (from 1000); one or two
//   digits below 70 are 2000 onwards, 70 to 99 are 1900s. Optionally followed, after blanks, by a time "H:MM" or
//   "H:MM:SS" and an "AM" or "PM" mark.
// Which of the two numbers is the month is the file's order (dateIn). Every month and day is checked against the
// calendar: 2/30/2020 is no date in either order. Without a time the result is at 00:00:00. parseImportDate reads
// month first. QIF files have written forms of their own on top of these (FileFormatQIF::Document).
//
// DateOrderChoice decides the order of a file from all of its dates before any is converted: a first number above 12
// (and a second that can be a month) anywhere means day first; a second number above 12 means month first. When
// nothing decides, or the file holds both, the locale's order is used (day first where the locale's short date puts
// the day before the month, as de_DE does; month first otherwise), and the note names it when a date of the file
// would have read differently in the other order. A date that reads only in the order not chosen contradicts it.
// Nothing here raises.
namespace ImportSupport {

enum class DateOrder { MonthFirst, DayFirst };

// A date as written, before the file's order is known.
struct WrittenDate {
    int first = 0;   // the month or the day
    int second = 0;  // the other one
    int year = 0;    // in full
    int hour = 0, minute = 0, seconds = 0;
    bool fixed = false;  // ISO: first is the month whatever the order
};

// Texts of the result list.
inline constexpr std::string_view kDateUnexpected = "Date in unexpected format: ";
inline constexpr std::string_view kDateOtherOrder = "Date not in the file's order of day and month: ";
inline constexpr std::string_view kMonthFirstNote =
    "Dates were read with the month first (12/31/2024), the order of this computer's settings.";
inline constexpr std::string_view kDayFirstNote =
    "Dates were read with the day first (31/12/2024), the order of this computer's settings.";

std::optional<WrittenDate> readWrittenDate(std::string_view text);
// The date in that order; none when it is no calendar date so.
std::optional<platform::Date> dateIn(const WrittenDate& written, DateOrder order);
// The shared forms read month first.
std::optional<platform::Date> parseImportDate(std::string_view text);

// The year of a date written with one or two digits: below 70 is 2000 plus the value, else 1900 plus it.
constexpr int yearFromTwoDigits(int value) { return value < 70 ? 2000 + value : 1900 + value; }

// Whether the day exists in that month of that year.
bool isCalendarDate(int year, int month, int day);

// The order of the user's locale (platform::Locale::current()).
DateOrder localeDateOrder();

class DateOrderChoice {
public:
    DateOrderChoice() : DateOrderChoice(localeDateOrder()) {}
    explicit DateOrderChoice(DateOrder localeOrder) : localeOrder_(localeOrder) {}

    // Counts one date of the file towards the decision.
    void add(const WrittenDate& written);
    // The file's order, once every date was added.
    DateOrder order() const;
    // The date in the file's order.
    std::optional<platform::Date> dateOf(const WrittenDate& written) const { return dateIn(written, order()); }
    // Whether a date that dateOf leaves out reads in the other order.
    bool contradicts(const WrittenDate& written) const;
    // The one text the result list gets about the order, or empty when the file's own dates decided it.
    std::string note() const;

private:
    DateOrder localeOrder_;
    TwoWayChoice choice_;  // the first reading is day first, the second month first
};

}  // namespace ImportSupport
