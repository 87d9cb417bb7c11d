/*
 * Tests that a QIF Document turns its records into transactions, keeps per-line messages and notes
 * in `errors`, and sets a fixed `failure()` text when nothing can be imported. Each test builds a
 * Document from a file path or from bytes, calls `parse()`, then reads `transactions`, `errors`,
 * `account` and `failure()`. The helpers flatten each Transaction into one string, so a whole
 * result compares as one vector. `expectFile` runs a file under a named locale, because the locale
 * settles a file's date order or number form when nothing in the file does.
 */
#include <gtest/gtest.h>

#include "importing/ImportAmounts.h"
#include "importing/qif/QIFDocument.h"
#include "platform/Text.h"
#include "tests/importing/ImportFixtures.h"

using namespace FileFormatQIF;
using platform::Currency;
using platform::Date;

namespace {

// Each date goes through `importtest::show` and keeps only its first ten characters, the day, e.g.
// "2005-01-05", or "none" for an absent date. So posted and confirmed dates show in the same form
// as the event day.
std::string describe(const Transaction& t) {
    return importtest::show(t.eventDate).substr(0, 10) + " " + t.amount.toString() + " \"" + t.description +
           "\" memo \"" + t.memo + "\" type \"" + t.type + "\" posted " + importtest::show(t.postedDate).substr(0, 10) +
           " confirmed " + importtest::show(t.confirmDate).substr(0, 10);
}

// Keeps the document's transaction order, so the expectations also check that records come out in
// file order.
std::vector<std::string> describeAll(const Document& document) {
    std::vector<std::string> out;
    for (const Transaction& t : document.transactions) out.push_back(describe(t));
    return out;
}

// A failed parse is recorded as a non-fatal failure with the document's failure text. The document
// is still returned, so the caller's checks on transactions and errors also run.
Document parsed(const std::string& text) {
    Document document = Document::fromBytes(text);
    EXPECT_TRUE(document.parse()) << document.failure();
    return document;
}

// In every expectation that has it, this address count comes after all line-numbered messages.
const char* const kAddresses = "2 addresse(s) found that were not imported.";
// The note expected when records come from two differently named account registers; the accounts
// are listed in file order.
const char* const kTwoRegisters =
    "The file holds the registers of 2 accounts (Checking, Savings); their transactions were imported into this one "
    "account.";

}  // namespace

// The fixture is copied into a temporary directory, and its path is kept as `document.file`, which
// is reread below.
TEST(QIFDocument, BankExample) {
    testsupport::TempDir dir;
    Document document(importtest::copyFixture(dir, "Bank.qif"));
    ASSERT_TRUE(document.parse());
    ASSERT_TRUE(document.account.has_value());
    EXPECT_EQ(describeAll(document),
              (std::vector<std::string>{
                  "2005-01-05 -45.2 \"Grocery Store\" memo \"\" type \"101\" posted 2005-01-05 confirmed 2005-01-05",
                  "1999-12-31 1500 \"Paycheck\" memo \"\" type \"\" posted none confirmed 1999-12-31",
                  "1998-03-15 0 \"Zero\" memo \"\" type \"\" posted none confirmed 1998-03-15",
              }));
    // Messages come in line order, and the count of skipped addresses comes last.
    EXPECT_EQ(document.errors,
              (std::vector<std::string>{"Line 16: A record with no date and no amount was not imported.",
                                        "Line 18: Unexpected value \"X\" line type found.", kAddresses}));

    // The same file with an unreadable date as lines 16 to 18: that record alone is dropped, and listed.
    std::string text = platform::files::readText(document.file);
    size_t addresses = text.find("A1 Main St");
    text.insert(addresses, "Dxx/yy\nT10\n^\n");
    Document bad(importtest::writeFile(dir, "Bank2.qif", text));
    ASSERT_TRUE(bad.parse());
    // Still three transactions: the inserted record is dropped, and it gives two messages, both at
    // its first line.
    EXPECT_EQ(bad.transactions.size(), 3u);
    EXPECT_EQ(bad.errors, (std::vector<std::string>{"Line 16: A record with an unreadable date was not imported.",
                                                    "Line 16: Date in unexpected format: xx/yy",
                                                    "Line 19: A record with no date and no amount was not imported.",
                                                    "Line 21: Unexpected value \"X\" line type found.", kAddresses}));
}

