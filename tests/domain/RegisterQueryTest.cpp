#include <gtest/gtest.h>

#include <algorithm>

#include "persistence/StorageException.h"
#include "tests/domain/DomainTestSupport.h"

using namespace domaintest;

namespace {

class RegisterQuery : public DomainTest {
protected:
    void SetUp() override {
        DomainTest::SetUp();
        account = makeAccount("Checking", money("0"));
        other = makeAccount("Other", money("0"));
        rent = enter(account, day(2023, 3, 1), "-800", "Rent March");
        coffee = enter(account, day(2023, 3, 15), "-12.50", "Coffee");
        refund = enter(account, day(2023, 3, 31), "12.50", "refund");
        april = enter(account, day(2023, 4, 1), "1000", "Salary");
        coffee->setMemo("with cake");
        refund->setType("ATM");
        rent->setPostedDate(day(2023, 3, 2));
        april->setPostedDate(day(2023, 4, 2));
        enter(other, day(2023, 3, 10), "-12.50", "Coffee elsewhere");
        context->save();
    }

    std::vector<TransactionPtr> query(const std::shared_ptr<PWKTransactionRequest>& request) {
        return Storage::transactionsForAccountWithRequest(account, request);
    }
    static std::shared_ptr<PWKTransactionRequest> request(const std::string& phrase = "",
                                                          std::shared_ptr<PWKDateRange> range = nullptr,
                                                          int64_t filter = 0) {
        auto r = platform::make<PWKTransactionRequest>();
        r->searchPhrase = phrase;
        r->dateRange = std::move(range);
        r->viewFilter = filter;
        return r;
    }

    AccountPtr account, other;
    TransactionPtr rent, coffee, refund, april;
};

}  // namespace

TEST_F(RegisterQuery, DefaultRequestIsTheRegisterNewestFirst) {
    EXPECT_EQ(query(request()), (std::vector<TransactionPtr>{april, refund, coffee, rent}));
    auto ascending = request();
    ascending->ascending = true;
    EXPECT_EQ(query(ascending), (std::vector<TransactionPtr>{rent, coffee, refund, april}));
}

TEST_F(RegisterQuery, DateRanges) {
    using Range = std::shared_ptr<PWKDateRange>;
    struct Case {
        const char* name;
        Range range;
        size_t expected;
    };
    std::vector<Case> cases = {
        // Both end days are included whatever the time of day of the range's dates.
        {"march", PWKDateRange::dateRangeFromTo(Date(2023, 3, 1, 23, 59, 59), Date(2023, 3, 31, 0, 0, 0)), 3},
        {"one day", PWKDateRange::dateRangeFromTo(day(2023, 3, 15), day(2023, 3, 15)), 1},
        {"from after to", PWKDateRange::dateRangeFromTo(day(2023, 4, 30), day(2023, 3, 1)), 0},
        {"one date missing", PWKDateRange::dateRangeFromTo(day(2023, 4, 1), std::nullopt), 4},
        {"all dates", PWKDateRange::dateRangeWithSpecialType(PWKDateRange::AllDates), 4},
        {"no dates", PWKDateRange::dateRangeWithSpecialType(PWKDateRange::NoDates), 0},
        {"no range", nullptr, 4},
    };
    auto allDatesWithDates = PWKDateRange::dateRangeWithSpecialType(PWKDateRange::AllDates);
    allDatesWithDates->fromDate = day(2023, 3, 15);
    allDatesWithDates->toDate = day(2023, 3, 15);
    cases.push_back({"all dates ignores its dates", allDatesWithDates, 4});
    auto unknown = PWKDateRange::dateRangeFromTo(day(2023, 3, 15), day(2023, 3, 31));
    unknown->specialType = 9;
    cases.push_back({"unknown kind reads as from-to", unknown, 2});
    for (const auto& [name, range, expected] : cases) EXPECT_EQ(query(request("", range)).size(), expected) << name;
}

