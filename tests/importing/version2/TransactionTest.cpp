/*
 * Tests a transaction built from one tab-separated row of up to ten fields: ID, date, description,
 * amount, posted mark, memo, confirmed mark, category, split ID and split mark. Valid and
 * problem() report the first field that did not fit, yet later fields are still read. The tests
 * also cover the split checks, setting a reference number and the date an empty transaction gives.
 */
#include "importing/version2/Transaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Text.h"

using FileFormatV2::Transaction;
using platform::Currency;
using platform::Date;

namespace {

// A row as the document holds it: fields separated by tabs.
Transaction rowOf(std::string_view line) {
    // Empty fields between tabs and after a trailing tab are kept, so they are judged as missing
    // and not skipped.
    std::vector<std::string> parts = platform::text::split(line, "\t");
    std::vector<std::string_view> fields(parts.begin(), parts.end());
    return Transaction(fields);
}

}  // namespace

TEST(V2Transaction, ReadsAWholeRow) {
    // -12.34 becomes raw -123400 and category "3.9" is truncated to 3. A nonzero split ID with
    // split mark 1 makes a split parent.
    Transaction row = rowOf("101\t2009-07-14\tGrocery\t-12.34\t1\tweekly\t0\t3.9\t7\t1");
    EXPECT_TRUE(row.Valid);
    EXPECT_EQ(row.problem(), "");
    EXPECT_EQ(row.transID, "101");
    EXPECT_EQ(row.GetDate().sqlDateTime(), "2009-07-14 00:00:00");
    EXPECT_EQ(row.description, "Grocery");
    EXPECT_EQ(row.amount, Currency::fromRaw(-123400));
    EXPECT_TRUE(row.checked);
    EXPECT_EQ(row.memo, "weekly");
    EXPECT_FALSE(row.confirmed);
    EXPECT_EQ(row.category, 3);
    EXPECT_EQ(row.splitID, 7);
    EXPECT_TRUE(row.isSplitParent());
    EXPECT_FALSE(row.isSplitPart());
}

TEST(V2Transaction, AShortRowKeepsTheDefaults) {
    Transaction row = rowOf("EFT\t2004-03-15");
    EXPECT_TRUE(row.Valid);
    EXPECT_EQ(row.amount, Currency());
    EXPECT_EQ(row.description, "");
    EXPECT_EQ(row.memo, "");
    EXPECT_FALSE(row.checked);
    // A row too short to hold a confirmed mark counts as confirmed, while posted defaults to
    // false.
    EXPECT_TRUE(row.confirmed);
    EXPECT_EQ(row.category, 0);
}