// `tryExtendedParseDate` is called on its own here, with no file around it, so the month always
// comes first whatever the separators. Two-digit years below 70 fall in the 2000s (69 becomes
// 2069, 00 becomes 2000), and 70 becomes 1970. A four-digit year of 0005 reads as 2005. Impossible
// calendar days, zero fields, the wrong number of fields, three- or five-digit years, an
// overflowing number and an empty text all give no date.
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
        // `SCOPED_TRACE` names the input text in any failure message, so a failing row can be told
        // apart from the others.
        EXPECT_EQ(importtest::show(Document::tryExtendedParseDate(c.text)).substr(0, 10), c.expected);
    }
}

namespace {

// The records a file gives in one line each ("day amount description"), and its messages.
struct FileCase {
    // Shown in the failure trace together with the locale.
    const char* name;
    // A locale name as passed to `platform::Locale::named`; the case is skipped when that locale
    // cannot be found.
    const char* locale;
    std::string text;
    // One "day amount description" string per transaction. An empty list also means `parse()` is
    // expected to return false.
    std::vector<std::string> records;
    // Expected `errors`, in order, including any closing notes.
    std::vector<std::string> errors;
};

// `GTEST_SKIP` only leaves this helper, so when a locale is missing the calling loop goes on with
// the other cases. The test as a whole is still reported as skipped.
void expectFile(const FileCase& c) {
    SCOPED_TRACE(std::string(c.name) + " under " + c.locale);
    auto locale = platform::Locale::named(c.locale);
    if (!locale) GTEST_SKIP() << c.locale << " is not installed";
    // The document is created and parsed while this scoped object is alive, so the locale chosen
    // above applies to the whole parse.
    platform::ScopedLocale scoped(locale);
    Document document = Document::fromBytes(c.text);
    const bool read = document.parse();
    // On a mismatch the failure text is printed, because whether `parse()` succeeds depends on
    // whether any record was kept.
    EXPECT_EQ(read, !c.records.empty()) << document.failure();
    std::vector<std::string> records;
    for (const Transaction& t : document.transactions) {
        // The payee comes out capitalised, so the payee "r" written by the record builders appears
        // as "R" in the expectations.
        records.push_back(importtest::show(t.eventDate).substr(0, 10) + " " + t.amount.toString() + " " +
                          t.description);
    }
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(document.errors, c.errors);
}

// A record a date, each with the amount 1 and the payee r.
std::string datedRecords(std::vector<std::string> days) {
    std::string text = "!Type:Bank\n";
    for (const std::string& day : days) text += "D" + day + "\nT1\nPr\n^\n";
    return text;
}

// The notes come from ImportSupport rather than being written out, so these expectations follow
// whatever text the importer uses.
const std::string kMonthFirst(ImportSupport::kMonthFirstNote);
const std::string kDayFirst(ImportSupport::kDayFirstNote);

// A record an amount, each on the first of January 2020 with the payee r.
std::string amountRecords(std::vector<std::string> amounts) {
    std::string text = "!Type:Bank\n";
    for (const std::string& amount : amounts) text += "D1/1/2020\nT" + amount + "\nPr\n^\n";
    return text;
}

const std::string kPoint(ImportSupport::kPointFormNote);
const std::string kComma(ImportSupport::kCommaFormNote);

}  // namespace

