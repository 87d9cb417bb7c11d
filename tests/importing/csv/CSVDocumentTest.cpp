/*
 * Tests for the CSV reader, each built on a file written into a temporary folder. Constructing an
 * Account names the file, and createMapping reads it into a mapping setup that reports the column
 * count and sample values. The test then assigns kinds to columns numbered from 1, sets
 * skipFirstLine or invertedAmount, and calls parse. Each test then compares the transactions,
 * written out as text, and the errors list with what is expected, while failure() carries a
 * problem with the file as a whole. ScopedNow pins the clock so that rows without a date take
 * kRunTime, and parse can take a hook that it calls between rows.
 */
#include <gtest/gtest.h>

#include "importing/ImportAmounts.h"
#include "importing/ImportDates.h"
#include "importing/csv/CSVDocument.h"
#include "platform/Text.h"
#include "tests/importing/ImportFixtures.h"

using namespace FileFormatCSV;
using Kind = ImportSupport::FieldMappingSetup::FieldNameID;
using platform::Currency;
using platform::Date;

namespace {

// The fixed moment the clock reports under ScopedNow; a row with no date is stamped with it, shown
// as "2024-03-20 09:15:00".
const Date kRunTime(2024, 3, 20, 9, 15, 0);

std::string describe(const Transaction& t) {
    return importtest::show(t.eventDate) + " " + t.amount.toString() + " \"" + t.description + "\" #" +
           std::to_string(t.checkNumber);
}

// Records in the account's order, which is file order with the dropped rows left out.
std::vector<std::string> describeAll(const Account& account) {
    std::vector<std::string> out;
    for (const Transaction& t : account.transactions) out.push_back(describe(t));
    return out;
}

// kinds[0] goes to column 1, kinds[1] to column 2 and so on; columns past the list stay unmapped.
// The setup is returned so a test can set its flags before parse.
std::shared_ptr<ImportSupport::FieldMappingSetup> mapped(Account& account, std::vector<Kind> kinds) {
    auto setup = account.createMapping();
    for (size_t i = 0; i < kinds.size(); ++i) setup->setSelectedFieldName(static_cast<int64_t>(i + 1), kinds[i]);
    return setup;
}

}  // namespace

TEST(CSVDocument, CheckingExample) {
    platform::ScopedNow now(kRunTime);
    testsupport::TempDir dir;
    Account account(importtest::copyFixture(dir, "checking.csv"));

    // The mapping reads the file before any kind is chosen, so failure() is already settled here,
    // while records and errors only appear after parse.
    auto setup = account.createMapping();
    EXPECT_EQ(account.failure(), "");
    EXPECT_EQ(setup->fieldCount(), 4);
    EXPECT_TRUE(setup->importedFields().empty());  // no kind is guessed
    // Sampling begins at the header line, so "Date" comes first; column 4 gives three samples
    // where column 1 gives four.
    EXPECT_EQ(setup->fieldSamples(1), (std::vector<std::string>{"Date", "2014-03-02", "2014-03-01", "2014-03-03"}));
    EXPECT_EQ(setup->fieldSamples(4), (std::vector<std::string>{"Check", "12A", "0012"}));
    EXPECT_TRUE(account.transactions.empty());
    EXPECT_TRUE(account.errors.empty());

    setup->setSelectedFieldName(1, Kind::EventDate);
    setup->setSelectedFieldName(2, Kind::Description);
    setup->setSelectedFieldName(3, Kind::Amount);
    setup->setSelectedFieldName(4, Kind::CheckNumber);
    setup->skipFirstLine = true;
    // Skipping the first line keeps the header from becoming a record or a date error.
    ASSERT_TRUE(account.parse(*setup));
    EXPECT_EQ(describeAll(account), (std::vector<std::string>{
                                        "2014-03-02 00:00:00 -3.5 \"Coffee\" #0",
                                        "2014-03-01 00:00:00 1000 \"Salary\" #0",
                                        "2024-03-20 09:15:00 5 \"Mystery\" #0",
                                        "2014-03-03 00:00:00 0 \"Fee\" #12",
                                    }));
    // Summary notes carry no row number and each appears once, however many rows caused it, unlike
    // the "Row n:" messages of dropped rows.
    EXPECT_EQ(account.errors, (std::vector<std::string>{"Some dates were missing, used current date",
                                                        "Some entries did not have amount entered",
                                                        "Found non-numeric check number entries"}));
}

