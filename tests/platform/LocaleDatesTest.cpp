/*
 * Checks date text that depends on the locale: the short, abbreviated and long date forms, the
 * short time form and the field order of the short date. It also checks parseLocaleDate, which
 * reads those forms, SQL forms and several loose variants back into a Date, or returns none.
 * German cases skip when that locale is not installed. Parsing runs under ScopedNow, whose fixed
 * year sets the window for two-digit years.
 */
#include <gtest/gtest.h>

#include "platform/LocaleDates.h"

using namespace platform;

namespace {

// named returns null when a locale is missing; en_US is required here, so a missing one is a
// failure rather than a skip.
std::shared_ptr<const Locale> english() {
    auto locale = Locale::named("en_US.UTF-8");
    EXPECT_NE(locale, nullptr);
    return locale;
}

// Prints a parse result as SQL date-time text, or none when parsing failed, so expected and actual
// compare as text.
std::string show(const std::optional<Date>& d) { return d ? d->sqlDateTime() : "none"; }

// The samples cover a leap day, midnight, noon, an evening hour, and a one-digit month and day.
// All have zero seconds, which the short time form leaves out.
std::vector<Date> samples() {
    return {Date(2026, 12, 14, 9, 30), Date(2024, 2, 29, 21, 5), Date(2000, 1, 1, 0, 0), Date(1999, 12, 31, 12, 0),
            Date(2026, 5, 3, 12, 59)};
}

}  // namespace

TEST(LocaleDatesText, EnglishForms) {
    auto en = english();
    Date date(2026, 12, 14, 9, 30, 15);
    EXPECT_EQ(shortDateText(date, *en), "12/14/2026");
    EXPECT_EQ(abbreviatedDateText(date, *en), "Dec 14, 2026");
    EXPECT_EQ(longDateText(date, *en), "Monday, December 14, 2026");
    EXPECT_EQ(shortDateText(Date(2026, 5, 3), *en), "05/03/2026");
    EXPECT_EQ(abbreviatedDateText(Date(2026, 5, 3), *en), "May 3, 2026");

    struct Case {
        int hour, minute;
        const char* text;
    } times[] = {{9, 30, "9:30 AM"}, {21, 5, "9:05 PM"}, {0, 0, "12:00 AM"}, {12, 0, "12:00 PM"}};
    // Every time here has 59 seconds, which the short form drops; hours 0 and 12 both show as 12,
    // with AM or PM.
    for (const auto& c : times) EXPECT_EQ(shortTimeText(Date(2026, 1, 1, c.hour, c.minute, 59), *en), c.text);

    // The overloads without a locale use the current one (en_US in tests).
    EXPECT_EQ(longDateText(date), "Monday, December 14, 2026");
    EXPECT_EQ(shortTimeText(date), "9:30 AM");
}

TEST(LocaleDatesText, GermanForms) {
    auto de = Locale::named("de_DE.UTF-8");
    if (!de) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    Date date(2026, 12, 14, 9, 30);
    EXPECT_EQ(shortDateText(date, *de), "14.12.2026");
    EXPECT_EQ(abbreviatedDateText(date, *de), "14. Dez 2026");
    EXPECT_EQ(longDateText(date, *de), "Montag, 14. Dezember 2026");
    EXPECT_EQ(shortTimeText(date, *de), "09:30");
    ScopedLocale scoped(de);
    EXPECT_EQ(shortDateText(date), "14.12.2026");
}

TEST(LocaleDatesText, FieldOrderOfTheShortDate) {
    struct Case {
        const char* locale;
        const char* order;
    } cases[] = {{"en_US.UTF-8", "mdy"}, {"de_DE.UTF-8", "dmy"}, {"C", "mdy"}};
    std::string missing;
    // Missing locales are collected, and the skip comes only after the installed ones are checked,
    // so one missing locale does not hide the others' results.
    for (const Case& c : cases) {
        auto locale = Locale::named(c.locale);
        if (!locale) {
            missing += std::string(missing.empty() ? "" : ", ") + c.locale;
            continue;
        }
        EXPECT_EQ(dateFieldOrder(*locale), c.order) << c.locale;
    }
    if (!missing.empty()) GTEST_SKIP() << "locale not installed: " << missing;
}