// One date order applies to a whole file. A first field above 12 makes the file day-first, and a
// second field above 12 makes it month-first. If no date decides, the locale's order is used and
// its note is added once, at the end. If dates point both ways, the locale's order wins and each
// record in the other order is dropped with two messages. ISO dates and apostrophe years are read
// in either kind of file.
TEST(QIFDocument, OneOrderOfDayAndMonthAFile) {
    const FileCase cases[] = {
        {"a day above 12 makes the file day first",
         "en_US.UTF-8",
         datedRecords({"15/01/2020", "03/02/2020"}),
         {"2020-01-15 1 R", "2020-02-03 1 R"},
         {}},
        {"a second number above 12 makes it month first",
         "de_DE.UTF-8",
         datedRecords({"01/15/2020", "03.02.2020"}),
         {"2020-01-15 1 R", "2020-03-02 1 R"},
         {}},
        {"nothing decides: the locale's order, said once",
         "en_US.UTF-8",
         datedRecords({"03/02/2020", "04/05/2020"}),
         {"2020-03-02 1 R", "2020-04-05 1 R"},
         {kMonthFirst}},
        {"nothing decides: the locale's order, said once",
         "de_DE.UTF-8",
         datedRecords({"03/02/2020", "04/05/2020"}),
         {"2020-02-03 1 R", "2020-05-04 1 R"},
         {kDayFirst}},
        {"day and month alike leave nothing open",
         "de_DE.UTF-8",
         datedRecords({"05/05/2020", "1/1/20"}),
         {"2020-05-05 1 R", "2020-01-01 1 R"},
         {}},
        {"ISO and the apostrophe forms in a day-first file",
         "en_US.UTF-8",
         datedRecords({"2020-01-15", "15/1'20", "1/ 5'05", "31.12.99"}),
         {"2020-01-15 1 R", "2020-01-15 1 R", "2005-05-01 1 R", "1999-12-31 1 R"},
         {}},
        {"a file with both: the locale's order, the other rows listed",
         "en_US.UTF-8",
         datedRecords({"15/01/2020", "01/20/2020", "03/02/2020"}),
         {"2020-01-20 1 R", "2020-03-02 1 R"},
         {"Line 2: A record with an unreadable date was not imported.",
          "Line 2: Date not in the file's order of day and month: 15/01/2020", kMonthFirst}},
        {"no date in either order, an empty date, no date line",
         "en_US.UTF-8",
         "D2/30/2020\nT1\nPa\n^\nD\nT2\nPb\n^\nT3\nPc\n^\nD1/2/2020\nT4\nPd\n^\n",
         {"2020-01-02 4 D"},
         {"Line 1: A record with an unreadable date was not imported.", "Line 1: Date in unexpected format: 2/30/2020",
          "Line 5: A record with no date was not imported.", "Line 5: Missing date value",
          "Line 9: A record with no date was not imported.", kMonthFirst}},
    };
    // Each case runs under its own locale; a case whose locale is missing skips without stopping
    // the rest.
    for (const FileCase& c : cases) expectFile(c);
}