// One row, one mapped column: what each kind makes of a value.
TEST(CSVDocument, ValuesByKind) {
    // Pins the clock so the empty-date case expects 2024-03-20 09:15:00.
    platform::ScopedNow now(kRunTime);
    struct Case {
        Kind kind;
        const char* value;
        bool inverted;
        const char* record;  // describe() of the record, or "" when the row is dropped
        // Row messages name the row and the raw text. A number the currency cannot hold, such as
        // 1e300, is dropped with the same message as 1.2.3. An unknown kind (9) keeps the row and
        // adds one note, and a bad date adds a row message followed by "Bad date formats found".
        std::vector<std::string> errors;
    } cases[] = {
        {Kind::Amount, "12.50", false, "2014-01-20 00:00:00 12.5 \"d\" #0", {}},
        {Kind::Amount, "25.00", true, "2014-01-20 00:00:00 -25 \"d\" #0", {}},
        {Kind::Amount, "\"$1,234.50\"", false, "2014-01-20 00:00:00 1234.5 \"d\" #0", {}},
        {Kind::Amount, "(7.25)", false, "2014-01-20 00:00:00 -7.25 \"d\" #0", {}},
        {Kind::Amount, "", false, "2014-01-20 00:00:00 0 \"d\" #0", {"Some entries did not have amount entered"}},
        {Kind::Amount, "1.2.3", false, "", {"Row 1: Amount in unexpected format: 1.2.3"}},
        {Kind::Amount, "1.5e3", false, "2014-01-20 00:00:00 1500 \"d\" #0", {}},
        {Kind::Amount, "1e300", false, "", {"Row 1: Amount in unexpected format: 1e300"}},
        {Kind::Amount, "12abc", false, "", {"Row 1: Amount in unexpected format: 12abc"}},
        {Kind::DepositAmount, "40", false, "2014-01-20 00:00:00 40 \"d\" #0", {}},
        {Kind::DepositAmount, "", false, "2014-01-20 00:00:00 0 \"d\" #0", {}},
        {Kind::WithdrawalAmount, "40", false, "2014-01-20 00:00:00 -40 \"d\" #0", {}},
        {Kind::WithdrawalAmount, "-40", false, "2014-01-20 00:00:00 -40 \"d\" #0", {}},
        {Kind::WithdrawalAmount, "40", true, "2014-01-20 00:00:00 40 \"d\" #0", {}},
        {Kind::WithdrawalAmount, "", false, "2014-01-20 00:00:00 0 \"d\" #0", {}},
        {Kind::CheckNumber, "0012", false, "2014-01-20 00:00:00 0 \"d\" #12", {}},
        {Kind::CheckNumber, "12.7", false, "2014-01-20 00:00:00 0 \"d\" #12", {}},
        {Kind::CheckNumber, "12A", false, "2014-01-20 00:00:00 0 \"d\" #0", {"Found non-numeric check number entries"}},
        {Kind::CheckNumber,
         "1e30",
         false,
         "2014-01-20 00:00:00 0 \"d\" #0",
         {"Found non-numeric check number entries"}},
        {Kind::Description, "  Rent  ", false, "2014-01-20 00:00:00 0 \"Rent  \" #0", {}},
        {Kind::EventDate, "12/31/1999 10:30", false, "1999-12-31 10:30:00 0 \"d\" #0", {}},
        {Kind::EventDate, "", false, "2024-03-20 09:15:00 0 \"d\" #0", {"Some dates were missing, used current date"}},
        {Kind::EventDate,
         "2/30/2020",
         false,
         "",
         {"Row 1: Date in unexpected format: 2/30/2020", "Bad date formats found"}},
        {static_cast<Kind>(9), "x", false, "2014-01-20 00:00:00 0 \"d\" #0", {"Some mapped fields not supported"}},
    };
    // Each case rewrites one.csv, so every Account sees a single row.
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ImportSupport::FieldMappingSetup::displayName(c.kind)) + " " + c.value);
        // Column 1 a date, column 2 a description, column 3 the value under test (which may replace either).
        Account account(importtest::writeFile(dir, "one.csv", std::string("1/20/2014,d,") + c.value + "\r\n"));
        auto setup = mapped(account, {Kind::EventDate, Kind::Description, c.kind});
        setup->invertedAmount = c.inverted;
        // A dropped row leaves the file without a record: it imports nothing.
        EXPECT_EQ(account.parse(*setup), *c.record != '\0');
        // Yields "" when the row was dropped, so that case compares against an empty record.
        std::string record = account.transactions.empty() ? "" : describe(account.transactions.front());
        EXPECT_EQ(record, c.record);
        EXPECT_EQ(account.errors, c.errors);
    }
}

