// Covers: reports/PWKPrintOptions.cpp, the stored text forms of the range type and the dates.
#include "reports/PWKPrintOptions.h"

#include <gtest/gtest.h>

// A default record has an empty title, range type 0, no dates and all three flags off; its from
// date stores as "" and its range type as "0".
TEST(PrintOptions, ANewRecordIsEmpty) {
    PWKPrintOptions options;
    EXPECT_EQ(options.title, "");
    EXPECT_EQ(options.rangeType, 0);
    EXPECT_FALSE(options.fromDate || options.toDate);
    EXPECT_FALSE(options.memoVisible || options.alternateRowColor || options.showBalance);
    EXPECT_EQ(options.getFromDateAsString(), "");
    EXPECT_EQ(options.getRangeTypeAsString(), "0");
}

TEST(PrintOptions, RangeTypeReadsOneOrZero) {
    // The text is read as a number and cut toward zero, and only a result of 1 is kept: "1.9", "
    // 1" and "1.5abc" give 1, while "0.99", "-0.5", "2", "1e300" and non-numbers give 0.
    const struct {
        const char* text;
        int64_t rangeType;
    } cases[] = {{"1", 1},  {"1.9", 1}, {" 1", 1},  {"1.5abc", 1}, {"0", 0},     {"2", 0},
                 {"-1", 0}, {"", 0},    {"abc", 0}, {"0.99", 0},   {"1e300", 0}, {"-0.5", 0}};
    for (const auto& c : cases) {
        PWKPrintOptions options;
        // Starting from 7 shows that every case overwrites the field, including those that read as
        // 0.
        options.rangeType = 7;
        options.setRangeTypeWithString(c.text);
        EXPECT_EQ(options.rangeType, c.rangeType) << '"' << c.text << '"';
    }
    EXPECT_EQ(PWKPrintOptions::getRangeTypeAsString(1), "1");
    EXPECT_EQ(PWKPrintOptions::getRangeTypeAsString(0), "0");
}

TEST(PrintOptions, DatesRoundTripThroughTheirSqlText) {
    // Only a real year-month-day date is kept: 2024-02-29 passes as a leap day, while a day-first
    // date, month 13 or a word stores nothing.
    const struct {
        const char* text;
        const char* stored;  // what is written back; "" for none
    } cases[] = {{"2026-12-14", "2026-12-14"}, {"2024-02-29", "2024-02-29"}, {"", ""},
                 {"14/12/2026", ""},           {"2026-13-01", ""},           {"yesterday", ""}};
    for (const auto& c : cases) {
        PWKPrintOptions options;
        options.setFromWithString(c.text);
        options.setToWithString(c.text);
        EXPECT_EQ(options.getFromDateAsString(), c.stored) << c.text;
        EXPECT_EQ(options.getToDateAsString(), c.stored) << c.text;
        // The from date is set only when a stored form is expected, so unreadable text leaves it
        // empty.
        EXPECT_EQ(options.fromDate.has_value(), *c.stored != '\0') << c.text;
    }
}