// One number form applies to a whole file. A comma decimal anywhere makes "1.500" read as 1500,
// and a point decimal makes "1,500" read as 1500. If only ambiguous amounts appear, the locale's
// form is used with its note. If forms are mixed, amounts in the other form are dropped. In the
// last case a record keeps its last readable T line ("T5" survives "T1.2.3", with only a format
// message), while records with no readable amount are dropped with two messages.
TEST(QIFDocument, OneNumberFormAFile) {
    const FileCase cases[] = {
        {"a comma decimal decides the whole file",
         "en_US.UTF-8",
         amountRecords({"1.500", "-1.234,56"}),
         {"2020-01-01 1500 R", "2020-01-01 -1234.56 R"},
         {}},
        {"a point decimal decides the whole file",
         "de_DE.UTF-8",
         amountRecords({"1,500", "-45.20", "$12.50"}),
         {"2020-01-01 1500 R", "2020-01-01 -45.2 R", "2020-01-01 12.5 R"},
         {}},
        {"only 1.500: the locale's form, said once",
         "en_US.UTF-8",
         amountRecords({"1.500"}),
         {"2020-01-01 1.5 R"},
         {kPoint}},
        {"only 1.500: the locale's form, said once",
         "de_DE.UTF-8",
         amountRecords({"1.500"}),
         {"2020-01-01 1500 R"},
         {kComma}},
        {"amounts alike in both forms say nothing",
         "de_DE.UTF-8",
         amountRecords({"1500", "-20", "0"}),
         {"2020-01-01 1500 R", "2020-01-01 -20 R", "2020-01-01 0 R"},
         {}},
        {"mixed forms: the locale's, the others listed",
         "en_US.UTF-8",
         amountRecords({"1,234.56", "1.234,56", "7"}),
         {"2020-01-01 1234.56 R", "2020-01-01 7 R"},
         {"Line 6: A record with an unreadable amount was not imported.",
          "Line 7: Amount in the other number form: 1.234,56", kPoint}},
        {"mixed forms: the locale's, the others listed",
         "de_DE.UTF-8",
         amountRecords({"1,234.56", "1.234,56"}),
         {"2020-01-01 1234.56 R"},
         {"Line 2: A record with an unreadable amount was not imported.",
          "Line 3: Amount in the other number form: 1,234.56", kComma}},
        {"signs, parentheses and exponents",
         "en_US.UTF-8",
         amountRecords({"-$1,000.00", "12.50$", "(7.25)", "1e3"}),
         {"2020-01-01 -1000 R", "2020-01-01 12.5 R", "2020-01-01 -7.25 R", "2020-01-01 1000 R"},
         {}},
        {"amounts in no form; the last readable T counts",
         "en_US.UTF-8",
         "D1/1/2020\nT5\nT1.2.3\nPx\n^\nD1/1/2020\nT$$5\nPy\n^\nD1/1/2020\nT1e300\nPz\n^\n",
         {"2020-01-01 5 X"},
         {"Line 3: Amount in unexpected format: 1.2.3", "Line 6: A record with an unreadable amount was not imported.",
          "Line 7: Amount in unexpected format: $$5", "Line 10: A record with an unreadable amount was not imported.",
          "Line 11: Amount in unexpected format: 1e300"}},
    };
    for (const FileCase& c : cases) expectFile(c);
}

// Sections that hold no bank-style transactions are counted and reported once, at their header
// line, in singular or plural. Type names match in any letter case, so "!type:ccard", "Oth L" and
// "Cash" records are imported. Account headers, alone or in an AutoSwitch list, are not records;
// two named registers give `kTwoRegisters`.
TEST(QIFDocument, SectionsWithoutTransactionsAreListedOnce) {
    const FileCase cases[] = {
        {"investments and memorized transactions",
         "en_US.UTF-8",
         "!Type:Bank\nD1/1/2020\nT5\nPa\n^\n!Type:Invst\nD1/2/2020\nNBuy\nYACME\nI10\nQ5\nT50.00\n^\nD1/3/2020\n"
         "NSell\nT20\n^\n!Type:Memorized\nKC\nT-5\nPRent\n^\n",
         {"2020-01-01 5 A"},
         {"Line 6: 2 investment records (!Type:Invst) were not imported.",
          "Line 18: 1 memorized transaction (!Type:Memorized) was not imported."}},
        {"lists, an unknown type, letters in any case",
         "en_US.UTF-8",
         "!Type:Cat\nNFood\nDGroceries\nE\n^\n!Type:Class\nNHome\n^\n!Type:Foo\nXbar\n^\n!type:ccard\nD1/13/2020\n"
         "T-5\nPa\n^\n!Type:Oth L\nD1/14/2020\nT-6\nPb\n^\n!Type:Cash\nD1/15/2020\nT7\nPc\n^\n!Type:Security\n^\n",
         {"2020-01-13 -5 A", "2020-01-14 -6 B", "2020-01-15 7 C"},
         {"Line 1: 1 category (!Type:Cat) was not imported.", "Line 6: 1 class (!Type:Class) was not imported.",
          "Line 9: 1 record (!Type:Foo) was not imported."}},
        {"account headers, alone and as a list, are no records",
         "en_US.UTF-8",
         "!Option:AutoSwitch\n!Account\nNChecking\nTBank\nDMain account\n^\nNVisa\nTCCard\nL5000\n$12.50\n^\n"
         "!Clear:AutoSwitch\n!Account\nNChecking\nTBank\nD1/1/2020\n^\n!Type:Bank\nD1/1/2020\nT5\nPa\n^\n!Account\n"
         "NSavings\nTBank\n^\n!Type:Bank\nD1/13/2020\nT6\nPb\n^\n",
         {"2020-01-01 5 A", "2020-01-13 6 B"},
         {kTwoRegisters}},
        {"only investments: nothing to import, and why",
         "en_US.UTF-8",
         "!Type:Invst\nD1/2/2020\nNBuy\nT50.00\n^\n",
         {},
         {"Line 1: 1 investment record (!Type:Invst) was not imported."}},
    };
    for (const FileCase& c : cases) expectFile(c);
    // A file with only investment records gives a failed parse with the fixed `kNoTransactions`
    // text and no account, even though its message list is filled.
    Document investments = Document::fromBytes(cases[3].text);
    EXPECT_FALSE(investments.parse());
    EXPECT_EQ(investments.failure(), kNoTransactions);
    EXPECT_FALSE(investments.account.has_value());
}