TEST_F(RegisterQuery, NoDatesRunsNoStatement) {
    // With the store file's tables gone, any statement would fail.
    ASSERT_TRUE(coordinator->attachedDatabase()->executeSQL("DROP TABLE z_transaction"));
    EXPECT_TRUE(query(request("", PWKDateRange::dateRangeWithSpecialType(PWKDateRange::NoDates))).empty());
    EXPECT_THROW(query(request()), OskeraStorage::StorageException);
}

TEST_F(RegisterQuery, PostedFilter) {
    EXPECT_EQ(query(request("", nullptr, Account::ReconciledOnly)), (std::vector<TransactionPtr>{april, rent}));
    EXPECT_EQ(query(request("", nullptr, Account::OutstandingOnly)), (std::vector<TransactionPtr>{refund, coffee}));
    EXPECT_EQ(query(request("", nullptr, 3)).size(), 4u);
}

TEST_F(RegisterQuery, SearchPhrase) {
    struct Case {
        const char* phrase;
        std::vector<TransactionPtr> expected;
    };
    for (const auto& [phrase, expected] : std::vector<Case>{
             {"12.5", {refund, coffee}},  // 12.50 and -12.50 through the printed amounts
             {"-12.50", {coffee}},        // the amount itself
             {"800", {rent}},             // unsigned figure of a withdrawal
             {"COFFEE", {coffee}},        // ASCII letter case ignored
             {"cake", {coffee}},          // memo
             {"atm", {refund}},           // type
             {"R_nt", {rent}},            // "_" is a wildcard
             {"Sal%ry", {april}},         // and so is "%"
             {" March", {rent}},          // not trimmed
             {"  ", {}},                  // blanks are searched as they are
             {"x' OR '1'='1", {}},        // bound, never spliced
         }) {
        EXPECT_EQ(query(request(phrase)), expected) << phrase;
    }
    // The table is still there and nothing else was touched.
    EXPECT_EQ(query(request()).size(), 4u);
}

// A phrase is never refused and never matches more than it says: beyond SQLite's LIKE limit of 50,000 bytes,
// and with a NUL byte (which ends a LIKE pattern early), it is found literally, ASCII letter case ignored.
TEST_F(RegisterQuery, LongPhrasesAndNulBytes) {
    const std::string longText = std::string(60000, 'a') + "%end";
    auto imported = enter(account, day(2023, 4, 5), "-1", longText);
    auto withNul = enter(account, day(2023, 4, 6), "-2", std::string("Nul\0byte", 8));
    withNul->setMemo(std::string("memo\0", 5));
    context->save();
    struct Case {
        std::string phrase;
        std::vector<TransactionPtr> expected;
    };
    for (const auto& [phrase, expected] : std::vector<Case>{
             {longText, {imported}},
             {std::string(49998, 'a'), {imported}},  // the pattern is exactly at the limit
             {std::string(49999, 'a'), {imported}},  // one byte beyond it
             {std::string(60000, 'A') + "%END", {imported}},
             {std::string(60000, 'a') + "_end", {}},  // "_" is no wildcard in a literal phrase
             {std::string(60000, 'a') + "%", {imported}},
             {std::string(60001, 'a'), {}},
             {std::string("\0", 1), {withNul}},
             {std::string("l\0B", 3), {withNul}},
             {std::string("\0zzz", 4), {}},
             {std::string("\0%", 2), {}},
             {std::string("o\0", 2), {withNul}},  // in the memo
         }) {
        EXPECT_EQ(query(request(phrase)), expected) << phrase.size() << " bytes: " << phrase.substr(0, 12);
    }
}

