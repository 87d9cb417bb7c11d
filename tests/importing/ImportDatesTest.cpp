/*
 * Checks the shared date reader. parseImportDate reads the fixed forms directly. readWrittenDate
 * keeps a date's fields unresolved, and dateIn resolves them in either field order.
 * DateOrderChoice settles one order per file from its dates and gives a note, and localeDateOrder
 * reads the order from a named locale. Dates are compared as text through importtest::show, cut to
 * their first ten characters where only the day matters.
 */
#include <gtest/gtest.h>

#include "importing/ImportDates.h"
#include "platform/Text.h"
#include "tests/importing/ImportFixtures.h"

using ImportSupport::parseImportDate;

// With no order given, these cases read month first: "31/12/2020" fails. Two-digit years up to 69
// fall in the 2000s and from 70 in the 1900s ("3.2.69" is 2069, "3/2/70" is 1970). "12:05 am"
// becomes hour 0, and 205, 0205 and 20155 are no years.
TEST(ImportDates, FormsTheReadersShare) {
    struct Case {
        const char* text;
        const char* expected;  // "none" when no date
    } cases[] = {
        {"2014-03-02", "2014-03-02 00:00:00"},
        {"  2014-03-02  ", "2014-03-02 00:00:00"},
        {"2014-03-02 10:30", "2014-03-02 10:30:00"},
        {"2014-03-02T10:30:15", "2014-03-02 10:30:15"},
        {"2014-02-30", "none"},
        {"3/2/2014", "2014-03-02 00:00:00"},
        {"03/02/2014", "2014-03-02 00:00:00"},
        {"3-2-14", "2014-03-02 00:00:00"},
        {"3.2.69", "2069-03-02 00:00:00"},
        {"3/2/70", "1970-03-02 00:00:00"},
        {"12/31/1999 11:05 PM", "1999-12-31 23:05:00"},
        {"12/31/1999 12:05 am", "1999-12-31 00:05:00"},
        {"12/31/1999 23:05:59", "1999-12-31 23:05:59"},
        {"2/29/2020", "2020-02-29 00:00:00"},
        // Days beyond their month, impossible fields and mixed forms are no dates.
        {"2/30/2020", "none"},
        {"2/29/2021", "none"},
        {"13/1/2020", "none"},
        {"0/1/2020", "none"},
        {"1/0/2020", "none"},
        {"31/12/2020", "none"},
        {"3/2-2014", "none"},
        {"1/15/205", "none"},
        {"1/15/0205", "none"},
        {"1/15/20155", "none"},
        {"12/31/1999 13:05 PM", "none"},
        {"12/31/1999 10:61", "none"},
        {"12/31/1999x", "none"},
        {"1/ 5'05", "none"},
        {"", "none"},
        {"yesterday", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(importtest::show(parseImportDate(c.text)), c.expected);
    }
}

// Each written date in both orders, month first and day first.
TEST(ImportDates, EachDateInBothOrders) {
    using ImportSupport::DateOrder;
    // monthFirst and dayFirst hold the day expected in each order, or "none".
    struct Case {
        const char* text;
        const char* monthFirst;
        const char* dayFirst;
    } cases[] = {
        {"3/2/2014", "2014-03-02", "2014-02-03"},
        {"15.01.2020", "none", "2020-01-15"},
        {"01/15/2020", "2020-01-15", "none"},
        {"31/12/99 10:30", "none", "1999-12-31"},
        {"2014-03-02", "2014-03-02", "2014-03-02"},  // ISO fields are fixed
        {"2/30/2020", "none", "none"},
        {"13/13/2020", "none", "none"},
    };
    // readWrittenDate succeeds for every text here, even "13/13/2020", so only dateIn decides
    // whether the fields make a date in a given order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<ImportSupport::WrittenDate> written = ImportSupport::readWrittenDate(c.text);
        ASSERT_TRUE(written);
        // substr(0, 10) keeps the day part of a date and leaves "none" whole, since it is shorter.
        EXPECT_EQ(importtest::show(ImportSupport::dateIn(*written, DateOrder::MonthFirst)).substr(0, 10), c.monthFirst);
        EXPECT_EQ(importtest::show(ImportSupport::dateIn(*written, DateOrder::DayFirst)).substr(0, 10), c.dayFirst);
    }
}