// An account header block ends the section before it; the records after it are read by the block's type.
TEST(QIFDocument, RecordsAfterAnAccountHeaderAreReadByItsType) {
    const FileCase cases[] = {
        {"a header without any !Type: line",
         "en_US.UTF-8",
         "!Account\nNHome\nTBank\n^\nD1/1/2020\nT5\nPa\n^\n",
         {"2020-01-01 5 A"},
         {}},
        {"a header without a T value: read as before any !Type: line",
         "en_US.UTF-8",
         "!Account\nNHome\nT\n^\nD1/1/2020\nT5\nPa\n^\n",
         {"2020-01-01 5 A"},
         {}},
        {"a payment after a category list",
         "en_US.UTF-8",
         "!Type:Cat\nNFood\nE\n^\nNRent\n^\n!Account\nNHome\nTOth L\n^\nD1/1/2020\nT500.00\nPMortgage\n^\n",
         {"2020-01-01 500 Mortgage"},
         {"Line 1: 2 categories (!Type:Cat) were not imported."}},
        {"an investment account's records are listed by its T line",
         "en_US.UTF-8",
         "!Type:Bank\nD1/1/2020\nT5\nPa\n^\n!Account\nNBrokerage\nTInvst\n^\nD1/2/2020\nNBuy\nT50.00\n^\n"
         "D1/3/2020\nNSell\nT20\n^\n!Account\nNCash box\nTCash\n^\nD1/14/2020\nT-7\nPb\n^\n",
         {"2020-01-01 5 A", "2020-01-14 -7 B"},
         {"Line 8: 2 investment records (TInvst) were not imported."}},
        {"an unknown account type",
         "en_US.UTF-8",
         "!Account\nNShares\nTPort\n^\nD1/2/2020\nT50.00\n^\n!Type:Bank\nD1/13/2020\nT6\nPb\n^\n",
         {"2020-01-13 6 B"},
         {"Line 3: 1 record (TPort) was not imported."}},
        {"inside an AutoSwitch list the headers are a list only",
         "en_US.UTF-8",
         "!Type:Cat\nNFood\n^\n!Option:AutoSwitch\n!Account\nNHome\nTBank\n^\n!Clear:AutoSwitch\nNRent\n^\n",
         {},
         {"Line 1: 2 categories (!Type:Cat) were not imported."}},
        {"a record whose lines all came before its section's !Type: line",
         "en_US.UTF-8",
         "!Type:Cat\nNFood\n!Type:Bank\n^\nD1/1/2020\nT5\nPa\n^\n",
         {"2020-01-01 5 A"},
         {"Line 2: A record with no date and no amount was not imported."}},
    };
    for (const FileCase& c : cases) expectFile(c);
}

