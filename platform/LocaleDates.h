#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Date.h"
#include "platform/Text.h"

namespace platform {

// Date and time text in the user's locale (LC_TIME of platform::Locale), made
// with glibc: the locale's own short date format (nl_langinfo D_FMT) and time
// format, and, since glibc has no medium or long date format, abbreviated and
// long forms built from the locale's field order and its month and weekday
// names, rendered with strftime_l.
//
//                 en_US                         de_DE
//   short         12/14/2026                    14.12.2026
//   abbreviated   Dec 14, 2026                  14. Dez 2026
//   long          Monday, December 14, 2026     Montag, 14. Dezember 2026
//   short time    9:30 AM                       09:30
//
// Locales that write the year first get "2026 Dec 14" and "Monday, 2026 December
// 14"; those with an ISO short date ("2026-12-14") write words day first; where
// month names are numbers ("12月") the short date is the abbreviated form and the
// long form adds the weekday after it.
std::string shortDateText(const Date& date);
std::string shortDateText(const Date& date, const Locale& locale);
std::string abbreviatedDateText(const Date& date);
std::string abbreviatedDateText(const Date& date, const Locale& locale);
std::string longDateText(const Date& date);
std::string longDateText(const Date& date, const Locale& locale);
// Hours and minutes in the locale's time format, without seconds and without a
// leading zero on a 12-hour clock.
std::string shortTimeText(const Date& date);
std::string shortTimeText(const Date& date, const Locale& locale);

// The order of day ('d'), month ('m') and year ('y') in the locale's short date: "mdy" for en_US, "dmy" for de_DE,
// "ymd" for an ISO short date; "mdy" when the locale's format names no such three fields.
std::string dateFieldOrder(const Locale& locale);

// Reads a date written in the locale's ways; nullopt when the text is not a date.
// Accepted, with blanks around the parts:
// - three numbers separated by "/", "-", "." (or the separators of the locale's
//   short date), in the locale's day, month and year order; a first number of
//   four digits is a year and starts year-month-day, so "2026-12-14" reads anywhere;
// - a month name or abbreviation of the locale (any letter case, a trailing "."
//   optional) with the day and the year, in any order the forms above write;
// - in both, a weekday name of the locale, which is not checked against the date;
// - optionally followed by a time: hours and minutes, optional seconds, and the
//   locale's AM/PM mark (or "AM"/"PM") for a 12-hour time; "T" may stand between.
// Years of four digits are taken as written; one or two digits name the year
// within 80 years before and 19 after the current one (Date::now()). Months and
// days are checked against the calendar: 2/30/2026 is no date. Without a time
// the result is at 00:00:00.
std::optional<Date> parseLocaleDate(std::string_view text);
std::optional<Date> parseLocaleDate(std::string_view text, const Locale& locale);

}  // namespace platform