// One row, two amount columns (withdrawal and deposit in either order, "Amount" beside them, two of one kind): the
// row takes the one value that is not zero, and two that are not zero leave it out.
TEST(CSVDocument, ARowTakesItsAmountFromTheOneColumnThatIsNotZero) {
    // Message prefix to which the two raw values are appended, e.g. "Row 1: " + prefix + "500.00
    // and 20.00".
    const std::string both(kAmountInSeveralColumns);
    // Expected only when "Amount" is one of the columns and neither holds text; two empty
    // deposit/withdrawal columns give 0 silently.
    const std::vector<std::string> missing{"Some entries did not have amount entered"};
    struct Case {
        Kind first, second;
        const char* values;  // the two columns' values
        bool inverted;
        const char* amount;  // "" when the row is dropped
        std::vector<std::string> errors;
    } cases[] = {
        {Kind::WithdrawalAmount, Kind::DepositAmount, "500.00,0.00", false, "-500", {}},
        {Kind::WithdrawalAmount, Kind::DepositAmount, "0.00,20.00", false, "20", {}},
        {Kind::WithdrawalAmount, Kind::DepositAmount, "500.00,", false, "-500", {}},
        {Kind::WithdrawalAmount, Kind::DepositAmount, ",20.00", false, "20", {}},
        {Kind::WithdrawalAmount, Kind::DepositAmount, "0.00,0.00", false, "0", {}},
        {Kind::WithdrawalAmount, Kind::DepositAmount, ",", false, "0", {}},
        {Kind::WithdrawalAmount,
         Kind::DepositAmount,
         "500.00,20.00",
         false,
         "",
         {"Row 1: " + both + "500.00 and 20.00"}},
        {Kind::WithdrawalAmount, Kind::DepositAmount, "500.00,0.00", true, "500", {}},
        {Kind::DepositAmount, Kind::WithdrawalAmount, "20.00,0.00", false, "20", {}},
        {Kind::DepositAmount, Kind::WithdrawalAmount, "0.00,500.00", false, "-500", {}},
        {Kind::DepositAmount, Kind::WithdrawalAmount, ",500.00", false, "-500", {}},
        {Kind::DepositAmount, Kind::WithdrawalAmount, "20.00,", false, "20", {}},
        {Kind::DepositAmount, Kind::WithdrawalAmount, "0,0", false, "0", {}},
        {Kind::DepositAmount, Kind::WithdrawalAmount, "20.00,0.00", true, "-20", {}},
        {Kind::DepositAmount, Kind::WithdrawalAmount, "20.00,-5", false, "", {"Row 1: " + both + "20.00 and -5"}},
        // "Amount" beside a deposit or withdrawal column: only an amount entered nowhere is missing.
        {Kind::Amount, Kind::DepositAmount, ",20", false, "20", {}},
        {Kind::DepositAmount, Kind::Amount, "20,", false, "20", {}},
        {Kind::Amount, Kind::WithdrawalAmount, "0,5", false, "-5", {}},
        {Kind::Amount, Kind::WithdrawalAmount, ",", false, "0", missing},
        {Kind::Amount, Kind::DepositAmount, "-5,20", false, "", {"Row 1: " + both + "-5 and 20"}},
        // Two columns of one kind.
        {Kind::Amount, Kind::Amount, "5,", false, "5", {}},
        {Kind::Amount, Kind::Amount, ",7", false, "7", {}},
        {Kind::Amount, Kind::Amount, "5,7", false, "", {"Row 1: " + both + "5 and 7"}},
        {Kind::DepositAmount, Kind::DepositAmount, "0,7", true, "-7", {}},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ImportSupport::FieldMappingSetup::displayName(c.first)) + ", " +
                     ImportSupport::FieldMappingSetup::displayName(c.second) + ": " + c.values +
                     (c.inverted ? " inverted" : ""));
        // The row has no description column, so each record's description is empty; only the
        // amount is compared.
        Account account(importtest::writeFile(dir, "two.csv", std::string("1/20/2014,") + c.values + "\r\n"));
        auto setup = mapped(account, {Kind::EventDate, c.first, c.second});
        setup->invertedAmount = c.inverted;
        // A withdrawal value is negated (500.00 gives -500; -40 stays -40), and inverted flips the
        // final sign, so an inverted deposit of 7 gives -7.
        const bool parsed = account.parse(*setup);
        EXPECT_EQ(parsed, *c.amount != '\0') << "a file whose one row is left out imports nothing";
        EXPECT_EQ(account.transactions.empty() ? "" : account.transactions.front().amount.toString(), c.amount);
        EXPECT_EQ(account.errors, c.errors);
    }
}