// The order a file's dates choose, with the locale's order beside them, and the note the result list gets.
TEST(ImportDates, OneOrderAFile) {
    using ImportSupport::DateOrder;
    // The note follows the same rule as amounts. A single "3/2/2014" reads both ways, and "15/2"
    // with "2/15" tie, so the locale's order is kept and noted. A date fitting only one order
    // decides without a note, and "3/3/2014" or an ISO date reads alike in both orders, so those
    // add no note.
    const std::string monthNote(ImportSupport::kMonthFirstNote), dayNote(ImportSupport::kDayFirstNote);
    struct Case {
        std::vector<const char*> dates;
        DateOrder locale;
        DateOrder chosen;
        std::string note;
    } cases[] = {
        {{"3/2/2014", "15/2/2014"}, DateOrder::MonthFirst, DateOrder::DayFirst, ""},
        {{"3/2/2014", "2/15/2014"}, DateOrder::DayFirst, DateOrder::MonthFirst, ""},
        {{"3/2/2014"}, DateOrder::MonthFirst, DateOrder::MonthFirst, monthNote},
        {{"3/2/2014"}, DateOrder::DayFirst, DateOrder::DayFirst, dayNote},
        {{"3/3/2014", "2014-05-01"}, DateOrder::DayFirst, DateOrder::DayFirst, ""},
        {{"15/2/2014", "2/15/2014"}, DateOrder::DayFirst, DateOrder::DayFirst, dayNote},
    };
    // Dereferencing assumes every case date is a written date, which holds for these texts.
    for (const Case& c : cases) {
        ImportSupport::DateOrderChoice choice(c.locale);
        for (const char* date : c.dates) choice.add(*ImportSupport::readWrittenDate(date));
        EXPECT_EQ(choice.order(), c.chosen) << testing::PrintToString(c.dates);
        EXPECT_EQ(choice.note(), c.note) << testing::PrintToString(c.dates);
    }
    // Day first chosen: "2/15/2014" contradicts it, "2/30/2014" is no date either way.
    ImportSupport::DateOrderChoice dayFirst(DateOrder::DayFirst);
    // No dates were added, so the choice keeps day first. contradicts is true for a date that
    // reads only in the other order, and false for one that is no date in either order.
    EXPECT_TRUE(dayFirst.contradicts(*ImportSupport::readWrittenDate("2/15/2014")));
    EXPECT_FALSE(dayFirst.contradicts(*ImportSupport::readWrittenDate("2/30/2014")));
}

// The locale's order comes from its short date.
TEST(ImportDates, TheLocaleGivesTheOrder) {
    using ImportSupport::DateOrder;
    // Collects missing locale names so the installed locale is still checked before the skip at
    // the end.
    std::string missing;
    for (const auto& [name, order] :
         {std::pair{"en_US.UTF-8", DateOrder::MonthFirst}, std::pair{"de_DE.UTF-8", DateOrder::DayFirst}}) {
        auto locale = platform::Locale::named(name);
        if (!locale) {
            missing += std::string(missing.empty() ? "" : ", ") + name;
            continue;
        }
        platform::ScopedLocale scoped(locale);
        // Both localeDateOrder and a default DateOrderChoice must follow the locale that scoped
        // makes current.
        EXPECT_EQ(ImportSupport::localeDateOrder(), order) << name;
        EXPECT_EQ(ImportSupport::DateOrderChoice().order(), order) << name;
    }
    if (!missing.empty()) GTEST_SKIP() << "locale not installed: " << missing;
}