TEST(LocaleDatesParse, EnglishTexts) {
    // With now fixed in 2026, two-digit years fall between 2026 - 80 = 1946 and 2026 + 19 = 2045,
    // so 46 reads as 1946 and 45 as 2045.
    ScopedNow now(Date(2026, 6, 15, 10, 0));
    auto en = english();
    // The rejected texts include an out-of-range month or day, 29 February of a non-leap year,
    // missing or extra fields, a three- or five-digit year, and out-of-range or mixed times. They
    // also include unknown or doubled month names, and trailing words or bytes.
    struct Case {
        const char* text;
        const char* expected;  // SQL date-time, or nullptr when it is no date
    } cases[] = {
        {"12/14/2026", "2026-12-14 00:00:00"},
        {" 12/14/2026 ", "2026-12-14 00:00:00"},
        {"12/14/26", "2026-12-14 00:00:00"},
        {"1/5/99", "1999-01-05 00:00:00"},
        {"1/5/46", "1946-01-05 00:00:00"},  // two-digit years: 80 back, 19 ahead of 2026
        {"1/5/45", "2045-01-05 00:00:00"},
        {"12-14-2026", "2026-12-14 00:00:00"},
        {"12.14.2026", "2026-12-14 00:00:00"},
        {"2/29/2024", "2024-02-29 00:00:00"},
        {"2026-12-14", "2026-12-14 00:00:00"},
        {"2026-12-14 09:30:15", "2026-12-14 09:30:15"},
        {"2026-12-14T09:30", "2026-12-14 09:30:00"},
        {"12/14/2026 9:30 PM", "2026-12-14 21:30:00"},
        {"12/14/2026 9:30pm", "2026-12-14 21:30:00"},
        {"12/14/2026 12:00 AM", "2026-12-14 00:00:00"},
        {"12/14/2026 12:10 p.m.", "2026-12-14 12:10:00"},
        {"12/14/2026 21:30", "2026-12-14 21:30:00"},
        {"Dec 14, 2026", "2026-12-14 00:00:00"},
        {"december 14 2026", "2026-12-14 00:00:00"},
        {"Monday, December 14, 2026", "2026-12-14 00:00:00"},
        {"Mon, Dec. 14, 2026 9:30 AM", "2026-12-14 09:30:00"},
        {"14-Dec-2026", "2026-12-14 00:00:00"},
        {"Monday, 12/14/2026", "2026-12-14 00:00:00"},
        {"", nullptr},
        {"abc", nullptr},
        {"13/14/2026", nullptr},
        {"0/14/2026", nullptr},
        {"2/30/2026", nullptr},
        {"2/29/2025", nullptr},
        {"12/14", nullptr},
        {"5", nullptr},
        {"1/2/3/4", nullptr},
        {"12//14/2026", nullptr},
        {"-12/14/2026", nullptr},
        {"1/15/205", nullptr},
        {"12/14/12345", nullptr},
        {"12/14/2026 25:00", nullptr},
        {"12/14/2026 13:00 PM", nullptr},
        {"12/14/2026 9:60", nullptr},
        {"12/14/2026 9:30 XM", nullptr},
        {"12/14/2026 extra", nullptr},
        {"Dec 14", nullptr},
        {"Dec Jan 14 2026", nullptr},
        {"Foo 14, 2026", nullptr},
        {"12/14/2026\xFF", nullptr},
    };
    for (const auto& c : cases) {
        auto parsed = parseLocaleDate(c.text, *en);
        EXPECT_EQ(show(parsed), c.expected ? c.expected : "none") << "\"" << c.text << "\"";
    }
    EXPECT_EQ(show(parseLocaleDate("7/4/2026")), "2026-07-04 00:00:00");  // the current locale
}

TEST(LocaleDatesParse, GermanTexts) {
    auto de = Locale::named("de_DE.UTF-8");
    if (!de) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    ScopedNow now(Date(2026, 6, 15, 10, 0));
    // The day comes first here, so 12/14/2026 has no month 14, and 31.4 fails because April has 30
    // days.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"14.12.2026", "2026-12-14 00:00:00"},
        {"14.12.26", "2026-12-14 00:00:00"},
        {"3.5.2026", "2026-05-03 00:00:00"},
        {"2026-12-14", "2026-12-14 00:00:00"},
        {"14. Dezember 2026", "2026-12-14 00:00:00"},
        {"Montag, 14. Dez 2026", "2026-12-14 00:00:00"},
        {"14.12.2026 21:30", "2026-12-14 21:30:00"},
        {"12/14/2026", nullptr},  // day first here
        {"31.4.2026", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(parseLocaleDate(c.text, *de)), c.expected ? c.expected : "none") << "\"" << c.text << "\"";
}

TEST(LocaleDatesParse, EveryWrittenFormReadsBack) {
    ScopedNow now(Date(2026, 6, 15, 10, 0));
    std::vector<std::shared_ptr<const Locale>> locales = {english(), Locale::named("C")};
    auto de = Locale::named("de_DE.UTF-8");
    if (de) locales.push_back(de);
    for (const auto& locale : locales) {
        for (const Date& date : samples()) {
            // Each date-only form must read back as midnight of the same day.
            std::string day = date.sqlDate() + " 00:00:00";
            for (const std::string& text :
                 {shortDateText(date, *locale), abbreviatedDateText(date, *locale), longDateText(date, *locale)})
                EXPECT_EQ(show(parseLocaleDate(text, *locale)), day) << text << " in \"" << locale->name() << "\"";
            // With the time added, the whole date-time must come back, which holds because every
            // sample has zero seconds.
            std::string withTime = shortDateText(date, *locale) + " " + shortTimeText(date, *locale);
            EXPECT_EQ(show(parseLocaleDate(withTime, *locale)), date.sqlDateTime())
                << withTime << " in \"" << locale->name() << "\"";
        }
    }
    // The skip is reported only after English and C have been checked.
    if (!de) GTEST_SKIP() << "de_DE.UTF-8 is not installed: its forms were not tried";
}