// Row numbers count file lines including the skipped header: "1/20/2020,1.2.3" is the third line,
// hence "Row 3". "$1" is still read as 1.
TEST(CSVDocument, DroppedRowsAreListedByTheirRow) {
    testsupport::TempDir dir;
    Account account(importtest::writeFile(
        dir, "list.csv", "Date,Amount\r\n1/1/2020,5\r\n1/20/2020,1.2.3\r\n1/20/2020,3\r\nxx/yy,4\r\n1/30/2020,$1\r\n"));
    auto setup = mapped(account, {Kind::EventDate, Kind::Amount});
    setup->skipFirstLine = true;
    ASSERT_TRUE(account.parse(*setup));
    EXPECT_EQ(describeAll(account),
              (std::vector<std::string>{"2020-01-01 00:00:00 5 \"\" #0", "2020-01-20 00:00:00 3 \"\" #0",
                                        "2020-01-30 00:00:00 1 \"\" #0"}));
    // The summary note for dates follows all row messages.
    EXPECT_EQ(account.errors, (std::vector<std::string>{"Row 3: Amount in unexpected format: 1.2.3",
                                                        "Row 5: Date in unexpected format: xx/yy",
                                                        "Bad date formats found"}));
}

// A file with rows none of which could be taken answers false, its listing kept; one with no row to read (empty,
// blank rows, a skipped header alone) answers true with nothing.
TEST(CSVDocument, RowsThatAreAllLeftOutImportNothing) {
    // Row 2's date is unreadable, and row 3 has two non-zero amounts, so both rows are dropped.
    testsupport::TempDir dir;
    Account account(importtest::writeFile(
        dir, "none.csv", "Date,Description,Withdrawal,Deposit\r\nsoon,Rent,500.00,0.00\r\n1/20/2020,Odd,5,7\r\n"));
    auto setup = mapped(account, {Kind::EventDate, Kind::Description, Kind::WithdrawalAmount, Kind::DepositAmount});
    setup->skipFirstLine = true;
    // With every row dropped, parse answers false and failure() becomes kNoTransactions, yet
    // errors keeps each row's reason.
    EXPECT_FALSE(account.parse(*setup));
    EXPECT_EQ(account.failure(), ImportSupport::kNoTransactions);
    EXPECT_TRUE(account.transactions.empty());
    EXPECT_EQ(account.errors, (std::vector<std::string>{"Row 2: Date in unexpected format: soon",
                                                        "Row 3: " + std::string(kAmountInSeveralColumns) + "5 and 7",
                                                        "Bad date formats found"}));

    // An empty file, a file of only blank rows, and a header line alone that is then skipped.
    for (const char* text : {"", " , \r\n\r\n", "Date,Description,Withdrawal,Deposit\r\n"}) {
        SCOPED_TRACE(text);
        Account empty(importtest::writeFile(dir, "empty.csv", text));
        auto emptySetup =
            mapped(empty, {Kind::EventDate, Kind::Description, Kind::WithdrawalAmount, Kind::DepositAmount});
        emptySetup->skipFirstLine = true;
        EXPECT_TRUE(empty.parse(*emptySetup));
        EXPECT_EQ(empty.failure(), "");
        EXPECT_TRUE(empty.transactions.empty());
        EXPECT_TRUE(empty.errors.empty());
    }
}

TEST(CSVDocument, BlankRowsGiveNoRecord) {
    testsupport::TempDir dir;
    // Whitespace-only fields, an empty line and ",," each give no record and no error, leaving
    // only rows 1 and 5.
    Account account(importtest::writeFile(dir, "blank.csv", "1/1/2020,a,1\r\n , ,\t\r\n\r\n,,\r\n1/20/2020,b,2\r\n"));
    auto setup = mapped(account, {Kind::EventDate, Kind::Description, Kind::Amount});
    ASSERT_TRUE(account.parse(*setup));
    EXPECT_EQ(account.transactions.size(), 2u);
    EXPECT_TRUE(account.errors.empty());
}