// Records from the registers of several accounts go into one, said once with the accounts' names.
TEST(QIFDocument, SeveralRegistersAreNotedOnce) {
    const std::string home = "!Account\nNHome\nTBank\n^\n!Type:Bank\nD1/1/2020\nT5\nPa\n^\n";
    const std::string checking = "!Account\nNChecking\nTBank\n^\n!Type:Bank\nD1/13/2020\nT6\nPb\n^\n";
    // This register's only record has no date, so it is dropped and Savings does not appear in the
    // note.
    const std::string undated = "!Account\nNSavings\nTBank\n^\n!Type:Bank\nT7\nPc\n^\n";
    // The nine-line AutoSwitch list names accounts, but neither Visa nor Loan counts as a register
    // in the note.
    const std::string list = "!Option:AutoSwitch\n!Account\nNVisa\nTCCard\n^\nNLoan\nTOth L\n^\n!Clear:AutoSwitch\n";
    const std::string note =
        "The file holds the registers of 2 accounts (Home, Checking); their transactions were imported into this one "
        "account.";
    const FileCase cases[] = {
        {"one register", "en_US.UTF-8", list + home, {"2020-01-01 5 A"}, {}},
        {"records before the first header are in no register",
         "en_US.UTF-8",
         "!Type:Bank\nD1/13/2020\nT6\nPb\n^\n" + home,
         {"2020-01-13 6 B", "2020-01-01 5 A"},
         {}},
        {"two registers", "en_US.UTF-8", home + checking, {"2020-01-01 5 A", "2020-01-13 6 B"}, {note}},
        {"a name met again is the same account",
         "en_US.UTF-8",
         list + home + checking + home + undated,
         {"2020-01-01 5 A", "2020-01-13 6 B", "2020-01-01 5 A"},
         {"Line 42: A record with no date was not imported.", note}},
    };
    for (const FileCase& c : cases) expectFile(c);
}

