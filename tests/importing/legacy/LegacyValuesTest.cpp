/*
 * Tests the legacy value readers against real SQLite storage. The checks cover id and quote
 * formatting, the conversion of each storage class to text, integer, boolean, amount and date, the
 * amount range, texts kept in NUMERIC-affinity columns, independence from the process locale,
 * leading integers, `RowReader` problem reports and `DocumentException` messages. `RowFixture`
 * builds a one-table database for each test. `RowReader` then reads whichever row the test's
 * record set stands on and adds each unreadable or too-large value to the fixture's
 * `ReadProblems`, tagged with the row id. `NumericLocale` swaps the global numeric locale for one
 * scope and restores it on destruction.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "importing/legacy/common/ControllerBase.h"
#include "importing/legacy/common/DocumentException.h"
#include "importing/legacy/common/Values.h"
#include "tests/importing/legacy/LegacyDocuments.h"

using namespace LegacyDocument;
using platform::Currency;
using platform::SqlValue;
using legacytest::show;
using Texts = std::vector<std::string>;

// Only the omitting form turns id 0 into "", and negatives keep their sign in both forms.
// `cleanString` doubles single quotes, which is how a quote is written inside an SQL string
// literal: "o'b" becomes "o''b".
TEST(LegacyIds, PatternsOfStatements) {
    struct Case {
        int64_t id;
        const char* full;
        const char* omittingZero;
    } cases[] = {{42, "42", "42"}, {0, "0", ""}, {-1, "-1", "-1"}, {1234567, "1234567", "1234567"}};
    for (const Case& c : cases) {
        EXPECT_EQ(idToString(c.id), c.full) << c.id;
        EXPECT_EQ(idToStringOmittingZero(c.id), c.omittingZero) << c.id;
    }
    EXPECT_EQ(cleanString("o'b"), "o''b");
    EXPECT_EQ(cleanString("plain"), "plain");
}

// The cases show several rules. NULL and empty text read as "", 0, false and amount 0. Reals and
// numeric text truncate toward zero as integers, so 12.5 gives 12 and "-50.25" gives -50. Date
// text reads as integer 2014 from its leading digits and counts as true. Non-numeric text such as
// "true" is no amount at all, while empty text is amount 0. Only SQL date text yields a date, and
// a date without a time gets midnight.
TEST(LegacyValueReaders, ByStorageClass) {
    struct Case {
        SqlValue value;
        const char* text;
        int64_t integer;
        bool boolean;
        const char* currency;  // "none" when the value is no amount
        const char* date;
    } cases[] = {
        {SqlValue::null(), "", 0, false, "0", "none"},
        {SqlValue::integer(101), "101", 101, true, "101", "none"},
        {SqlValue::integer(0), "0", 0, false, "0", "none"},
        {SqlValue::real(12.5), "12.5", 12, true, "12.5", "none"},
        {SqlValue::real(0.1 + 0.2), "0.3", 0, true, "0.3", "none"},
        {SqlValue::text("-50.25"), "-50.25", -50, true, "-50.25", "none"},
        {SqlValue::text("true"), "true", 0, true, "none", "none"},
        {SqlValue::text("NO"), "NO", 0, false, "none", "none"},
        {SqlValue::text("YES"), "YES", 0, true, "none", "none"},
        {SqlValue::text(""), "", 0, false, "0", "none"},
        {SqlValue::text("2014-03-20"), "2014-03-20", 2014, true, "none", "2014-03-20 00:00:00"},
        {SqlValue::text("2014-03-20 10:30:00"), "2014-03-20 10:30:00", 2014, true, "none", "2014-03-20 10:30:00"},
        {SqlValue::text("soon"), "soon", 0, false, "none", "none"},
        // Windows-1252 bytes read as text instead of broken UTF-8.
        {SqlValue::text("Caf\xE9"), "Caf\xC3\xA9", 0, false, "none", "none"},
    };
    // Every reader runs on the same value, so one case row pins down all five conversions of that
    // value at once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readText(c.value), c.text);
        EXPECT_EQ(readInt64(c.value), c.integer);
        EXPECT_EQ(readBoolean(c.value), c.boolean);
        const std::optional<Currency> amount = readCurrency(c.value);
        EXPECT_EQ(amount ? amount->toString() : "none", c.currency);
        EXPECT_EQ(show(SafeDateValue(c.value)), c.date);
    }
}

// An amount is held exactly or not at all: a number past the range is never held at its end nor read as 0.
TEST(LegacyValueReaders, AmountsBeyondTheRangeAreNoAmounts) {
    // Integers are held up to ±922337203685477, and INT64_MIN is beyond. For reals the bound lies
    // between 900719925474.0991 and 900719925474.0992 in magnitude. Infinities and NaN are beyond.
    // Blobs never give an amount, but a blob whose text is a number too large is still flagged:
    // "9e14" and "1e16" are flagged, "3e2" is not. The texts "NaN" and "Infinity" are no numbers,
    // so they are not flagged either.
    struct Case {
        SqlValue value;
        const char* currency;  // "none" when the value is no amount
        bool beyondRange;
    } cases[] = {
        {SqlValue::integer(922337203685477), "922337203685477", false},
        {SqlValue::integer(-922337203685477), "-922337203685477", false},
        {SqlValue::integer(922337203685478), "none", true},
        {SqlValue::integer(10000000000000000), "none", true},
        {SqlValue::integer(INT64_MIN), "none", true},
        {SqlValue::real(-92233720368.25), "-92233720368.25", false},
        {SqlValue::real(900719925474.0991), "900719925474.0991", false},
        {SqlValue::real(-900719925474.0992), "none", true},
        {SqlValue::blob("9e14"), "none", true},
        {SqlValue::real(1e16), "none", true},
        {SqlValue::real(-1e16), "none", true},
        {SqlValue::real(std::numeric_limits<double>::infinity()), "none", true},
        {SqlValue::real(-std::numeric_limits<double>::infinity()), "none", true},
        {SqlValue::real(std::numeric_limits<double>::quiet_NaN()), "none", true},
        {SqlValue::text("99999999999999999"), "none", true},
        {SqlValue::blob("1e16"), "none", true},
        // No number at all: in unexpected format, not too large.
        {SqlValue::text("NaN"), "none", false},
        {SqlValue::text("Infinity"), "none", false},
        {SqlValue::blob("3e2"), "none", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toText());
        const std::optional<Currency> amount = readCurrency(c.value);
        EXPECT_EQ(amount ? amount->toString() : "none", c.currency);
        // `isBeyondAmountRange` separates "too large" from "unreadable", which `readCurrency`
        // alone cannot, since both give an empty optional.
        EXPECT_EQ(isBeyondAmountRange(c.value), c.beyondRange);
    }
}

namespace {

// The texts written with setStoredText into a column declared "string" (NUMERIC affinity) and read back.
Texts storedAndReadBack(const Texts& texts) {
    testsupport::TempDir dir;
    auto database = platform::make<platform::Database>(dir / "t.db");
    EXPECT_TRUE(database->createDatabaseFile());
    // SQLite gives a column declared "string" NUMERIC affinity, which would turn numeric-looking
    // text into INTEGER or REAL. The round trip checks that `setStoredText` prevents that.
    EXPECT_TRUE(database->executeSQL("CREATE TABLE t ( id integer primary key, value string )"));
    for (const std::string& text : texts) {
        platform::DatabaseRecord record;
        setStoredText(record, "value", text);
        EXPECT_TRUE(database->insertRecord("t", record));
    }
    auto rows = database->selectSQL("SELECT value FROM t ORDER BY id");
    Texts read;
    // `valueAt` is 1-based, so column 1 is the only selected column, value.
    for (; !rows->eof(); rows->moveNext()) read.push_back(readText(rows->valueAt(1)));
    return read;
}

// Switches the process's number conventions (what strtod follows) for the life of the object.
class NumericLocale {
public:
    // The current locale name is copied before switching, because the string `setlocale` returns
    // may be overwritten by the next call.
    explicit NumericLocale(const char* name) : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
        // A locale that is not installed leaves the process unchanged and `active_` false, so a
        // caller can skip rather than test under the wrong locale.
        active_ = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    // Restores the saved name in every case, including when the switch failed and the name is
    // unchanged.
    ~NumericLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

}  // namespace

TEST(LegacyValueReaders, TextsKeepTheirFormInNumericColumns) {
    // A column declared "string" has NUMERIC affinity: what storedText writes reads back as the same text.
    const Texts texts = {"007", "1e5", "2.50", "101", "-3", "Rent", "", " 12", "12 ", "0x1A", "inf", "1."};
    EXPECT_EQ(storedAndReadBack(texts), texts);
}

// A process whose locale writes decimals with a comma (the desktop sets the user's) reads and writes the same.
TEST(LegacyValueReaders, NumberFormsDoNotFollowTheProcessLocale) {
    NumericLocale german("de_DE.UTF-8");
    if (!german.active()) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    // "2,50" must stay text, and "2.50" must not come back with a comma, even though the process
    // now uses comma decimals.
    const Texts texts = {"2.50", "1.5e3", "2,50", "-0.0"};
    EXPECT_EQ(storedAndReadBack(texts), texts);
    // The exponent is applied before truncation (1.5e3 gives 1500), and the comma ends the number
    // (2,9 gives 2): dot decimals apply regardless of locale.
    EXPECT_EQ(leadingInteger("1.5e3"), 1500);
    EXPECT_EQ(leadingInteger("2,9"), 2);
    // Debug strings are also parsed with a dot here; under the comma locale a locale-following
    // parse would read "2.5" differently.
    EXPECT_EQ(ControllerBase::metaValueFromDebugString("2.5", ControllerBase::kMetaDouble).toDouble(), 2.5);
    EXPECT_EQ(ControllerBase::metaValueFromDebugString("12.25", ControllerBase::kMetaCurrency).toCurrency().toDouble(),
              12.25);
}

// Truncation goes toward zero (-7.9 gives -7), leading blanks are skipped, and parsing stops at
// the first non-number character (12abc gives 12). Text with no leading number gives 0, and
// out-of-range values clamp to INT64_MAX or INT64_MIN rather than wrapping.
TEST(LegacyValueReaders, LeadingIntegers) {
    struct Case {
        const char* text;
        int64_t value;
    } cases[] = {{"2", 2},     {"2.9", 2},          {"-7.9", -7},          {"abc", 0},  {"", 0},
                 {"12abc", 12}, {"1e300", INT64_MAX}, {"-1e300", INT64_MIN}, {"  3", 3},
                 // Decimal numbers only: no hexadecimal, no infinity.
                 {"0x10", 0},   {"inf", 0},          {"nan", 0}};
    for (const Case& c : cases) EXPECT_EQ(leadingInteger(c.text), c.value) << c.text;
}

namespace {

// A table whose one row holds each storage class in its date and amount columns.
struct RowFixture {
    testsupport::TempDir dir;
    std::shared_ptr<platform::Database> database;
    // Every problem message begins with this document name.
    ReadProblems problems{"x.pwkd"};

    explicit RowFixture(const std::string& values) {
        database = platform::make<platform::Database>(dir / "x.pwkd");
        EXPECT_TRUE(database->createDatabaseFile());
        // The columns are declared "date" and "currency", which SQLite also treats as NUMERIC
        // affinity, so each inserted literal keeps or changes its storage class as a real document
        // column would.
        EXPECT_TRUE(database->executeSQL("CREATE TABLE trans_entry ( id integer primary key, event_date date, "
                                         "amount currency ); INSERT INTO trans_entry VALUES " +
                                         values));
    }
    std::shared_ptr<platform::RecordSet> rows() {
        // Ordering by id makes the problem messages come out in row order, 7 before 8 and so on.
        return database->selectSQL("SELECT id, event_date, amount FROM trans_entry ORDER BY id");
    }
};

}  // namespace

TEST(LegacyRowReader, ListsWhatIsPresentAndUnreadable) {
    // Trace by row. Row 7 yields two problems, an unreadable date and a comma amount. Row 8 reads
    // cleanly. Row 9's NULL and '' read as none and 0 with no message, since an absent value is
    // not a problem. Row 10's integer is no date, while its 1.5 is a valid amount. Row 11 has a
    // bad date and a blob amount.
    RowFixture fixture("(7, 'soon', '12,50'), (8, '2014-01-15', 3), (9, NULL, ''), (10, 20140115, 1.5), "
                       "(11, 'soon', x'FF')");
    auto rows = fixture.rows();
    // The reader keeps a reference to the record set and reads whatever row it currently stands
    // on, so the loop's `moveNext` drives it.
    RowReader reader(*rows, "trans_entry", fixture.problems);
    Texts dates, amounts;
    for (; !rows->eof(); rows->moveNext()) {
        dates.push_back(show(reader.date("event_date")));
        // Unreadable amounts come back as 0 rather than failing, and the message list is the only
        // trace of them.
        amounts.push_back(reader.currency("amount").toString());
    }
    EXPECT_EQ(dates, (Texts{"none", "2014-01-15 00:00:00", "none", "none", "none"}));
    EXPECT_EQ(amounts, (Texts{"0", "3", "0", "1.5", "0"}));
    EXPECT_EQ(fixture.problems.messages(),
              (Texts{"The document \"x.pwkd\": table \"trans_entry\", row 7: Date in unexpected format: soon.",
                     "The document \"x.pwkd\": table \"trans_entry\", row 7: Amount in unexpected format: 12,50.",
                     "The document \"x.pwkd\": table \"trans_entry\", row 10: Date in unexpected format: 20140115.",
                     "The document \"x.pwkd\": table \"trans_entry\", row 11: Date in unexpected format: soon.",
                     "The document \"x.pwkd\": table \"trans_entry\", row 11: Amount in unexpected format: \xC3\xBF."}));
}

// SQLite keeps 1e16 as INTEGER and 1e999 as an infinite REAL in a column of NUMERIC affinity; both are listed as
// too large and read as 0.
TEST(LegacyRowReader, ListsAmountsBeyondTheRange) {
    // The last row, 922337203685477, is the largest held integer, and it must read back unchanged
    // with no message.
    RowFixture fixture("(7, NULL, 1e16), (8, NULL, '1e999'), (9, NULL, -9e999), (10, NULL, 922337203685477)");
    auto rows = fixture.rows();
    RowReader reader(*rows, "trans_entry", fixture.problems);
    Texts amounts;
    for (; !rows->eof(); rows->moveNext()) amounts.push_back(reader.currency("amount").toString());
    EXPECT_EQ(amounts, (Texts{"0", "0", "0", "922337203685477"}));
    // Each range message shows the stored value as text: the integer in full, and the infinite
    // reals as "Inf" and "-Inf".
    EXPECT_EQ(fixture.problems.messages(),
              (Texts{"The document \"x.pwkd\": table \"trans_entry\", row 7: Amount beyond the range of amounts: "
                     "10000000000000000.",
                     "The document \"x.pwkd\": table \"trans_entry\", row 8: Amount beyond the range of amounts: Inf.",
                     "The document \"x.pwkd\": table \"trans_entry\", row 9: Amount beyond the range of amounts: "
                     "-Inf."}));
}

TEST(LegacyRowReader, AMissingColumnIsTheDocumentsDamage) {
    RowFixture fixture("(1, NULL, NULL)");
    auto rows = fixture.rows();
    RowReader reader(*rows, "trans_entry", fixture.problems);
    try {
        // "memo" was not selected, so asking for it must throw rather than read as empty. The
        // message blames the document, not the query.
        reader.text("memo");
        // Reached only if `text()` returned, which makes the missing throw a failure instead of a
        // silent pass.
        FAIL() << "no exception";
    } catch (const DocumentException& e) {
        EXPECT_STREQ(e.what(), "The document \"x.pwkd\" is damaged: table \"trans_entry\" has no column \"memo\".");
        EXPECT_EQ(e.documentName(), "x.pwkd");
    }
}

TEST(LegacyDocumentException, NamesWhatFailed) {
    // Each factory builds its message from the document name plus the table, the underlying SQLite
    // error text or the row id. A damaged table's cause appears in parentheses.
    EXPECT_STREQ(DocumentException::missingTable("X", "schedule").what(), "The document \"X\" has no table \"schedule\".");
    EXPECT_STREQ(DocumentException::damaged("X", "trans_entry", "database disk image is malformed").what(),
                 "The document \"X\" is damaged: table \"trans_entry\" could not be read (database disk image is "
                 "malformed).");
    EXPECT_STREQ(DocumentException::unreadableRow("X", "trans_entry", 7).what(),
                 "The document \"X\": table \"trans_entry\", row 7 could not be read.");
}