// SQLite's LIKE reads every invalid UTF-8 sequence as U+FFFD, so a phrase of such bytes would find every other
// invalid text. Texts an importer brought in as they were: a phrase matches only its own bytes, ASCII letter case
// ignored, and valid phrases keep LIKE's wildcards.
TEST_F(RegisterQuery, InvalidUTF8PhrasesMatchOnlyTheirBytes) {
    auto overlong = enter(account, day(2023, 4, 10), "-1", "Shop \xC0\xAF");
    auto otherInvalid = enter(account, day(2023, 4, 11), "-2", "Kiosk");
    otherInvalid->setMemo("\xE0\x80\xAF");
    auto replacement = enter(account, day(2023, 4, 12), "-3", "Caf\xEF\xBF\xBD");  // a real U+FFFD
    auto windows1252 = enter(account, day(2023, 4, 13), "-4", "Caf\xE9");
    auto lone = enter(account, day(2023, 4, 14), "-5", "Pound");
    lone->setType("\xA3");  // a lone continuation byte, which LIKE reads as U+00A3
    context->save();
    struct Case {
        const char* phrase;
        std::vector<TransactionPtr> expected;
    };
    for (const auto& [phrase, expected] : std::vector<Case>{
             {"\xC0\xAF", {overlong}},
             {"shop \xC0\xAF", {overlong}},       // ASCII letter case still ignored
             {"\xE0\x80\xAF", {otherInvalid}},    // in the memo
             {"\xAF", {otherInvalid, overlong}},  // a byte found inside a sequence, byte for byte
             {"\xC0", {overlong}},                // a lead byte alone
             {"\xA3", {lone}},                    // in the type
             {"CAF\xE9", {windows1252}},
             {"\xEF\xBF\xBD", {replacement}},  // U+FFFD finds itself only
             {"\xEF\xBF\xBF", {}},             // and U+FFFF, which LIKE reads as U+FFFD, nothing
             {"\xFF", {}},
             {"\xC0\xAF%", {}},  // "%" and "_" are no wildcards in a literal phrase
             {"Shop _\xAF", {}},
             {"Caf", {windows1252, replacement}},  // valid phrases as before
             {"af_", {windows1252, replacement}},  // with their wildcards
             {"Sh%p", {overlong}},
         }) {
        // By description (each row has its own), which reads better in a failure than the objects.
        EXPECT_EQ(descriptions(query(request(phrase))), descriptions(expected))
            << ::testing::PrintToString(std::string(phrase));
    }
}

TEST_F(RegisterQuery, SortKeysAndSavedValues) {
    auto byAmount = request();
    byAmount->sortBy = {"amount"};
    byAmount->ascending = true;
    EXPECT_EQ(query(byAmount), (std::vector<TransactionPtr>{rent, coffee, refund, april}));

    // Unsaved work takes no part: a new transaction is missing, a changed one is found by its saved values.
    enter(account, day(2023, 3, 20), "5", "Coffee unsaved");
    coffee->setDescription("Tea");
    EXPECT_EQ(query(request("Coffee")), (std::vector<TransactionPtr>{coffee}));
    EXPECT_EQ(query(request("Tea")), (std::vector<TransactionPtr>{}));

    EXPECT_THROW(Storage::transactionsForAccountWithRequest(nullptr, request()), platform::NilObjectException);
    EXPECT_THROW(Storage::transactionsForAccountWithRequest(account, nullptr), platform::NilObjectException);
}

// The ID list and the store's sum see exactly the rows of the object query, in its order.
TEST_F(RegisterQuery, IDsAndAmountSumMatchTheRows) {
    auto byAmount = request();
    byAmount->sortBy = {"amount"};
    byAmount->ascending = true;
    const std::shared_ptr<PWKTransactionRequest> requests[] = {
        request(),
        byAmount,
        request("", nullptr, Account::OutstandingOnly),
        request("12.50"),
        request("", PWKDateRange::dateRangeFromTo(day(2023, 3, 1), day(2023, 3, 31))),
        request("", PWKDateRange::dateRangeWithSpecialType(PWKDateRange::NoDates)),
        request("Tea"),
    };
    for (const auto& r : requests) {
        std::vector<int64_t> ids;
        Currency sum;
        for (const auto& transaction : query(r)) {
            ids.push_back(transaction->objectID());
            sum += transaction->amount();
        }
        EXPECT_EQ(Storage::transactionIDsForAccountWithRequest(account, r), ids) << r->searchPhrase;
        EXPECT_EQ(Storage::amountSumForAccountWithRequest(account, r), sum) << r->searchPhrase;
    }
}
