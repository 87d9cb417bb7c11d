/*
 * Checks the QIF Document reader. parse walks the file line by line into account, transactions and
 * errors, and failure() names why a whole file was refused. The static helpers
 * tryExtendedParseDate and parseAmount give the reader's own date and amount rules. Each record is
 * compared as one line from describe, so payee, memo, type and the three dates show together.
 * Documents come from a fixture copied to a temporary folder, from bytes written there, or from
 * bytes given to fromBytes.
 */
#include <gtest/gtest.h>

#include "importing/qif/QIFDocument.h"
#include "tests/importing/ImportFixtures.h"

using namespace FileFormatQIF;
using platform::Currency;
using platform::Date;

namespace {

// Each date is cut to its day, and a missing posted date prints as "none".
std::string describe(const Transaction& t) {
    return importtest::show(t.eventDate).substr(0, 10) + " " + t.amount.toString() + " \"" + t.description +
           "\" memo \"" + t.memo + "\" type \"" + t.type + "\" posted " + importtest::show(t.postedDate).substr(0, 10) +
           " confirmed " + importtest::show(t.confirmDate).substr(0, 10);
}

std::vector<std::string> describeAll(const Document& document) {
    std::vector<std::string> out;
    for (const Transaction& t : document.transactions) out.push_back(describe(t));
    return out;
}

// parse's success is only expected, not asserted, so a failed parse still returns the document for
// the caller's checks.
Document parsed(const std::string& text) {
    Document document = Document::fromBytes(text);
    EXPECT_TRUE(document.parse()) << document.failure();
    return document;
}

// The summary parse adds for the address lines it skips; Bank.qif has two.
const char* const kAddresses = "2 addresse(s) found that were not imported.";

}  // namespace

TEST(QIFDocument, BankExample) {
    testsupport::TempDir dir;
    Document document(importtest::copyFixture(dir, "Bank.qif"));
    ASSERT_TRUE(document.parse());
    ASSERT_TRUE(document.account.has_value());
    // The first record has a posted date, and the second has none; in both, the confirm date
    // equals the event date.
    EXPECT_EQ(describeAll(document),
              (std::vector<std::string>{
                  "2005-01-05 -45.2 \"Grocery Store\" memo \"\" type \"101\" posted 2005-01-05 confirmed 2005-01-05",
                  "1999-12-31 1500 \"Paycheck\" memo \"\" type \"\" posted none confirmed 1999-12-31",
              }));
    EXPECT_EQ(document.errors, (std::vector<std::string>{"Unexpected value \"X\" line type found.", kAddresses}));

    // The same file with an unreadable date as lines 16 to 18: that record alone is dropped, and listed.
    std::string text = platform::files::readText(document.file);
    size_t addresses = text.find("A1 Main St");
    // "Dxx/yy" fails as a date, so its record is dropped: there are still two transactions, and
    // its line error comes before the summaries added at the end of the file.
    text.insert(addresses, "Dxx/yy\nT10\n^\n");
    Document bad(importtest::writeFile(dir, "Bank2.qif", text));
    ASSERT_TRUE(bad.parse());
    EXPECT_EQ(bad.transactions.size(), 2u);
    EXPECT_EQ(bad.errors, (std::vector<std::string>{"Line 16: Date in unexpected format: xx/yy",
                                                    "Unexpected value \"X\" line type found.", kAddresses}));
}