TEST(V2Transaction, JudgesEachField) {
    // A date must be YYYY-MM-DD with two-digit parts and a real day. An empty date field and an
    // absent one both read as missing. The largest amount accepted is 9007199254740991 raw units
    // and one more is refused, while blanks around the amount are allowed. Only the first problem
    // is named.
    const struct {
        const char* row;
        bool valid;
        const char* problem;  // the first field that did not fit
    } cases[] = {
        {"1\t2004-03-15\td\t12\t0\tm\t1\t0\t0\t0", true, ""},
        {"1\t2004-3-15\td\t12", false, "Date in unexpected format: 2004-3-15"},
        {"1\t2004/03/15\td\t12", false, "Date in unexpected format: 2004/03/15"},
        {"1\t2004-02-30\td\t12", false, "Date in unexpected format: 2004-02-30"},
        {"1\t2004-13-01\td\t12", false, "Date in unexpected format: 2004-13-01"},
        {"1\t\td\t12", false, "Date missing"},
        {"1", false, "Date missing"},
        {"1\t2004-03-15\td\ttwelve\t1", false, "Amount in unexpected format: twelve"},
        {"1\t2004-03-15\td\t1,5", false, "Amount in unexpected format: 1,5"},
        {"1\t2004-03-15\td\t1e300", false, "Amount in unexpected format: 1e300"},
        {"1\t2004-03-15\td\t9.007199254740991e11", true, ""},
        {"1\t2004-03-15\td\t9.007199254740992e11", false, "Amount in unexpected format: 9.007199254740992e11"},
        {"1\t2004-03-15\td\t 1.5e2 ", true, ""},
        {"1\t2004-03-15\td\t12\tyes", false, "Posted mark in unexpected format: yes"},
        {"1\t2004-03-15\td\t12\t0\tm\tword", false, "Confirmed mark in unexpected format: word"},
        {"1\t2004-03-15\td\t12\t0\tm\t", false, "Confirmed mark missing"},
        {"1\t2004-03-15\td\t12\t0\tm\t1\tcat", false, "Category in unexpected format: cat"},
        {"1\t2004-03-15\td\t12\t0\tm\t1\t0\tx", false, "Split ID in unexpected format: x"},
        {"1\t2004-03-15\td\t12\t0\tm\t1\t0\t0\t2", false, "Split mark in unexpected format: 2"},
        {"1\t2004-03-15\td\t12\t0\tm\t1\t0\t0\t0\textra", false, "More than 10 fields"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        Transaction row = rowOf(c.row);
        EXPECT_EQ(row.Valid, c.valid);
        EXPECT_EQ(row.problem(), c.problem);
    }
}

TEST(V2Transaction, ReadsTheFieldsAfterABadOne) {
    // The bad amount stays zero, but the fields after it are read, and "-3.9" is truncated toward
    // zero to -3.
    Transaction row = rowOf("1\t2004-03-15\td\tletters\t1\tmemo\t0\t-3.9\t0\t0");
    EXPECT_FALSE(row.Valid);
    EXPECT_EQ(row.amount, Currency());
    EXPECT_TRUE(row.checked);
    EXPECT_EQ(row.memo, "memo");
    EXPECT_FALSE(row.confirmed);
    EXPECT_EQ(row.category, -3);
    // A bad confirmed mark leaves the record unconfirmed.
    EXPECT_FALSE(rowOf("1\t2004-03-15\td\t1\t0\tm\tword").confirmed);
}

TEST(V2Transaction, SplitPartsAndNumbers) {
    // A part has a nonzero split ID and split mark 0.
    EXPECT_TRUE(rowOf("1\t2004-03-15\td\t1\t0\tm\t1\t0\t7\t0").isSplitPart());
    EXPECT_FALSE(rowOf("1\t2004-03-15\td\t1\t0\tm\t1\t0\t7\t1").isSplitPart());
    EXPECT_FALSE(rowOf("1\t2004-03-15\td\t1\t0\tm\t1\t0\t0\t0").isSplitPart());

    Transaction invalid = rowOf("1\tnot a date");
    EXPECT_FALSE(invalid.Valid);
    // Setting a reference number marks even an invalid row valid.
    invalid.SetRefNum(12345);
    EXPECT_TRUE(invalid.Valid);
    EXPECT_EQ(invalid.GetRefNum(), 12345);
    EXPECT_EQ(invalid.GetRefNumAsText(), "12345");
    // Without a date there is nothing to give.
    EXPECT_THROW(invalid.GetDate(), platform::NilObjectException);

    // ScopedNow fixes the current time, which an empty transaction gives as its date.
    platform::ScopedNow now(Date(2024, 3, 20, 9, 30, 0));
    Transaction empty;
    EXPECT_FALSE(empty.Valid);
    EXPECT_TRUE(empty.confirmed);
    EXPECT_EQ(empty.GetDate(), Date(2024, 3, 20, 9, 30, 0));
    // The date handed out is a copy.
    Date date = empty.GetDate();
    // Changing the copy leaves the transaction's own date at day 20.
    date.setDay(1);
    EXPECT_EQ(empty.GetDate().day(), 20);
}