// None of these texts has a "!Type:" header; records are still read. "first P and M, last N" shows
// that repeated P and M lines keep their first value, while N keeps its last. A C line marks the
// record as posted on its date even when it comes before the D line. A C line stays with its own
// record: the next record is not marked.
TEST(QIFDocument, RecordRules) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> records;
    } cases[] = {
        {"memo stands in for a missing payee",
         "D1/1/2020\nT-5\nMcoffee beans\n^\n",
         {"2020-01-01 -5 \"coffee beans\" memo \"\" type \"\" posted none confirmed 2020-01-01"}},
        {"first P and M, last N",
         "D1/1/2020\nT5\nN1\nPfirst one\nPsecond\nMm1\nMm2\nN2\n^\n",
         {"2020-01-01 5 \"First One\" memo \"m1\" type \"2\" posted none confirmed 2020-01-01"}},
        {"an empty N empties the type",
         "D1/1/2020\nT5\nPx\nN7\nN\n^\n",
         {"2020-01-01 5 \"X\" memo \"\" type \"\" posted none confirmed 2020-01-01"}},
        {"C before D",
         "C\nD1/1/2020\nT5\nPx\n^\n",
         {"2020-01-01 5 \"X\" memo \"\" type \"\" posted 2020-01-01 confirmed 2020-01-01"}},
        {"lower-case letters, blanks, CR and CR LF",
         "  d1/1/2020 \r t5\r\npx\r\nc\r\n^\r\n",
         {"2020-01-01 5 \"X\" memo \"\" type \"\" posted 2020-01-01 confirmed 2020-01-01"}},
        {"a zero amount and no payee are kept; no date is not",
         "D1/1/2020\nT0\nPx\n^\nT5\nPx\n^\nD1/1/2020\nT5\n^\n",
         {"2020-01-01 0 \"X\" memo \"\" type \"\" posted none confirmed 2020-01-01",
          "2020-01-01 5 \"\" memo \"\" type \"\" posted none confirmed 2020-01-01"}},
        {"a split payment without a payee",
         "D1/1/2020\nT-1,000.00\nLRent\nSRent\nEMarch\n$-1,000.00\n^\n",
         {"2020-01-01 -1000 \"\" memo \"\" type \"\" posted none confirmed 2020-01-01"}},
        {"a later readable D rescues the record",
         "Dxx\nD1/1/2020\nT5\nPx\n^\n",
         {"2020-01-01 5 \"X\" memo \"\" type \"\" posted none confirmed 2020-01-01"}},
        {"the cleared mark ends with its record",
         "C\n^\nD1/1/2020\nT5\nPx\n^\n",
         {"2020-01-01 5 \"X\" memo \"\" type \"\" posted none confirmed 2020-01-01"}},
        {"several sections and account header blocks",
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
    EXPECT_EQ(parsed("A1\nZz\n^\nA2\nA3\nD1/1/2020\nT5\n^\n^\n").errors,
              (std::vector<std::string>{"Line 1: A record with no date and no amount was not imported.",
                                        "Line 2: Unexpected value \"Z\" line type found.",
                                        "3 addresse(s) found that were not imported."}));
}

// An empty `failure` means the parse succeeds with an account but no transactions. Only "headers
// after the last record" yields one transaction, and none of these files gives any line messages.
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
        {"a single record without ^", "D1/2/2020\nT6\nPy\n!Type:Bank\n", kNoRecordRead},
        {"no line the reader knows", "Hello,\nwhat is this?\n", kNoRecordRead},
        {"prose", "Dear reader,\nThis page is no QIF file.\n\nPlease look elsewhere. ^\nMore text.\n", kNoRecordRead},
        {"a picture", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), ImportSupport::kFileNotText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document(importtest::writeFile(dir, "x.qif", c.bytes));
        EXPECT_EQ(document.parse(), c.failure.empty());
        EXPECT_EQ(document.failure(), c.failure);
        EXPECT_EQ(document.account.has_value(), c.failure.empty());
        EXPECT_EQ(document.transactions.size(), c.name == std::string("headers after the last record") ? 1u : 0u);
        EXPECT_TRUE(document.errors.empty());
    }
    // Records that all had to be left out: nothing is taken, and the listing says why.
    Document undated(importtest::writeFile(dir, "undated.qif", "!Type:Bank\nT5\nPx\n^\n"));
    EXPECT_FALSE(undated.parse());
    EXPECT_EQ(undated.failure(), kNoTransactions);
    EXPECT_FALSE(undated.account.has_value());
    EXPECT_EQ(undated.errors, std::vector<std::string>{"Line 2: A record with no date was not imported."});

    // The path is never created, so `parse()` fails with `kFileNotReadable`. The check below shows
    // that parsing does not create the file either.
    Document missing(dir / "missing.qif");
    EXPECT_FALSE(missing.parse());
    EXPECT_EQ(missing.failure(), ImportSupport::kFileNotReadable);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.qif"));
}

// The hook passed to `parse()` runs once for every line, blank lines included, and once more for
// each finished record.
TEST(QIFDocument, TheProgressHookRunsAfterEveryLineAndRecord) {
    int calls = 0;
    Document document = Document::fromBytes("!Type:Bank\n\nD1/1/2020\nT5\nPx\n^\n");
    ASSERT_TRUE(document.parse([&] { ++calls; }));
    // The six lines are the header, the blank line, D, T, P and "^", plus one record: 6 + 1 = 7.
    EXPECT_EQ(calls, 7);  // six lines, one record
    Document stopped = Document::fromBytes("D1/1/2020\n^\n");
    // An exception thrown by the hook is not caught inside `parse()`; it reaches the caller, which
    // is how an import can be stopped partway.
    EXPECT_THROW(stopped.parse([] { throw ImportSupport::ImportStopped(); }), ImportSupport::ImportStopped);
}