TEST(CSVDocument, WithoutADateColumnEveryRowTakesTheRunsTime) {
    platform::ScopedNow now(kRunTime);
    testsupport::TempDir dir;
    // Lines end with LF only, which reads the same as CR LF.
    Account account(importtest::writeFile(dir, "nodate.csv", "a,1\nb,2\n"));
    auto setup = mapped(account, {Kind::Description, Kind::Amount});
    ASSERT_TRUE(account.parse(*setup));
    EXPECT_EQ(describeAll(account), (std::vector<std::string>{"2024-03-20 09:15:00 1 \"a\" #0",
                                                              "2024-03-20 09:15:00 2 \"b\" #0"}));
    // One note for both rows, not one per row.
    EXPECT_EQ(account.errors, (std::vector<std::string>{"Some dates were missing, used current date"}));
}

TEST(CSVDocument, SamplingStopsAtFiveAValuedColumn) {
    testsupport::TempDir dir;
    std::string text;
    // The third column is empty in every row.
    for (int row = 1; row <= 10; ++row) text += std::to_string(row) + ",x" + std::to_string(row) + ",\r\n";
    Account account(importtest::writeFile(dir, "ten.csv", text));
    auto setup = account.createMapping();
    EXPECT_EQ(setup->fieldCount(), 3);
    // Column 1 stops after five values although ten rows hold one.
    EXPECT_EQ(setup->fieldSamples(1), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(setup->fieldSamples(3).empty());  // empty everywhere: holds nothing up

    // A column filled only in rows 2 and 9 keeps the sampling going down to it.
    text.clear();
    // Column 2 never reaches five values, so sampling reads on to row 9, and column 1 meanwhile
    // gathers at least nine samples.
    for (int row = 1; row <= 10; ++row) text += std::to_string(row) + "," + (row == 2 || row == 9 ? "s" : "") + "\n";
    Account sparse(importtest::writeFile(dir, "sparse.csv", text));
    setup = sparse.createMapping();
    EXPECT_EQ(setup->fieldSamples(2).size(), 2u);
    EXPECT_GE(setup->fieldSamples(1).size(), 9u);
}

TEST(CSVDocument, AFileThatCannotBeReadImportsNothing) {
    testsupport::TempDir dir;
    struct {
        std::filesystem::path path;
        std::string_view failure;
    } cases[] = {
        {dir / "missing.csv", ImportSupport::kFileNotReadable},
        {importtest::writeFile(dir, "utf16.csv", std::string("\xFF\xFE" "a\0,\0b\0", 8)), ImportSupport::kFileNotText},
        // The open quote is far below the rows the mapping samples: the check still finds it.
        {importtest::writeFile(dir, "open.csv", "1,a\n1,b\n1,c\n1,d\n1,e\n1,f\n1,\"g\n"),
         kQuoteNotClosed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        Account account(c.path);
        auto setup = account.createMapping();
        EXPECT_EQ(account.failure(), c.failure);
        EXPECT_EQ(setup->fieldCount(), 0);
        // A mapping built apart from the file; parse still refuses, and failure() keeps the reason
        // createMapping found.
        ImportSupport::FieldMappingSetup mapping;
        mapping.setSelectedFieldName(1, Kind::Amount);
        EXPECT_FALSE(account.parse(mapping));
        EXPECT_EQ(account.failure(), c.failure);
        EXPECT_TRUE(account.transactions.empty());
        EXPECT_TRUE(account.errors.empty());
    }
}

TEST(CSVDocument, TheProgressHookRunsBetweenRowsAndCanStopThePass) {
    testsupport::TempDir dir;
    Account account(importtest::writeFile(dir, "rows.csv", "1/1/2020,1\n1/2/2020,2\n1/3/2020,3\n"));
    auto setup = mapped(account, {Kind::EventDate, Kind::Amount});
    int calls = 0;
    // The hook runs once per row in each of parse's two passes over the rows, so three rows give
    // six calls.
    ASSERT_TRUE(account.parse(*setup, [&] { ++calls; }));
    EXPECT_EQ(calls, 6);  // once a row in each of the two rounds
    // A fresh Account on the same file, so the throwing hook meets a parse not yet done; the
    // exception leaves parse unchanged.
    Account stopped(account.file);
    EXPECT_THROW(stopped.parse(*setup, [] { throw ImportSupport::ImportStopped(); }), ImportSupport::ImportStopped);
}

TEST(CSVDocument, ShortRowsUnmappedFilesAndASkippedOnlyRow) {
    platform::ScopedNow now(kRunTime);
    testsupport::TempDir dir;
    // A mapped column beyond the end of a short row reads as empty.
    Account shortRows(importtest::writeFile(dir, "short.csv", "1/1/2020,a,5\n1/20/2020\n"));
    ASSERT_TRUE(shortRows.parse(*mapped(shortRows, {Kind::EventDate, Kind::Description, Kind::Amount})));
    EXPECT_EQ(describeAll(shortRows),
              (std::vector<std::string>{"2020-01-01 00:00:00 5 \"a\" #0", "2020-01-20 00:00:00 0 \"\" #0"}));
    EXPECT_EQ(shortRows.errors, (std::vector<std::string>{"Some entries did not have amount entered"}));

    // Nothing mapped: a record a row all the same, dated by the run.
    Account unmapped(shortRows.file);
    ASSERT_TRUE(unmapped.parse(*unmapped.createMapping()));
    EXPECT_EQ(describeAll(unmapped), (std::vector<std::string>{"2024-03-20 09:15:00 0 \"\" #0",
                                                               "2024-03-20 09:15:00 0 \"\" #0"}));

    // One row that is skipped as a header leaves nothing, and says nothing.
    Account one(importtest::writeFile(dir, "one.csv", "Date,Amount\r\n"));
    auto setup = mapped(one, {Kind::EventDate, Kind::Amount});
    // Samples are taken before skipFirstLine is set, so the header's "Amount" appears.
    EXPECT_EQ(setup->fieldSamples(2), (std::vector<std::string>{"Amount"}));
    setup->skipFirstLine = true;
    ASSERT_TRUE(one.parse(*setup));
    EXPECT_TRUE(one.transactions.empty());
    EXPECT_TRUE(one.errors.empty());
}

// A Date,Amount file read whole in one order of day and month and one number form, under both locales.
TEST(CSVDocument, OneNumberFormAndDateOrderAFile) {
    // Notes that say which day/month order and which number form the locale supplied, added only
    // when the file's own values settle neither.
    const std::string monthFirst(ImportSupport::kMonthFirstNote), dayFirst(ImportSupport::kDayFirstNote);
    const std::string point(ImportSupport::kPointFormNote), comma(ImportSupport::kCommaFormNote);
    struct Case {
        const char* locale;
        const char* text;
        std::vector<std::string> records;
        // Row messages come first, then the locale notes, then "Bad date formats found", as the
        // last case shows.
        std::vector<std::string> errors;
    } cases[] = {
        // Written on a German machine (the comma amounts quoted): day first, decimal comma, whatever the locale.
        {"en_US.UTF-8", "15.01.2024,1.500\n03.02.2024,\"-1.234,56\"\n", {"2024-01-15 1500", "2024-02-03 -1234.56"}, {}},
        {"de_DE.UTF-8", "01/15/2024,\"1,500\"\n02/03/2024,-45.20\n", {"2024-01-15 1500", "2024-02-03 -45.2"}, {}},
        // Nothing decides: the locale's order and form, each said once.
        {"en_US.UTF-8", "03/02/2024,1.500\n04/05/2024,2\n", {"2024-03-02 1.5", "2024-04-05 2"}, {monthFirst, point}},
        {"de_DE.UTF-8", "03/02/2024,1.500\n04/05/2024,2\n", {"2024-02-03 1500", "2024-05-04 2"}, {dayFirst, comma}},
        // Both orders and both forms: the locale's, the rows that do not fit it listed.
        {"de_DE.UTF-8",
         "15/01/2024,\"1,50\"\n01/20/2024,2\n05/05/2024,2.50\n",
         {"2024-01-15 1.5"},
         {"Row 2: Date not in the file's order of day and month: 01/20/2024",
          "Row 3: Amount in the other number form: 2.50", dayFirst, comma, "Bad date formats found"}},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        // An empty result means the locale is missing; GTEST_SKIP then ends the whole test, later
        // cases included.
        auto locale = platform::Locale::named(c.locale);
        if (!locale) GTEST_SKIP() << c.locale << " is not installed";
        platform::ScopedLocale scoped(locale);
        Account account(importtest::writeFile(dir, "de.csv", c.text));
        ASSERT_TRUE(account.parse(*mapped(account, {Kind::EventDate, Kind::Amount})));
        std::vector<std::string> records;
        for (const Transaction& t : account.transactions) {
            // Only the day is kept, since these files carry no time.
            records.push_back(importtest::show(t.eventDate).substr(0, 10) + " " + t.amount.toString());
        }
        EXPECT_EQ(records, c.records);
        EXPECT_EQ(account.errors, c.errors);
    }
}
