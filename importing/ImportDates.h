#pragma once

#include <optional>
#include <string_view>

#include "platform/Date.h"

// The dates every import reader reads, by fixed rules that do not depend on the user's locale, so a file reads
// the same on every machine.
//
// Accepted, with blanks around the text:
// - ISO: "2014-03-02", and with a time "2014-03-02 10:30" or "2014-03-02T10:30:15" (platform::Date::fromSQL);
// - month, day and year, in this order, separated by "/", "-" or "." (one separator throughout): "3/2/2014",
//   "03-02-14". A year of four digits is taken as written (from 1000); one or two digits below 70 are 2000 onwards, 70 to
//   99 are 1900s. Optionally followed, after blanks, by a time "H:MM" or "H:MM:SS" and an "AM" or "PM" mark.
// Every month and day is checked against the calendar: 2/30/2020 is no date. Without a time the result is at
// 00:00:00. Anything else gives none; nothing raises.
//
// QIF files have rules of their own on top of these (FileFormatQIF::Document::tryExtendedParseDate).
namespace ImportSupport {

std::optional<platform::Date> parseImportDate(std::string_view text);

// The year of a date written with one or two digits: below 70 is 2000 plus the value, else 1900 plus it.
constexpr int yearFromTwoDigits(int value) { return value < 70 ? 2000 + value : 1900 + value; }

// Whether the day exists in that month of that year.
bool isCalendarDate(int year, int month, int day);

}  // namespace ImportSupport
