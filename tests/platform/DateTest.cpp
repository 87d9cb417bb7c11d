/*
 * Checks the calendar rules of Date. Field setters and the adding methods roll an overflowing,
 * zero or negative value into the next unit instead of clamping it. Weekdays count from Sunday,
 * SQL text is parsed and printed, seconds are counted from 1904-01-01, and the clock can be
 * injected. Each table row starts from parsed SQL text, changes one field and compares the printed
 * result.
 */
#include <gtest/gtest.h>

#include "platform/Date.h"

using namespace platform;

TEST(Date, FieldSettersCarryAndNeverClamp) {
    // One row per setter call: the letter picks the field, and n stands for minutes because m is
    // months.
    struct Case {
        const char* start;  // SQL date-time
        char field;         // y m d h n s
        int value;
        const char* expected;
    } cases[] = {
        {"2023-01-31 12:00:00", 'm', 2, "2023-03-03 12:00:00"},   // 31 Feb 2023 -> 3 March
        {"2024-01-31 12:00:00", 'm', 2, "2024-03-02 12:00:00"},   // leap year -> 2 March
        {"2024-05-15 00:00:00", 'd', 0, "2024-04-30 00:00:00"},   // day 0 = last day of previous month
        {"2024-03-15 00:00:00", 'd', 0, "2024-02-29 00:00:00"},
        {"2024-05-15 00:00:00", 'm', 13, "2025-01-15 00:00:00"},  // month 13 = January next year
        {"2024-05-15 00:00:00", 'm', 0, "2023-12-15 00:00:00"},
        {"2024-05-15 00:00:00", 'm', -1, "2023-11-15 00:00:00"},
        {"2024-12-31 00:00:00", 'd', 32, "2025-01-01 00:00:00"},
        {"2024-02-29 00:00:00", 'y', 2025, "2025-03-01 00:00:00"},
        {"2024-05-15 23:00:00", 'h', 25, "2024-05-16 01:00:00"},
        {"2024-05-15 00:00:00", 'n', -1, "2024-05-14 23:59:00"},
        {"2024-05-15 00:00:00", 's', 3600, "2024-05-15 01:00:00"},
    };
    for (const auto& c : cases) {
        // Dereferenced without a check, because every start text in the table is valid SQL text.
        Date d = *Date::fromSQL(c.start);
        switch (c.field) {
            case 'y': d.setYear(c.value); break;
            case 'm': d.setMonth(c.value); break;
            case 'd': d.setDay(c.value); break;
            case 'h': d.setHour(c.value); break;
            case 'n': d.setMinute(c.value); break;
            case 's': d.setSecond(c.value); break;
        }
        // The streamed start, field and value name the failing row, since the loop gives no row
        // number.
        EXPECT_EQ(d.sqlDateTime(), c.expected) << c.start << " " << c.field << "=" << c.value;
    }
}

TEST(Date, MonthArithmeticCarries) {
    // Excess days carry forward. 31 January plus one month is 31 February; 2023 has 28 days there,
    // so 3 days over gives 3 March, while 2024 has 29 and gives 2 March.
    EXPECT_EQ(Date(2023, 1, 31).addingMonths(1).sqlDate(), "2023-03-03");
    EXPECT_EQ(Date(2024, 1, 31).addingMonths(1).sqlDate(), "2024-03-02");
    EXPECT_EQ(Date(2024, 2, 29).addingYears(1).sqlDate(), "2025-03-01");
    // 30 November plus three months is 30 February 2025, 2 days past its 28, so 2 March.
    EXPECT_EQ(Date(2024, 11, 30).addingMonths(3).sqlDate(), "2025-03-02");
    EXPECT_EQ(Date(2024, 3, 1).addingDays(-1).sqlDate(), "2024-02-29");
    EXPECT_EQ(Date(1900, 3, 1).addingDays(-1).sqlDate(), "1900-02-28");  // 1900 is not leap
    EXPECT_EQ(Date(2000, 3, 1).addingDays(-1).sqlDate(), "2000-02-29");  // 2000 is
}

TEST(Date, DayOfWeekSundayIsOne) {
    struct Case {
        int y, m, d, dow;
    } cases[] = {
        {1904, 1, 1, 6}, {2024, 5, 5, 1}, {2024, 5, 11, 7}, {2000, 2, 29, 3}, {1899, 12, 31, 1}, {2026, 12, 14, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(Date(c.y, c.m, c.d).dayOfWeek(), c.dow) << c.y << "-" << c.m << "-" << c.d;
}

TEST(Date, SQLTextRoundTrips) {
    const char* texts[] = {"2024-05-01 12:00:00", "1904-01-01 00:00:00", "0999-12-31 23:59:59", "2400-02-29 06:07:08"};
    // Each text must print back unchanged, including a year below 1000, which keeps four digits.
    for (const char* t : texts) EXPECT_EQ(Date::fromSQL(t)->sqlDateTime(), t);
    EXPECT_EQ(Date::fromSQL("2024-05-01")->sqlDateTime(), "2024-05-01 00:00:00");
    EXPECT_EQ(Date::fromSQL("2024-05-01T08:30")->sqlDateTime(), "2024-05-01 08:30:00");
    EXPECT_EQ(Date::fromSQL("2024-05-01 08:30:00.250")->sqlDateTime(), "2024-05-01 08:30:00");
    EXPECT_EQ(Date(2024, 5, 1, 12).sqlDate(), "2024-05-01");
    // Rejected texts include an out-of-range month, 29 February of a non-leap year, unpadded
    // fields, hour 25, trailing text and words.
    for (const char* bad : {"", "2024-13-01", "2023-02-29", "2024-5-1", "2024-05-01 25:00:00", "2024-05-01x",
                            "yesterday"})
        EXPECT_FALSE(Date::fromSQL(bad).has_value()) << bad;
    Date d(2020, 1, 1);
    EXPECT_FALSE(d.setSQLDateTime("garbage"));
    EXPECT_EQ(d, Date(2020, 1, 1));
    // setSQLDate accepts a date-time text but keeps only its day, so the time becomes midnight.
    EXPECT_TRUE(d.setSQLDate("2021-06-07 10:00:00"));
    EXPECT_EQ(d.sqlDateTime(), "2021-06-07 00:00:00");
}

TEST(Date, TotalSecondsAndOrdering) {
    EXPECT_EQ(Date(1904, 1, 1).totalSeconds(), 0);
    // One day of 86400 seconds plus one second after the 1904 epoch gives 86401.
    EXPECT_EQ(Date(1904, 1, 2, 0, 0, 1).totalSeconds(), 86401);
    // Negative counts go before the epoch: -1 is the last second of 1903.
    EXPECT_EQ(Date::fromTotalSeconds(-1).sqlDateTime(), "1903-12-31 23:59:59");
    EXPECT_LT(Date(2024, 1, 1), Date(2024, 1, 1, 0, 0, 1));
    EXPECT_EQ(Date(2024, 5, 1, 17, 3).noon().sqlDateTime(), "2024-05-01 12:00:00");
    EXPECT_EQ(Date(2024, 12, 31).dayOfYear(), 366);
    EXPECT_TRUE(Date(2024, 1, 1, 1).sameDay(Date(2024, 1, 1, 23)));
}

TEST(Date, InjectableNow) {
    {
        // ScopedNow fixes Date::now() until the block ends; after that the real clock is back, and
        // it is checked only loosely by year.
        ScopedNow fixed(Date(2026, 12, 14, 9, 30));
        EXPECT_EQ(Date::now().sqlDateTime(), "2026-12-14 09:30:00");
    }
    EXPECT_GT(Date::now().year(), 2000);
}