// The cases show fields read month first whatever the marks between them ("01.02.2020" is January
// 2). A two-digit year up to 69 falls in the 2000s and from 70 in the 1900s, a four-digit year
// with leading zeros such as 0005 is read as 2005, and an ISO date is refused.
TEST(QIFDocument, ReadersOwnDates) {
    struct Case {
        const char* text;
        const char* expected;  // the day, or "none"
    } cases[] = {
        {"12/31/1999", "1999-12-31"},
        {"1/ 5' 5", "2005-01-05"},
        {"1/5'05", "2005-01-05"},
        {"3/15/98", "1998-03-15"},
        {"1/1/69", "2069-01-01"},
        {"1/1/70", "1970-01-01"},
        {"1/1/00", "2000-01-01"},
        {"1/1/0005", "2005-01-01"},
        {"01.02.2020", "2020-01-02"},  // month first whatever the marks
        {"2/29/2020", "2020-02-29"},
        {"2020-01-15", "none"},  // month 2020
        {"15.01.2020", "none"},  // month 15
        {"1/15/205", "none"},    // three-digit year
        {"1/15/20155", "none"},
        {"2/30/2020", "none"},
        {"2/29/2021", "none"},
        {"4/31/2020", "none"},
        {"1/0/2020", "none"},
        {"0/1/2020", "none"},
        {"1/2", "none"},
        {"1/2/3/4", "none"},
        {"99999999999999999999/1/2020", "none"},
        {"", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // substr(0, 10) keeps only the day, and leaves "none" whole.
        EXPECT_EQ(importtest::show(Document::tryExtendedParseDate(c.text)).substr(0, 10), c.expected);
    }
}

TEST(QIFDocument, DateLines) {
    struct Case {
        const char* value;
        const char* day;  // of the accepted record, or "" when it is dropped
        std::vector<std::string> errors;
    } cases[] = {
        {"2020-01-15", "2020-01-15", {}},  // the shared forms come first
        {"12/31/99", "1999-12-31", {}},
        {"1/ 5'05", "2005-01-05", {}},
        {"1/2/0005", "2005-01-02", {}},  // leading zeros are the reader's own rule
        {"2/30/2020", "", {"Line 1: Date in unexpected format: 2/30/2020"}},
        {"", "", {"Line 1: Missing date value"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Document document = parsed(std::string("D") + c.value + "\nT5\nPx\n^\n");
        EXPECT_EQ(document.transactions.empty() ? "" : importtest::show(document.transactions[0].eventDate).substr(0, 10),
                  c.day);
        EXPECT_EQ(document.errors, c.errors);
    }
}

// Currency::fromRaw counts ten-thousandths: 1234.56 × 10000 = 12345600. parseAmount takes a "$" on
// either side and "," only as a grouping mark, so comma-decimal texts give no amount.
TEST(QIFDocument, Amounts) {
    struct Case {
        const char* value;
        std::optional<Currency> amount;
    } cases[] = {
        {"-1234.56", Currency::fromRaw(-12345600)},
        {"1,234.56", Currency::fromRaw(12345600)},
        {"-1,234,567", Currency::fromInteger(-1234567)},
        {"$12.50", Currency::fromRaw(125000)},
        {"12.50$", Currency::fromRaw(125000)},
        {"-$1,000.00", Currency::fromInteger(-1000)},
        {"1e3", Currency::fromInteger(1000)},
        {"$$5", std::nullopt},
        {"1,23", std::nullopt},
        {"12,3456", std::nullopt},
        {"1.234,56", std::nullopt},
        {"abc", std::nullopt},
        {"1e300", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Document::parseAmount(c.value), c.amount);
    }
    // An unreadable amount is listed and leaves the one read before it.
    Document document = parsed("D1/1/2020\nT5\nT1.2.3\nPx\n^\nD1/2/2020\nT$$5\nPy\n^\n");
    ASSERT_EQ(document.transactions.size(), 1u);
    EXPECT_EQ(document.transactions[0].amount, Currency::fromInteger(5));
    EXPECT_EQ(document.errors, (std::vector<std::string>{"Line 3: Amount in unexpected format: 1.2.3",
                                                         "Line 7: Amount in unexpected format: $$5"}));
}

// The cases show these rules. The first P and M are kept and the last N. A payee is capitalised
// word by word. C marks the record posted on its event date. Line letters may be lower case, with
// blanks around them. A record with a zero amount, no date or no payee is dropped. A later
// readable D replaces an unreadable one.
TEST(QIFDocument, RecordRules) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> records;
    } cases[] = {
        {"memo stands in for a missing payee", "D1/1/2020\nT-5\nMcoffee beans\n^\n",
         {"2020-01-01 -5 \"coffee beans\" memo \"\" type \"\" posted none confirmed 2020-01-01"}},
        {"first P and M, last N", "D1/1/2020\nT5\nN1\nPfirst one\nPsecond\nMm1\nMm2\nN2\n^\n",
         {"2020-01-01 5 \"First One\" memo \"m1\" type \"2\" posted none confirmed 2020-01-01"}},
        {"an empty N empties the type", "D1/1/2020\nT5\nPx\nN7\nN\n^\n",
         {"2020-01-01 5 \"X\" memo \"\" type \"\" posted none confirmed 2020-01-01"}},
        {"C before D", "C\nD1/1/2020\nT5\nPx\n^\n",
         {"2020-01-01 5 \"X\" memo \"\" type \"\" posted 2020-01-01 confirmed 2020-01-01"}},
        {"lower-case letters, blanks, CR and CR LF", "  d1/1/2020 \r t5\r\npx\r\nc\r\n^\r\n",
         {"2020-01-01 5 \"X\" memo \"\" type \"\" posted 2020-01-01 confirmed 2020-01-01"}},
        {"zero amount, no date, no payee: dropped", "D1/1/2020\nT0\nPx\n^\nT5\nPx\n^\nD1/1/2020\nT5\n^\n", {}},
        {"a later readable D rescues the record", "Dxx\nD1/1/2020\nT5\nPx\n^\n",
         {"2020-01-01 5 \"X\" memo \"\" type \"\" posted none confirmed 2020-01-01"}},
        {"the cleared mark ends with its record", "C\n^\nD1/1/2020\nT5\nPx\n^\n",
         {"2020-01-01 5 \"X\" memo \"\" type \"\" posted none confirmed 2020-01-01"}},
        {"several sections, header blocks acting on the record",
         "!Account\nNChecking\nTBank\n^\n!Type:Bank\nD1/1/2020\nT5\nPa\n^\n!Account\nNSavings\n^\n!Type:Bank\n"
         "D1/2/2020\nT6\nPb\n^\n",
         {"2020-01-01 5 \"A\" memo \"\" type \"\" posted none confirmed 2020-01-01",
          "2020-01-02 6 \"B\" memo \"\" type \"\" posted none confirmed 2020-01-02"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = parsed(c.text);
        EXPECT_EQ(describeAll(document), c.records);
    }
    EXPECT_EQ(parsed("!Account\nNChecking\nTBank\n^\n").errors,
              (std::vector<std::string>{"Line 3: Amount in unexpected format: Bank"}));
    // An unknown line type is listed by its letter without a line number, and address lines are
    // counted over the whole file, three here.
    EXPECT_EQ(parsed("A1\nZz\n^\nA2\nA3\n^\n").errors,
              (std::vector<std::string>{"Unexpected value \"Z\" line type found.",
                                        "3 addresse(s) found that were not imported."}));
}

// A file with nothing to import still parses and has an account, while a file ending inside a
// record fails with kEndsInsideRecord. Every refusal leaves no account and an empty error list.
TEST(QIFDocument, FilesThatCannotBeImported) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        std::string_view failure;  // empty: read, with nothing in it
    } cases[] = {
        {"empty", "", {}},
        {"blank lines", "\n  \r\n", {}},
        {"header lines only", "!Type:Bank\n!Option:AutoSwitch\n", {}},
        {"headers after the last record", "D1/1/2020\nT5\nPx\n^\n!Type:Bank\n", {}},
        {"last record without ^", "D1/1/2020\nT5\nPx\n^\nD1/2/2020\nT6\nPy\n", kEndsInsideRecord},
        {"a header after an open record", "D1/2/2020\nT6\nPy\n!Type:Bank\n", kEndsInsideRecord},
        {"no line the reader knows", "Hello,\nwhat is this?\n", kNoDataRows},
        {"a picture", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), ImportSupport::kFileNotText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document(importtest::writeFile(dir, "x.qif", c.bytes));
        EXPECT_EQ(document.parse(), c.failure.empty());
        EXPECT_EQ(document.failure(), c.failure);
        EXPECT_EQ(document.account.has_value(), c.failure.empty());
        // Only the case with headers after its last record holds a transaction.
        EXPECT_EQ(document.transactions.size(), c.name == std::string("headers after the last record") ? 1u : 0u);
        EXPECT_TRUE(document.errors.empty());
    }
    // A missing file fails as unreadable, and parse does not create it.
    Document missing(dir / "missing.qif");
    EXPECT_FALSE(missing.parse());
    EXPECT_EQ(missing.failure(), ImportSupport::kFileNotReadable);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.qif"));
}

TEST(QIFDocument, TheProgressHookRunsAfterEveryLine) {
    int calls = 0;
    Document document = Document::fromBytes("!Type:Bank\n\nD1/1/2020\nT5\nPx\n^\n");
    ASSERT_TRUE(document.parse([&] { ++calls; }));
    // The hook runs once for each of the six lines, counting the header and the blank line.
    EXPECT_EQ(calls, 6);
    Document stopped = Document::fromBytes("D1/1/2020\n^\n");
    // An ImportStopped thrown by the hook ends parse and comes out of it unchanged.
    EXPECT_THROW(stopped.parse([] { throw ImportSupport::ImportStopped(); }), ImportSupport::ImportStopped);
}
