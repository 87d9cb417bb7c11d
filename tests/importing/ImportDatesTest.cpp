#include <gtest/gtest.h>

#include "importing/ImportDates.h"
#include "tests/importing/ImportFixtures.h"

using ImportSupport::parseImportDate;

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
